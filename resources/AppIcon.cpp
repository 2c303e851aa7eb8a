#include "AppIcon.h"

#include "AssetNames.h"

#include <QPixmap>

namespace assets {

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
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addPixmap(QPixmap::fromImage(iconImage(size)));
    return icon;
}

}  // namespace assets
