# The browser build (cmake --preset web, through tools/web.sh): the libraries
# come from a folder that tools/web.sh builds from Debian's source packages
# (SDL2, Box2D, FreeType, SQLite for WebAssembly, plus the header-only ones and
# their CMake and pkg-config files), so the find_package and pkg-config calls
# of the project find the same targets as on the desktop.
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_torvelle_web_cache "$ENV{XDG_CACHE_HOME}/torvelle-web")
else()
  set(_torvelle_web_cache "$ENV{HOME}/.cache/torvelle-web")
endif()
if(DEFINED ENV{TORVELLE_WEB_DEPS} AND NOT "$ENV{TORVELLE_WEB_DEPS}" STREQUAL "")
  set(_torvelle_web_deps_default "$ENV{TORVELLE_WEB_DEPS}")
else()
  set(_torvelle_web_deps_default "${_torvelle_web_cache}/current")
endif()
set(TORVELLE_WEB_DEPS "${_torvelle_web_deps_default}" CACHE PATH "The WebAssembly libraries (built by tools/web.sh)")
get_filename_component(TORVELLE_WEB_DEPS "${TORVELLE_WEB_DEPS}" REALPATH)
if(NOT EXISTS "${TORVELLE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "No WebAssembly libraries in ${TORVELLE_WEB_DEPS}: build them with `bash tools/web.sh build`")
endif()
# Ahead of Emscripten's own folder, whose SDL2 files name its download-only port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${TORVELLE_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${TORVELLE_WEB_DEPS}")
set(SDL2_DIR "${TORVELLE_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "SDL2 built for WebAssembly" FORCE)
set(ENV{PKG_CONFIG_LIBDIR} "${TORVELLE_WEB_DEPS}/lib/pkgconfig:${TORVELLE_WEB_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Resources are packed into the page's data file under this folder.
set(TORVELLE_RESOURCES_DIR "/resources")

# C++ exceptions as WebAssembly exceptions (the save and data readers catch
# them); one optimisation level for the game and its libraries.
add_compile_options(-fwasm-exceptions
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/web/LibcxxCompat.h>")
add_link_options(-fwasm-exceptions)

# The page: game.js + game.wasm + game.data (the resources and the two fonts),
# then our own index.html, manifest and icon beside them in build/web/site.
function(torvelle_web_page target)
  set(site ${CMAKE_BINARY_DIR}/site)
  set(web ${CMAKE_SOURCE_DIR}/src/platform/web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=_main,_torvelle_web_automation,_torvelle_web_back,_torvelle_web_page_closing
    -sEXPORTED_RUNTIME_METHODS=ccall
    -lidbfs.js
    --js-library ${web}/web_library.js
    --pre-js ${web}/web_pre.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
    "SHELL:--preload-file /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf@/resources/Fonts/NotoSans-Regular.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf@/resources/Fonts/DroidSansFallbackFull.ttf")
  # The data file is made at link time: link again when a resource changes.
  file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/web_library.js ${web}/web_pre.js ${resource_files})
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page_files} ${site}
    COMMENT "Copying the page beside the game")
endfunction()
