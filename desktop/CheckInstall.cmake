# Installs into a scratch prefix and checks that everything a desktop needs is there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path
        games/vindrel
        share/applications/vindrel.desktop
        share/metainfo/example.quarnsoft.vindrel.metainfo.xml
        share/icons/hicolor/32x32/apps/vindrel.png
        share/icons/hicolor/256x256/apps/vindrel.png
        share/man/man6/vindrel.6.gz)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
