#include "AppIcon.h"

#include "AssetNames.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace assets {

namespace {

// Draws each size when it is asked for and keeps none: a window system copies the icon's
// pixels once, when the icon is set, and the icon lives as long as the program. Held
// decoded, the eight sizes would take 360 kB.
class IconEngine final : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = sideFor(size);
        return side > 0 ? QPixmap::fromImage(iconImage(side)) : QPixmap();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap drawn = pixmap(rect.size(), mode, state);
        painter->drawPixmap(rect, drawn);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : kIconSizes)
            sizes.append(QSize(size, size));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = sideFor(size);
        return QSize(side, side);
    }

    QIconEngine* clone() const override { return new IconEngine; }
    QString key() const override { return QStringLiteral("vindrel"); }

private:
    // Never larger than asked, as Qt's own icons: the largest size there is up to it, else the
    // smallest; nothing for an empty size.
    static int sideFor(const QSize& size)
    {
        const int asked = std::min(size.width(), size.height());
        if (asked <= 0)
            return 0;
        int side = kIconSizes[0];
        for (const int available : kIconSizes)
            if (available <= asked)
                side = available;
        return side;
    }
};

}  // namespace

QImage iconImage(int size)
{
    // The 32-pixel one is drawn for its size; scaled down from 256 it would blur.
    if (size == 32)
        return QImage(kSmallIcon);
    const QImage large(kLargeIcon);
    if (size == large.width() || large.isNull())
        return large;
    return large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon applicationIcon()
{
    return QIcon(new IconEngine);
}

}  // namespace assets
