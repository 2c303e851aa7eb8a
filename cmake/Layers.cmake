# The layers, enforced by the build. Every library is included by its folder's path
# ("engine/Game.h", "platform/sound/SoundPlayer.h") from an include root of its own that
# holds that folder alone, and hands that root on only to what links it. So a target sees
# the headers of what it links and nothing else: an include against the layering (the
# engine or the platform reaching into records, resources or app) fails to compile.
function(vindrel_layer target folder)
    set(root ${CMAKE_BINARY_DIR}/layers/${target})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# The tests' own folder, for the test programs and the bench; the product's headers
# still come only with the libraries they link.
function(vindrel_tests_layer)
    set(root ${CMAKE_BINARY_DIR}/layers/tests)
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tests ${root}/tests SYMBOLIC)
    include_directories(${root})
endfunction()
