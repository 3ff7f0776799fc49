# Building for a web page with Debian's emscripten. Its JavaScript optimiser, run by node at
# every link, needs Debian's node modules (acorn), where a node that is not Debian's own
# (NodeSource's, say) does not look: they are named for the configuration and for every link.
set(ACPOWER_NODE_MODULES /usr/share/nodejs)
set(ENV{NODE_PATH} ${ACPOWER_NODE_MODULES})
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${ACPOWER_NODE_MODULES})
