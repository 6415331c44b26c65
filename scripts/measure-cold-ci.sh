#!/usr/bin/env bash
# Measures what CI costs from a cold compiler cache: clones the committed tree, then runs the
# README's set-up and test commands as .ci/run does, with an empty ccache, pinned to the given
# CPUs. Prints the build's wall and CPU (user+sys) time and the tests' wall time.
#   usage: scripts/measure-cold-ci.sh [cpus, default 0,1] [commit, default HEAD]
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${1:-0,1}
commit=${2:-HEAD}
work=$(mktemp -d /tmp/zo-cold-XXXXXX)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/src"
git -C "$work/src" checkout -q "$commit"
export CCACHE_DIR=$work/ccache ZO_SANITIZE=ON
cd "$work/src"
TIMEFORMAT='%R %U %S'
{ time taskset -c "$cpus" bash scripts/setup.sh >"$work/setup.log" 2>&1; } 2>"$work/setup.time" \
  || { tail -30 "$work/setup.log"; exit 1; }
{ time taskset -c "$cpus" bash scripts/test.sh >"$work/test.log" 2>&1; } 2>"$work/test.time" \
  || { tail -30 "$work/test.log"; exit 1; }
read -r bw bu bs <"$work/setup.time"
read -r tw _ _ <"$work/test.time"
echo "commit $(git rev-parse --short HEAD) on CPUs $cpus, cold ccache"
echo "build: wall ${bw} s, CPU user ${bu} s + sys ${bs} s"
echo "tests: wall ${tw} s ($(grep -E 'tests passed|tests failed' "$work/test.log"))"
