#!/usr/bin/env bash
# Runs every test of the build made by scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZO_BUILD_DIR:-build}
start=$(date +%s)
"$build/example/hello"
# The other examples end by themselves; the tool works on a list in a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/example-cmdline/cmdline" --name Ada "$scratch/names.json"
# Without --name it adds the name it remembered from the first run.
listed=$("$build/example-cmdline/cmdline" "$scratch/names.json")
[ "$listed" = $'1. Ada\n2. Ada' ] || { echo "cmdline listed: $listed" >&2; exit 1; }
"$build/example-events/events"
"$build/example-plugin/host"
"$build/example-interfaces/interfaces" >/dev/null
"$build/example-ndef/ndef" >/dev/null
"$build/example-btvalues/btvalues" 00:11:22:AA:BB:CC 0000110a-0000-1000-8000-00805f9b34fb >/dev/null
"$build/example-track/track" >/dev/null
# The SQL example finds the installed driver plug-in; it writes and reads a file of its own.
"$build/example-sql/sqlexample" "$scratch/people.db" >/dev/null
# The unit-test example registered its test program with ctest in its own build.
ctest --test-dir "$build/example-unittest" --output-on-failure
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
echo "test time: $(( $(date +%s) - start )) s"
