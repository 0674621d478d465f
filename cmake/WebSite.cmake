# The web build's site: the game as index.html, index.js, index.wasm and index.data (the assets
# and fonts, preloaded as one file), with the page's manifest, icons and service worker beside
# them. The folder is the whole site; any static server can serve it as it stands.
file(GLOB web_sources CONFIGURE_DEPENDS src/platform/web/*.cpp)
target_sources(engine PRIVATE ${web_sources})
# EGL's windowless context has a browser stand-in under web/.
set_source_files_properties(src/platform/render/Offscreen.cpp PROPERTIES HEADER_FILE_ONLY TRUE)
set_source_files_properties(src/platform/web/Offscreen.cpp PROPERTIES COMPILE_OPTIONS "-Wno-unused-private-field")
set_source_files_properties(src/platform/web/stb.cpp PROPERTIES COMPILE_OPTIONS "-w")
# Stands in for <coroutine>, which this toolchain's C++ library has only as experimental.
target_include_directories(engine SYSTEM BEFORE PUBLIC src/platform/web/include)
target_compile_options(engine PUBLIC -Wno-deprecated-experimental-coroutine)

set(web_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
foreach(f ${web_fonts})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "web build: ${f} is missing (Debian's fonts-dejavu-core)")
  endif()
endforeach()

# The site has a folder of its own, beside the build tree, so that it holds nothing else.
set(ARCADE_WEB_SITE "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the web build puts the site")
set(site "${ARCADE_WEB_SITE}")
set_target_properties(game PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY "${site}")
target_link_options(game PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608
  -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -sMINIFY_HTML=0
  "-sEXPORTED_FUNCTIONS=['_main','_web_position','_web_tap_point','_web_pref','_web_frame','_web_stats','_web_page_hidden']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']"
  # What our SDL2's browser code calls from Emscripten's library (Emscripten's own SDL2 port adds the same).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(f ${web_fonts})
  target_link_options(game PRIVATE "--preload-file=${f}@${f}")
endforeach()
set_property(TARGET game APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/pre.js")

# The manifest's icons are drawn by our own tool; the service worker caches the files above.
add_custom_command(
  OUTPUT "${site}/icon-192.png" "${site}/icon-512.png"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/tools/make_icons.py" "${site}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/make_icons.py")
add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest"
          "${CMAKE_SOURCE_DIR}/web/sw.js" "${site}"
  DEPENDS "${site}/icon-192.png" "${site}/icon-512.png"
          "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" "${CMAKE_SOURCE_DIR}/web/sw.js")
