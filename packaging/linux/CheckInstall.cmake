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
        share/man/man6/vindrel.6.gz)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

# The icon at each size a desktop looks for, each a PNG picture of its own size.
foreach(size 16 22 24 32 48 64 128 256)
    set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/vindrel.png)
    if(NOT EXISTS ${icon})
        message(FATAL_ERROR "not installed: the ${size}x${size} icon")
    endif()
    # The PNG header's width and height, 4 bytes each, big-endian, from byte 16 on.
    file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${header} 0 8 width)
    string(SUBSTRING ${header} 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "the ${size}x${size} icon is ${width}x${height}")
    endif()
endforeach()
