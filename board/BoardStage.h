#pragma once

#include <QWidget>

class QMenuBar;

// The main window's client area: the menu bar and the board below it, at their own size. A
// window manager may force the fixed-size window larger (full screen); the two then stay
// together in the middle, on a dark ground instead of the window's grey.
class BoardStage : public QWidget {
    Q_OBJECT
public:
    BoardStage(QMenuBar* menuBar, QWidget* board, QWidget* parent = nullptr);

    static constexpr QRgb kGround = qRgb(16, 16, 16);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* column_;
};
