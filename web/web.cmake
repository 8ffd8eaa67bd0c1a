# The browser build: the same five libraries compiled to WebAssembly with
# emscripten, GLFW 3 and OpenAL from emscripten's own libraries, and the page,
# script, module, data package, web app manifest, icons and service worker put
# together in GRAVENHULL_WEB_SITE, and zipped for static hosts into
# GRAVENHULL_WEB_DIST. Included by the top-level CMakeLists.txt in place of
# the desktop packages.

set(GRAVENHULL_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder that receives the page, script, module and data")
set(GRAVENHULL_WEB_DIST ${CMAKE_BINARY_DIR}/dist CACHE PATH "Folder that receives the zip of the site")

# Stand-ins for the desktop packages, so the libraries link the same names.
add_library(PkgConfig::GLFW3 INTERFACE IMPORTED)
target_link_options(PkgConfig::GLFW3 INTERFACE -sUSE_GLFW=3)
add_library(OpenGL::GL INTERFACE IMPORTED)
# The device draws with client-side arrays and the fixed-function matrices.
target_link_options(OpenGL::GL INTERFACE -sLEGACY_GL_EMULATION=1 -sGL_UNSAFE_OPTS=0)
set(OPENAL_LIBRARY openal)
set(OPENAL_INCLUDE_DIR "")
# stb is header-only and included both as <stb/...> and bare; reach it through
# a folder of its own so that the rest of /usr/include stays out of the
# WebAssembly build.
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
file(CREATE_LINK /usr/include/stb ${web_include}/stb SYMBOLIC)
string(APPEND CMAKE_C_FLAGS " -isystem /usr/include/stb -isystem ${web_include}")
# Clang warns about the containers' Compare overloads, which hide nothing in use.
string(APPEND CMAKE_CXX_FLAGS " -isystem /usr/include/stb -isystem ${web_include}")
add_compile_options(-Wno-overloaded-virtual)
set(STB_INCLUDE_DIR "")

find_program(GRAVENHULL_PYTHON python3 REQUIRED)

function(gravenhull_web_site)
  file(MAKE_DIRECTORY ${GRAVENHULL_WEB_SITE})
  add_executable(gravenhull_web ${CMAKE_SOURCE_DIR}/web/main.cpp ${CMAKE_SOURCE_DIR}/web/browser.cpp)
  target_link_libraries(gravenhull_web PRIVATE game)
  # The browser program sits above every library, like the desktop entry: it
  # sees their folders through game's include folder and its own beside them.
  set(web_include ${CMAKE_BINARY_DIR}/include/web)
  file(REMOVE_RECURSE ${web_include})
  file(MAKE_DIRECTORY ${web_include})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/web ${web_include}/web SYMBOLIC)
  target_include_directories(gravenhull_web PRIVATE ${web_include})
  set_target_properties(gravenhull_web PROPERTIES
    OUTPUT_NAME gravenhull SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${GRAVENHULL_WEB_SITE}
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
  target_link_options(gravenhull_web PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[FS] -sENVIRONMENT=web
    --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js)

  # The data package: ./data under the game's working folder and the layouts
  # four folders up, so the game's relative paths resolve unchanged.
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/* ${CMAKE_SOURCE_DIR}/gravenhull.data/layouts/*)
  add_custom_command(OUTPUT ${GRAVENHULL_WEB_SITE}/game.data ${GRAVENHULL_WEB_SITE}/game-data.js
    COMMAND ${GRAVENHULL_PYTHON} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${GRAVENHULL_WEB_SITE}/game.data
            --preload data@/build/run/game/bin/data gravenhull.data/layouts@/gravenhull.data/layouts
            --js-output=${GRAVENHULL_WEB_SITE}/game-data.js
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DEPENDS ${data_files}
    COMMENT "Packaging the game's data for the browser")
  # The page, its style and its script (files of their own, so that the page
  # runs no inline script), and the installed app's manifest and icons.
  file(GLOB icons RELATIVE ${CMAKE_SOURCE_DIR}/web CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*.png)
  set(page_files)
  foreach(name index.html page.css page.js start.js manifest.webmanifest ${icons})
    add_custom_command(OUTPUT ${GRAVENHULL_WEB_SITE}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${name} ${GRAVENHULL_WEB_SITE}/${name}
      DEPENDS ${CMAKE_SOURCE_DIR}/web/${name})
    list(APPEND page_files ${GRAVENHULL_WEB_SITE}/${name})
  endforeach()

  # The site carries the game's licence beside the page.
  add_custom_command(OUTPUT ${GRAVENHULL_WEB_SITE}/LICENSE
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${GRAVENHULL_WEB_SITE}/LICENSE
    DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
  list(APPEND page_files ${GRAVENHULL_WEB_SITE}/LICENSE)

  # The service worker names its cache for this build of every file above,
  # so it comes last, with the zip.
  set(web_zip ${GRAVENHULL_WEB_DIST}/GravenHull-${PROJECT_VERSION}-web.zip)
  add_custom_command(OUTPUT ${GRAVENHULL_WEB_SITE}/sw.js ${web_zip}
    COMMAND ${GRAVENHULL_PYTHON} ${CMAKE_SOURCE_DIR}/web/pack_site.py ${GRAVENHULL_WEB_SITE} ${PROJECT_VERSION} --zip ${web_zip}
    DEPENDS gravenhull_web ${GRAVENHULL_WEB_SITE}/game.data ${page_files}
            ${CMAKE_SOURCE_DIR}/web/pack_site.py ${CMAKE_SOURCE_DIR}/web/sw.js.in
    COMMENT "Naming the service worker's cache and zipping the site")
  add_custom_target(web ALL DEPENDS gravenhull_web ${GRAVENHULL_WEB_SITE}/sw.js)
endfunction()
