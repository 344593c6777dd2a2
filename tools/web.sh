#!/usr/bin/env bash
# The browser build of the game (WebAssembly + WebGL 2).
#
#   bash tools/web.sh build            install what is missing, build the libraries once, build the page
#   bash tools/web.sh serve [--host H] [--port P]   build, then serve it (default http://127.0.0.1:8080)
#   bash tools/web.sh test             build, then play it in headless Chromium (tests/web/)
#   bash tools/web.sh bench            build, then measure its size and timings (bench/web_bench.mjs)
#
# Everything comes from Debian: Emscripten, Chromium, and the libraries the game
# links (SDL2, Box2D, FreeType, SQLite), built for WebAssembly from Debian's
# source packages into a cache folder outside the source tree
# (TORVELLE_WEB_CACHE, default ${XDG_CACHE_HOME:-~/.cache}/torvelle-web), one
# folder per set of versions, reused while the versions stay the same.
# Header-only libraries (nlohmann/json, spdlog with fmt, tweeny, stb) are
# copied from the machine's own -dev packages.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# Debian's emcc runs its JavaScript tools with Debian's node and python3.
export PATH="/usr/bin:$PATH"
export NODE_PATH=/usr/share/nodejs

cache=${TORVELLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/torvelle-web}
jobs=${TORVELLE_WEB_JOBS:-$(nproc)}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

log() { echo "== $*"; }

install_packages() {
  local packages=(
    emscripten chromium tcl dpkg-dev xz-utils cmake ninja-build pkg-config python3
    nlohmann-json3-dev libspdlog-dev libfmt-dev libtweeny-dev libstb-dev fonts-noto-core fonts-droid-fallback
  )
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # node and npm (for the browser test's DevTools client) may come from elsewhere.
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# apt-get source needs a deb-src entry for the same archive as the binaries:
# a copy of each "Types: deb" stanza of the system's sources with deb-src.
ensure_deb_src() {
  if apt-get source --help >/dev/null 2>&1 && apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2'; then
    return
  fi
  local from=/etc/apt/sources.list.d/debian.sources
  local to=/etc/apt/sources.list.d/torvelle-deb-src.sources
  if [ -f "$from" ]; then
    log "adding deb-src entries ($to)"
    sed -e 's/^Types: deb$/Types: deb-src/' "$from" | $SUDO tee "$to" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    log "adding deb-src entries (/etc/apt/sources.list.d/torvelle-deb-src.list)"
    sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/torvelle-deb-src.list >/dev/null
  else
    echo "no apt sources found to copy a deb-src entry from" >&2
    exit 1
  fi
  $SUDO apt-get update -qq
}

src_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1; }

# The key of the library folder: the compiler and every source version.
deps_key() {
  local em
  em=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
  echo "em${em}-sdl$(src_version libsdl2)-box2d$(src_version box2d)-ft$(src_version freetype)-sqlite$(src_version sqlite3)" |
    tr -c 'A-Za-z0-9.\n-' '_'
}

# Unpacks a Debian source package (with Debian's patches) under $work.
fetch_source() {
  local pkg=$1 dir
  mkdir -p "$work/$pkg"
  (cd "$work/$pkg" && apt-get source -qq --download-only "$pkg" >/dev/null)
  dir=$(cd "$work/$pkg" && ls -d ./*.dsc | head -1)
  (cd "$work/$pkg" && dpkg-source -x "$dir" src >/dev/null 2>&1)
  echo "$work/$pkg/src"
}

build_deps() {
  ensure_deb_src
  local key prefix
  key=$(deps_key)
  prefix="$cache/$key"
  if [ -f "$prefix/.complete" ]; then
    ln -sfn "$key" "$cache/current"
    return
  fi
  log "building the libraries for WebAssembly into $prefix"
  local started=$SECONDS
  rm -rf "$prefix" "$cache/work-$key"
  work="$cache/work-$key"
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$work"
  local cm=(emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0077=NEW)

  local sdl box2d ft sqlite
  sdl=$(fetch_source libsdl2)
  "${cm[@]}" -S "$sdl" -B "$work/sdl-build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  cmake --build "$work/sdl-build" -j "$jobs" >/dev/null
  cmake --install "$work/sdl-build" >/dev/null

  box2d=$(fetch_source box2d)
  "${cm[@]}" -S "$box2d" -B "$work/box2d-build" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build "$work/box2d-build" -j "$jobs" >/dev/null
  cmake --install "$work/box2d-build" >/dev/null

  ft=$(fetch_source freetype)
  "${cm[@]}" -S "$ft" -B "$work/ft-build" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$work/ft-build" -j "$jobs" >/dev/null
  cmake --install "$work/ft-build" >/dev/null

  # SQLite's single-file form is generated from its sources (needs tclsh).
  sqlite=$(fetch_source sqlite3)
  mkdir -p "$work/sqlite-build"
  (cd "$work/sqlite-build" && "$sqlite/configure" >/dev/null && make sqlite3.c >/dev/null)
  emcc -O2 -c "$work/sqlite-build/sqlite3.c" -o "$work/sqlite-build/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite-build/sqlite3.o"
  cp "$work/sqlite-build/sqlite3.h" "$prefix/include/"

  copy_headers "$prefix"
  rm -rf "$work"
  echo "$key" >"$prefix/.complete"
  ln -sfn "$key" "$cache/current"
  log "libraries built in $((SECONDS - started)) s"
}

# The header-only libraries, with CMake and pkg-config files that give the
# game's CMake project the same targets as on the desktop.
copy_headers() {
  local prefix=$1
  cp -r /usr/include/nlohmann /usr/include/spdlog /usr/include/fmt /usr/include/tweeny "$prefix/include/"
  mkdir -p "$prefix/include/stb"
  cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$prefix/include/stb/"
  # stb's implementations (Debian ships them in libstb.so).
  printf '#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image.h>\n#include <stb_image_write.h>\n' \
    >"$work/stb.c"
  emcc -O2 -c "$work/stb.c" -I"$prefix/include/stb" -o "$work/stb.o"
  emar rcs "$prefix/lib/libstb.a" "$work/stb.o"
  cat >"$prefix/lib/pkgconfig/stb.pc" <<EOF
prefix=$prefix
Name: stb
Description: stb image reader and writer
Version: 0
Cflags: -I\${prefix}/include/stb
Libs: -L\${prefix}/lib -lstb
EOF
  mkdir -p "$prefix/lib/cmake/nlohmann_json" "$prefix/lib/cmake/spdlog"
  cat >"$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<EOF
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
EOF
  # spdlog as headers only, with fmt as headers only too.
  cat >"$prefix/lib/cmake/spdlog/spdlogConfig.cmake" <<EOF
if(NOT TARGET spdlog::spdlog)
  add_library(spdlog::spdlog INTERFACE IMPORTED)
  set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include"
    INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
endif()
EOF
}

build_game() {
  install_packages
  build_deps
  log "building the page (cmake --preset web)"
  TORVELLE_WEB_DEPS="$cache/current" cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
}

cmd=${1:-build}
shift || true
case "$cmd" in
  deps) install_packages; build_deps ;;
  build) build_game ;;
  serve)
    host=127.0.0.1 port=8080
    while [ $# -gt 0 ]; do
      case "$1" in
        --host) host=$2; shift 2 ;;
        --port) port=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
      esac
    done
    build_game
    log "serving http://$host:$port/ (Ctrl+C stops)"
    exec node tests/web/serve.mjs --root build/web/site --host "$host" --port "$port"
    ;;
  test)
    build_game
    python3 tools/gen_web_icon.py --check
    log "playing in headless Chromium (tests/web/play_test.mjs)"
    node tests/web/play_test.mjs build/web/site
    ;;
  bench)
    build_game
    node bench/web_bench.mjs build/web/site
    ;;
  *) echo "usage: bash tools/web.sh build|serve [--host H] [--port P]|test|bench" >&2; exit 2 ;;
esac
