# The browser build: configured by `make web` through emcmake, into build-web/. The game is
# build-web/carspa.{js,wasm,data} with build-web/index.html; the core, render and game tests
# are node programs that read the source tree directly.
include(${CMAKE_CURRENT_LIST_DIR}/WebLibraries.cmake)

set(CARSPA_BENCH OFF CACHE BOOL "Benchmarks are native only" FORCE)

# The game throws and catches (bad content, bad saves); Emscripten leaves catching off unless
# asked. Memory grows as levels load, up to wasm32's limit.
# This clang reads coroutines through <experimental/coroutine> (core/compat/Coroutine.hpp) and
# says so at every coroutine; the warning is about the library, not the code.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
# SDL's audio calls two runtime helpers that this Emscripten leaves out unless named; the list
# is a file because a '$' does not survive the generators' quoting.
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json)

# node's own fetch is newer than this Emscripten's loader expects.
set(CARSPA_NODE node --no-experimental-fetch)
# Test binaries run under node with the host's file system and environment, so the tests find
# their fixtures and the content through the same variables as natively.
set(CARSPA_TEST_RUNNER ${CARSPA_NODE})
function(carspa_web_test_binary target)
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
        --pre-js ${PROJECT_SOURCE_DIR}/web/node-env.js)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/node-env.js)
endfunction()

# The game for the page (and for node, which runs the same files): the content packed into
# carspa.data and mounted at /content, the player's data directory in IndexedDB (web/storage.js),
# and the page itself beside it.
function(carspa_web_game target)
    set(page_files ${PROJECT_SOURCE_DIR}/web/storage.js)
    target_link_options(${target} PRIVATE
        -sASYNCIFY=1 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web,node -lidbfs.js
        -sEXPORTED_RUNTIME_METHODS=FS
        "SHELL:--preload-file ${CMAKE_BINARY_DIR}/content@/content"
        "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/storage.js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page_files}
        ${CMAKE_BINARY_DIR}/content.stamp)
    foreach(file index.html page.js page.css)
        configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
    endforeach()
endfunction()

# emcc's JavaScript optimiser needs acorn, which Debian installs outside node's own search path.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
