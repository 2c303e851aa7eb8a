# The Qt and GoogleTest headers take most of the time of compiling a file of ours.
# Each group of targets below parses them once per tree, into one precompiled header
# that its first target makes and the others reuse. The compiler takes a precompiled
# header only with the flags and macros it was made with (-Winvalid-pch says when it
# refuses one), so a group holds targets built alike: the Qt Widgets targets, and the
# toolkit-free GoogleTest programs.
add_compile_options(-Winvalid-pch)

set(VINDREL_STD_HEADERS <algorithm> <array> <chrono> <functional> <memory> <optional>
    <string> <vector>)
set(VINDREL_WIDGETS_HEADERS <QApplication> <QDialog> <QImage> <QLineEdit> <QMainWindow>
    <QPainter> <QPushButton> <QSettings> <QString> <QTimer> <QWidget> ${VINDREL_STD_HEADERS})
set(VINDREL_GTEST_HEADERS <gtest/gtest.h> <thread> ${VINDREL_STD_HEADERS})

function(vindrel_share_precompiled_headers host headers)
    target_precompile_headers(${host} PRIVATE ${headers})
    foreach(target IN LISTS ARGN)
        if(TARGET ${target})
            target_precompile_headers(${target} REUSE_FROM ${host})
        endif()
    endforeach()
endfunction()

function(vindrel_use_precompiled_headers)
    vindrel_share_precompiled_headers(engine_test_support "${VINDREL_GTEST_HEADERS}"
        engine_tests engine_threads engine_fuzz sound_tests)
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
