#!/usr/bin/env bash
# Installs the web toolchain and builds the C libraries for it from Debian's source packages.
# The libraries land in ~/.cache/arcade-web (where the web preset looks), outside any build
# folder, so a fresh build tree or a clean checkout does not rebuild them; each is skipped once
# built. Emscripten's own library cache is kept there too, writable by the user.
set -euo pipefail
cache=$HOME/.cache/arcade-web
here=$(cd "$(dirname "$0")" && pwd)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

pkgs=(cmake ninja-build emscripten node-acorn tcl dpkg-dev chromium libglm-dev nlohmann-json3-dev
      libstb-dev libtinygltf-dev fonts-dejavu-core python3)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
# Any node and npm will do for the tests and the server; Debian's when there is none.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)

# apt-get source needs a source entry; the binary stanza is copied with its type changed.
src_list=/etc/apt/sources.list.d/arcade-web-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "web setup: adding a deb-src entry ($src_list)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/arcade-web-src.list >/dev/null
  fi
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web setup: installing ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The node on these machines may not be Debian's; Emscripten's optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_CACHE=$cache/em-cache
mkdir -p "$cache/src" "$cache/prefix/lib" "$cache/prefix/include" "$EM_CACHE"
# Emscripten's own system libraries are prebuilt read-only under /usr/share; a writable cache
# needs them copied once so that it can add the variants the build asks for.
if [ ! -e "$EM_CACHE/.seeded" ] && [ -d /usr/share/emscripten/cache ]; then
  cp -r /usr/share/emscripten/cache/. "$EM_CACHE/" && touch "$EM_CACHE/.seeded"
fi
jobs=${ARCADE_WEB_JOBS:-4}

fetch() { # $1 source package, prints the unpacked directory
  local dir
  dir=$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -1)
  if [ -z "$dir" ]; then
    (cd "$cache/src" && apt-get source -qq "$1" >/dev/null 2>&1) || { echo "web setup: apt-get source $1 failed" >&2; exit 1; }
    dir=$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -1)
  fi
  echo "$dir"
}

built() { [ -f "$cache/prefix/.built-$1" ]; }

# One page is one process: exclusive locking keeps the WAL's index in memory, where the
# shared-memory file would be written back to IndexedDB stale (its mapped pages change no file
# time) and hide the last commits on the next visit.
sqlite_flags=(-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1)
sqlite_id=sqlite-$(echo "${sqlite_flags[*]}" | md5sum | cut -c1-8)  # new flags, new build
if ! built "$sqlite_id"; then
  echo "web setup: building SQLite"
  d=$(fetch sqlite3 sqlite3-)
  if [ ! -f "$d/sqlite3.c" ]; then (cd "$d" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null); fi
  emcc -O2 -c "${sqlite_flags[@]}" "$d/sqlite3.c" -o "$cache/src/sqlite3.o"
  rm -f "$cache/prefix/lib/libsqlite3.a"
  emar rcs "$cache/prefix/lib/libsqlite3.a" "$cache/src/sqlite3.o"
  cp "$d/sqlite3.h" "$cache/prefix/include/"
  touch "$cache/prefix/.built-$sqlite_id"
fi

cmake_lib() { # $1 name, $2 source dir, rest cmake options
  local name=$1 dir=$2; shift 2
  rm -rf "$cache/build-$name"
  emcmake cmake -S "$dir" -B "$cache/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$cache/prefix" "$@" >"$cache/build-$name.log" 2>&1 \
    || { echo "web setup: configuring $name failed, see $cache/build-$name.log" >&2; exit 1; }
  cmake --build "$cache/build-$name" -j "$jobs" >>"$cache/build-$name.log" 2>&1 \
    && cmake --install "$cache/build-$name" >>"$cache/build-$name.log" 2>&1 \
    || { echo "web setup: building $name failed, see $cache/build-$name.log" >&2; exit 1; }
  touch "$cache/prefix/.built-$name"
}

if ! built bullet; then
  echo "web setup: building Bullet"
  d=$(fetch bullet bullet-)
  cmake_lib bullet "$d" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_SHARED_LIBS=OFF \
    -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
fi

if ! built recast; then
  echo "web setup: building Recast/Detour"
  d=$(fetch recastnavigation recastnavigation-)
  cmake_lib recast "$d" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
    -DRECASTNAVIGATION_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF
fi

if ! built sdl2; then
  echo "web setup: building SDL2"
  d=$(fetch libsdl2 libsdl2-)
  cmake_lib sdl2 "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF
fi

# The browser tests drive the installed chromium through puppeteer-core; it never downloads one.
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  echo "web setup: installing the browser test's npm packages"
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent 2>/dev/null \
    || PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent)
fi
echo "web setup: ready (libraries in $cache/prefix)"
