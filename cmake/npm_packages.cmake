# The npm packages that web/package-lock.json pins, installed into the build folder (npm/) by
# `npm ci` whenever the lock file changes: xterm.js and its fit addon for the web page, esbuild,
# which bundles the page's script, and, as development tools, the browsers' driver
# (puppeteer-core), the accessibility checker (axe-core), ESLint and Prettier. Gives
# ACPOWER_NODE and ACPOWER_NPM, and sets in the caller's scope npm_modules (the node_modules
# folder) and npm_installed (the file the install writes, for a command to depend on).
#   acpower_npm_packages([WITHOUT_TOOLS])
find_program(ACPOWER_NODE node REQUIRED)
find_program(ACPOWER_NPM npm REQUIRED)

function(acpower_npm_packages)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WITHOUT_TOOLS" "" "")
  set(folder ${PROJECT_BINARY_DIR}/npm)
  set(installed ${folder}/node_modules/.package-lock.json)
  set(omit_tools)
  if(arg_WITHOUT_TOOLS)
    set(omit_tools --omit=dev)
  endif()
  set(web ${PROJECT_SOURCE_DIR}/web)
  add_custom_command(OUTPUT ${installed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/package.json ${web}/package-lock.json ${folder}
    COMMAND ${ACPOWER_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error ${omit_tools}
    WORKING_DIRECTORY ${folder}
    DEPENDS ${web}/package.json ${web}/package-lock.json
    COMMENT "Installing the npm packages package-lock.json pins")
  set(npm_modules ${folder}/node_modules PARENT_SCOPE)
  set(npm_installed ${installed} PARENT_SCOPE)
endfunction()
