// An empty window of the board's size: what any Qt program pays to show a
// first picture. The bench launches it beside the game and compares. With
// --menu-bar it also has a menu bar with one menu, whose text needs fonts;
// with --key-square as well, each key turns a 32 x 32 square in its middle
// white or black again, painted at once, as the game paints a lamp.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

#include <cstring>
#include <memory>

namespace {

constexpr int kBoardSize = 512;
constexpr QRect kSquare{240, 240, 32, 32};

class KeySquare : public QWidget {
public:
    KeySquare()
    {
        setFixedSize(kBoardSize, kBoardSize);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (lit_)
            painter.fillRect(kSquare, Qt::white);
    }
    void keyPressEvent(QKeyEvent*) override
    {
        lit_ = !lit_;
        repaint(kSquare);
    }

private:
    bool lit_ = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    const bool keySquare = argc > 1 && std::strcmp(argv[1], "--key-square") == 0;
    const bool withMenuBar = keySquare || (argc > 1 && std::strcmp(argv[1], "--menu-bar") == 0);
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    if (withMenuBar) {
        auto mainWindow = std::make_unique<QMainWindow>();
        mainWindow->menuBar()->addMenu(QStringLiteral("&Menu"))->addAction(QStringLiteral("&Item"));
        QWidget* content = keySquare ? new KeySquare : new QWidget;
        content->setFixedSize(kBoardSize, kBoardSize);
        mainWindow->setCentralWidget(content);
        content->setFocus();
        window = std::move(mainWindow);
    } else {
        window = std::make_unique<QWidget>();
        window->setFixedSize(kBoardSize, kBoardSize);
    }
    window->setWindowTitle(QStringLiteral("bare window"));
    window->show();
    return QApplication::exec();
}
