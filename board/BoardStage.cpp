/*
 * Stacks the menu bar directly on the board in an inner column widget, keeps that column centred,
 * and paints by hand whatever the column leaves uncovered.
 */
#include "BoardStage.h"

#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

BoardStage::BoardStage(QMenuBar* menuBar, QWidget* board, QWidget* parent) : QWidget(parent), column_(new QWidget(this))
{
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    menuBar->setParent(column_);
    column->addWidget(menuBar);
    column->addWidget(board);

    auto* centred = new QVBoxLayout(this);
    centred->setContentsMargins(0, 0, 0, 0);
    // The alignment keeps the column at its preferred size instead of stretching it over the whole
    // cell, so extra window space falls around it.
    centred->addWidget(column_, 0, Qt::AlignCenter);
}

void BoardStage::paintEvent(QPaintEvent* event)
{
    // At the window's own size the menu bar and the board cover everything: nothing to paint.
    const QRegion ground = event->region().subtracted(column_->geometry());
    if (ground.isEmpty())
        return;
    QPainter painter(this);
    for (const QRect& rect : ground)
        painter.fillRect(rect, QColor::fromRgb(kGround));
}
