// An empty window of the board's size: what any Qt program pays to show a
// first picture. The bench launches it beside the game and compares. With
// --menu-bar it also has a menu bar with one menu, whose text needs fonts.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

#include <cstring>
#include <memory>

namespace {

constexpr int kBoardSize = 512;
constexpr char kMenuBarOption[] = "--menu-bar";

}  // namespace

int main(int argc, char* argv[])
{
    const bool withMenuBar = argc > 1 && std::strcmp(argv[1], kMenuBarOption) == 0;
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    if (withMenuBar) {
        auto mainWindow = std::make_unique<QMainWindow>();
        mainWindow->menuBar()->addMenu(QStringLiteral("&Menu"))->addAction(QStringLiteral("&Item"));
        auto* content = new QWidget;
        content->setFixedSize(kBoardSize, kBoardSize);
        mainWindow->setCentralWidget(content);
        window = std::move(mainWindow);
    } else {
        window = std::make_unique<QWidget>();
        window->setFixedSize(kBoardSize, kBoardSize);
    }
    window->setWindowTitle(QStringLiteral("bare window"));
    window->show();
    return QApplication::exec();
}
