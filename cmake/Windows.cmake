# The Windows build: where its DLLs are found, for the zip and for running the tests under Wine.

# The compiler's own runtime (libstdc++, libgcc, winpthread), wherever this MinGW-w64 keeps it.
set(VINDREL_WINDOWS_DLL_DIRS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
        get_filename_component(dir "${path}" DIRECTORY)
        get_filename_component(dir "${dir}" REALPATH)
        list(APPEND VINDREL_WINDOWS_DLL_DIRS "${dir}")
    endif()
endforeach()
list(REMOVE_DUPLICATES VINDREL_WINDOWS_DLL_DIRS)

# This MinGW-w64's libstdc++ (12) has no futex to wait on: its atomic waits, behind the semaphore that a
# stop callback waits on when a stop request is running it at that moment, can miss their wake-up and
# wait for ever. That froze a window closed while a melody played (its worker never ended). The
# semaphores of the threads library (winpthreads) wake reliably. Every target gets the same, as this
# changes the layout of std::counting_semaphore.
add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE=1)

# Test programs run under Wine in a prefix of the tree's own (see tests/windows).
# Their tests are listed when the suite runs, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
if(CMAKE_CROSSCOMPILING)
    set(VINDREL_WINE_RUNNER ${CMAKE_BINARY_DIR}/run-under-wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VINDREL_WINE_RUNNER})
endif()

# Writes the runner once the Qt in use is known: its DLLs are the tests' too.
function(vindrel_write_wine_runner)
    set(dirs ${VINDREL_WINDOWS_DLL_DIRS})
    if(TARGET Qt6::Core)
        get_target_property(core Qt6::Core IMPORTED_LOCATION_RELEASE)
        get_filename_component(qtBin "${core}" DIRECTORY)
        list(PREPEND dirs "${qtBin}")
    endif()
    set(winePath "")
    foreach(dir IN LISTS dirs)
        string(REPLACE "/" "\\" dir "Z:${dir}")
        list(APPEND winePath "${dir}")
    endforeach()
    # Wine's search path: Windows paths, separated as a CMake list is.
    set(VINDREL_WINE_DLL_PATH "${winePath}")
    set(VINDREL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    configure_file(${PROJECT_SOURCE_DIR}/tests/windows/run-under-wine.sh.in ${VINDREL_WINE_RUNNER}
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
endfunction()
