# The Qt headers take about half the time of compiling a file of ours. The Qt Widgets
# targets parse them once per tree, into one precompiled header that the first target
# makes and the others reuse. The compiler takes a precompiled header only with the
# flags and macros it was made with (-Winvalid-pch says when it refuses one), so the
# group holds only targets built alike. GoogleTest's header is left out: the toolkit-free
# test programs spend their time generating code, and a header of their own saved less
# than it cost.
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
    if(TARGET vindrel_dialog)
        vindrel_share_precompiled_headers(vindrel_dialog "${VINDREL_WIDGETS_HEADERS}"
            vindrel_board vindrel_records vindrel_about vindrel_app vindrel
            vindrel_dialog_tests vindrel_records_tests vindrel_record_writer app_tests
            vindrel-bench vindrel-bench-bare-window)
    endif()
    # The generator is built with flags of its own; it has enough files for a header of its own.
    if(TARGET vindrel-assetgen)
        target_precompile_headers(vindrel-assetgen PRIVATE <QImage> <QPainter> ${VINDREL_STD_HEADERS})
    endif()
endfunction()
