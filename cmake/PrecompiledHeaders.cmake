# The Qt headers take about half the time of compiling a file of ours. The Qt Widgets
# targets parse them once per group, into one precompiled header that the group's first
# target makes and the others reuse. The compiler takes a precompiled header only with
# the flags and macros it was made with (-Winvalid-pch says when it refuses one), so a
# group holds only targets built alike: the game's, and the tests' (built unoptimised).
# The bench, built with the sound server's client flags, and the asset generator, each
# a single unit with flags of its own, parse the headers once anyway. GoogleTest's
# header is left out: the toolkit-free test programs spend their time generating code,
# and a header of their own saved less than it cost.
add_compile_options(-Winvalid-pch)

set(VINDREL_STD_HEADERS <algorithm> <array> <chrono> <functional> <memory> <optional>
    <string> <vector>)
set(VINDREL_WIDGETS_HEADERS <QApplication> <QDialog> <QImage> <QLineEdit> <QMainWindow>
    <QPainter> <QPushButton> <QSettings> <QString> <QTimer> <QWidget> ${VINDREL_STD_HEADERS})

function(vindrel_share_precompiled_headers host headers)
    target_precompile_headers(${host} PRIVATE ${headers})
    foreach(target IN LISTS ARGN)
        if(TARGET ${target})
            target_precompile_headers(${target} REUSE_FROM ${host})
        endif()
    endforeach()
endfunction()

function(vindrel_use_precompiled_headers)
    # A Windows program's main() is renamed by a macro of Qt's entry point, which the header lacks.
    set(programs vindrel vindrel-bench-bare-window)
    if(WIN32)
        set(programs "")
    endif()
    vindrel_share_precompiled_headers(vindrel_dialog "${VINDREL_WIDGETS_HEADERS}"
        vindrel_board vindrel_records vindrel_app ${programs})
    if(TARGET vindrel_record_writer)
        vindrel_share_precompiled_headers(vindrel_record_writer "${VINDREL_WIDGETS_HEADERS}"
            vindrel_dialog_tests vindrel_records_tests app_tests)
    endif()
endfunction()
