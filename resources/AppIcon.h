#pragma once

#include <QIcon>
#include <QImage>

// The program's icon at the sizes desktops look for (16 to 256 pixels square): the package
// installs each of them, and every window of the game carries them all.
namespace assets {

inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon `size` pixels square: the drawn 32-pixel and 256-pixel pictures as they are, the
// other sizes scaled from the large one.
QImage iconImage(int size);

// Every size in one icon, for QApplication::setWindowIcon.
QIcon applicationIcon();

}  // namespace assets
