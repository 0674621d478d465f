# The web build's libraries: SDL2, Bullet, Recast/Detour and SQLite built for the browser by
# tools/web/setup.sh from Debian's source packages, and the header-only ones from Debian's -dev
# packages. The targets carry the names the desktop build finds, so the rest of the build is the same.
set(ARCADE_WEB_PREFIX "$ENV{HOME}/.cache/arcade-web/prefix" CACHE PATH "Libraries built for the web by tools/web/setup.sh")
foreach(lib libSDL2.a libBulletDynamics.a libRecast.a libDetour.a libDetourCrowd.a libsqlite3.a)
  if(NOT EXISTS "${ARCADE_WEB_PREFIX}/lib/${lib}")
    message(FATAL_ERROR "web build: ${ARCADE_WEB_PREFIX}/lib/${lib} is missing; run tools/web/setup.sh first")
  endif()
endforeach()

# Debian's header-only libraries sit in /usr/include beside the host's C library, which must not
# reach the browser build: each one is linked into a folder of its own.
set(web_headers "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(h glm nlohmann stb tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${h}")
    message(FATAL_ERROR "web build: /usr/include/${h} is missing; run tools/web/setup.sh first")
  endif()
  file(CREATE_LINK "/usr/include/${h}" "${web_headers}/${h}" SYMBOLIC)
endforeach()

set(web_lib "${ARCADE_WEB_PREFIX}/lib")
set(web_inc "${ARCADE_WEB_PREFIX}/include")

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE "${web_inc}/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${web_lib}/libSDL2.a")

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE "${web_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${web_headers}")

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE "${web_inc}")
target_link_libraries(SQLite::SQLite3 INTERFACE "${web_lib}/libsqlite3.a")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_link_libraries(PkgConfig::BULLET INTERFACE "${web_lib}/libBulletDynamics.a" "${web_lib}/libBulletCollision.a"
                                                  "${web_lib}/libLinearMath.a")
set(BULLET_INCLUDE_DIRS "${web_inc}/bullet")

add_library(PkgConfig::STB INTERFACE IMPORTED)
set(STB_INCLUDE_DIRS "${web_headers}/stb" "${web_headers}")

set(RECAST_INCLUDE_DIR "${web_inc}/recastnavigation")
set(RECAST_LIB "${web_lib}/libRecast.a")
set(DETOUR_LIB "${web_lib}/libDetour.a")
set(DETOUR_CROWD_LIB "${web_lib}/libDetourCrowd.a")

# WebGL comes with the browser; there is no EGL and no thread library to link.
add_library(OpenGL::EGL INTERFACE IMPORTED)
add_library(OpenGL::OpenGL INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# CMake 3.25 knows no whole-archive linking for this platform; its linker (wasm-ld) takes the
# same flags as the desktop's.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The game reports broken scene files by throwing; the browser's own exceptions are the fast kind.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Emscripten's built-in SDL 1 would shadow our SDL2's headers and calls.
add_compile_options(-sUSE_SDL=0)
add_link_options(-sUSE_SDL=0)
