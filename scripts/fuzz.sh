#!/usr/bin/env bash
# Builds one fuzz target with clang and libFuzzer and runs it on a copy of its corpus.
#   scripts/fuzz.sh NAME SECONDS [libFuzzer options...]
# NAME is a target of tests/fuzz without the "fuzz_" prefix (zregexp, textcodec, ...).
# Inputs that crash, leak, run out of memory or time are copied into
# tests/fuzz/corpus/NAME/ as seeds; the run goes on after each of them.
#   ZO_FUZZ_BUILD_DIR   build folder (default: build-fuzz)
#   CC / CXX            compilers (default: clang-14 / clang++-14)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)

if [ $# -lt 2 ]; then
  echo "usage: $0 NAME SECONDS [libFuzzer options...]" >&2
  exit 2
fi
name=$1
seconds=$2
shift 2
corpus=$src/tests/fuzz/corpus/$name
if [ ! -f "$src/tests/fuzz/fuzz_$name.cpp" ] || [ ! -d "$corpus" ]; then
  echo "no fuzz target named $name" >&2
  exit 2
fi

build=${ZO_FUZZ_BUILD_DIR:-build-fuzz}
export CCACHE_DIR=${CCACHE_DIR:-${HOME:-/root}/.cache/zo-ccache}
export CCACHE_BASEDIR=$src
export CCACHE_NOHASHDIR=1

# The library is instrumented for coverage without libFuzzer's main; only the target
# links the engine. Assertions stay on (they do not depend on NDEBUG).
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="${CC:-clang-14}" -DCMAKE_CXX_COMPILER="${CXX:-clang++-14}" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DZO_SANITIZE=OFF -DZO_BUILD_BENCHMARKS=OFF -DZO_FUZZ_ENGINE=ON >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target "fuzz_$name"

# libFuzzer adds what it finds to the first folder: a scratch copy, so the tree only
# gains inputs that fail.
work=$(mktemp -d "${TMPDIR:-/tmp}/zo-fuzz-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp -r "$corpus/." "$work/corpus/"

status=0
"$build/tests/fuzz/fuzz_$name" "$work/corpus" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$@" || status=$?

found=0
for f in "$work/artifacts"/*; do
  [ -f "$f" ] || continue
  cp "$f" "$corpus/$(basename "$f")"
  echo "saved $corpus/$(basename "$f")"
  found=$((found + 1))
done
echo "fuzz_$name: $(ls "$work/corpus" | wc -l) corpus entries, $found failing inputs saved"
[ "$found" -eq 0 ] && exit "$status"
exit 1
