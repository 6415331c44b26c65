#!/usr/bin/env bash
# Installs the Debian packages the build and tests need (only when missing),
# then configures and builds the whole tree.
#   ZO_BUILD_DIR   build folder (default: build)
#   ZO_BUILD_TYPE  CMake build type (default: RelWithDebInfo, optimised with debug info)
#   ZO_SANITIZE    passed to CMake's ZO_SANITIZE (default: OFF; .ci/run sets it)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)

# Each entry is used by the build or the tests: libthai0 is loaded at run time for Thai
# segmentation, libdouble-conversion-dev is the oracle of the number conversion tests,
# the two font packages are read by the shaping tests, libboost-dev (header only) is the
# signals2 baseline of the emission benchmark, libssl-dev is the digest oracle, tzdata gives
# the local-time tests their zones, libidn-dev and libpsl-dev are the oracles of the domain-name
# and public-suffix tests, and liburiparser-dev is the baseline of the URL benchmark.
# shared-mime-info (update-mime-database) builds the binary MIME caches of the MIME tests, and
# libxml2-utils (xmllint) counts the definitions they and the definition parser's tests compare with; GLib's gio (libglib2.0-dev)
# is their file-name oracle and the MIME benchmark's baseline.
# libicu-dev gives the collation its collator (glibc has only the C locales on a fresh
# system) and is the oracle of the collation tests.
# libglib2.0-dev gives the INI settings benchmark its baseline, GLib's key file.
# bison: test oracle for the parser generator.
# curl and ca-certificates fetch the W3C XML conformance suite that the XML reader's tests read.
# libpcre3-dev gives the Perl-compatible regular expressions their engine (libpcre16) and
# is the oracle of their tests and the baseline of their benchmark.
# uuid-dev (libuuid) is the oracle of the identifier tests and the baseline of their benchmark.
# rapidjson-dev and nlohmann-json3-dev (header only) are the oracles of the JSON text tests
# and the baselines of its benchmark.
# libtbb-dev (TBB's parallel_for) is the baseline of the thread engine benchmark.
packages=(
  cmake ninja-build g++ ccache python3 pkg-config
  zlib1g-dev libharfbuzz-dev libthai0 libdouble-conversion-dev libssl-dev tzdata
  libidn-dev libpsl-dev liburiparser-dev
  libicu-dev
  libglib2.0-dev
  shared-mime-info libxml2-utils
  bison
  curl ca-certificates
  libpcre3-dev
  uuid-dev
  rapidjson-dev nlohmann-json3-dev
  libtbb-dev
  libgtest-dev libbenchmark-dev libboost-dev
  fonts-dejavu-core fonts-freefont-ttf
  # XML reader: libxml2's reader is the oracle of its token-stream tests; libxml2 and expat
  # are the baselines of its benchmark; never linked into the library
  libxml2-dev libexpat1-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=${ZO_BUILD_DIR:-build}
build_type=${ZO_BUILD_TYPE:-RelWithDebInfo}
sanitize=${ZO_SANITIZE:-OFF}

# The cache lives outside the clone so that another clone on this machine reuses it.
export CCACHE_DIR=${CCACHE_DIR:-${HOME:-/root}/.cache/zo-ccache}
export CCACHE_BASEDIR=$src
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}

# The W3C XML conformance suite, read by the XML reader's conformance test; cached outside the clone.
xmlconf=$(bash scripts/fetch-xmlconf.sh)

start=$(date +%s)
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DZO_SANITIZE="$sanitize" \
  -DZO_XMLCONF_DIR="$xmlconf" \
  -DCMAKE_INSTALL_PREFIX="$src/$build/install"
cmake --build "$build"
cmake --install "$build" >/dev/null

# Programs outside the tree find the installed package and link against it.
cmake -S examples/hello -B "$build/example" -G Ninja \
  -DCMAKE_PREFIX_PATH="$src/$build/install" -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DZO_SANITIZE="$sanitize"
cmake --build "$build/example"
for example in cmdline events plugin; do
  cmake -S "examples/$example" -B "$build/example-$example" -G Ninja \
    -DCMAKE_PREFIX_PATH="$src/$build/install" -DCMAKE_BUILD_TYPE="$build_type" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DZO_SANITIZE="$sanitize"
  cmake --build "$build/example-$example"
done
end=$(date +%s)
echo "build time: $((end - start)) s ($build_type, ZO_SANITIZE=$sanitize)"
ccache -s 2>/dev/null | grep -iE "hits|misses" | head -4 || true
