#!/usr/bin/env bash
# Runs every test of the build made by scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZO_BUILD_DIR:-build}
start=$(date +%s)
"$build/example/hello"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
echo "test time: $(( $(date +%s) - start )) s"
