#!/usr/bin/env bash
# Builds the multi-threaded tests with ThreadSanitizer in build-tsan/ and runs them;
# exits non-zero on any test failure or any ThreadSanitizer report.
#   ZO_TSAN_BUILD_DIR  build folder (default: build-tsan)
#   ZO_TSAN_JOBS       build jobs (default: 4)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
build=${ZO_TSAN_BUILD_DIR:-build-tsan}
jobs=${ZO_TSAN_JOBS:-4}

export CCACHE_DIR=${CCACHE_DIR:-${HOME:-/root}/.cache/zo-ccache}
export CCACHE_BASEDIR=$src
export CCACHE_NOHASHDIR=1

# Test program, then the gtest filter of the tests that run threads.
runs=(
  "tests/auto/corelib/thread/tst_corelib_thread" "*"
  "tests/auto/corelib/kernel/tst_corelib_kernel" "ZEnvironment*:ZObject*:ZPostedEvents*:ZCoreApplicationExec*:ZAbstractEventDispatcher*:ZCoreEvent*:*Thread*:*Concurrent*:ZEventDispatcherWinRT*:ZEventLoop*:ZBasicTimer*:ZMetaCall*:ZMetaObjectInvoke*"
  "tests/auto/corelib/kernel/tst_corelib_kernel_timers" "*"
  "tests/auto/corelib/text/tst_corelib_text" "ZRegExp.Engine*:ZCollator.copiesAcrossThreads:ZRegularExpressionMatch.SharedExpressionAcrossThreads:ZRegularExpressionJit.*"
  "tests/auto/corelib/io/tst_corelib_io" "ZAbstractFileEngineHandler*"
  "tests/auto/corelib/io/tst_corelib_io" "ZSettingsFiles.Threads*"
  "tests/auto/corelib/time/tst_corelib_time" "ZTimeZoneThreads*"
  "tests/auto/corelib/mimetypes/tst_corelib_mimetypes" "MimeTypeAccessors.ReadersRunWhileAnotherThreadReloads"
  "tests/auto/concurrent/tst_concurrent" "WorkerBarrier*:ThreadEngine*"
  "tests/auto/corelib/animation/tst_corelib_animation" "UnifiedTimerInstances*:UnifiedTimerEventLoop*:TimersMetaObjectTest.QueuedCall*:AnimationTimerThreads*:ZVariantAnimationInterpolators.RegistryGrowsWhileOtherThreadsLookUp"
  "tests/auto/corelib/statemachine/tst_corelib_statemachine" "DelayedEventTest.*:SignalTransitionTest.SenderInAnotherThread*:ZStateMachineTest.EventsPostedFromSeveralThreads"
  "tests/auto/network/bearer/tst_network_bearer" "ConfigManager*:SessionTest*"
  "tests/auto/network/kernel/tst_network_kernel" "ZHostInfo*:ZDnsLookupTest.*"
  "tests/auto/testlib/tst_testlib" "ZTestLogThreads*"
  "tests/auto/testlib/tst_testlib" "ZSignalSpyTest.*:ZSignalDumperTest.*"
  "tests/auto/network/socket/tst_network_socket" "*"
  "tests/auto/sql/kernel/tst_sql_kernel" "Registry.ThreadsAddCloneUseAndRemoveConnections"
  "tests/auto/sensors/winrt/tst_sensors_winrt" "*"
  "tests/auto/positioning/winrt/tst_positioning_winrt" "*"
  "tests/auto/network/http/tst_network_http" "*HttpConnection*:*HttpPipeline*:*HttpPrematureEnd*:*HttpProtocolRace*:*HttpAuth*"
  "tests/auto/network/http/tst_network_http" "ScriptedServerTest.*"
  "tests/auto/network/http/tst_network_http" "ForwardTest.*:HttpReplyTest.*:HttpCacheTest.*:HttpSessionTest.*"
  "tests/auto/help/models/tst_help_models" "*"
  "tests/auto/help/text/tst_help_text" "ZHelpUtilities.ConnectionNamesFromManyThreadsAreUnique"
  "tests/auto/help/search/tst_help_search" "HelpSearch.*"
  "tests/auto/gui/image/tst_gui_image" "ZImageConversions.GammaTablesAreBuiltOnceAcrossThreads"
  "tests/auto/gui/image/tst_gui_imageio" "ZImageReaderThreads.*"
  "tests/auto/gui/painting/tst_gui_raster" "ZDrawHelperGammaTablesTest.ConcurrentFirstRequestsInstallOneSet"
  "tests/auto/gui/painting/tst_gui_raster" "SpanDataTest.ThreadsSettingUpGradientsShareTheCacheSafely"
)

# Stress programs (tests/stress/), each run for ZO_STRESS_SECONDS (default 3).
stress=(
  stress_movetothread
  stress_signals
  stress_threadpool
  stress_mutex
  stress_wakeup
  stress_sockets
)
stress_seconds=${ZO_STRESS_SECONDS:-3}

start=$(date +%s)
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DZO_SANITIZE=thread -DZO_BUILD_BENCHMARKS=OFF >/dev/null
targets=()
for ((i = 0; i < ${#runs[@]}; i += 2)); do
  targets+=("$(basename "${runs[i]}")")
done
targets+=("${stress[@]}")
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
built=$(date +%s)

# halt_on_error makes the first report end the program with a failure code.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
status=0
# run_checked LOG SUMMARY COMMAND...: runs one program into LOG and prints the lines matching
# SUMMARY; its failure, or any report (even one that did not end it, as from a death-test
# child), fails the run.
run_checked() {
  local log=$1 summary=$2 failed=0
  shift 2
  "$@" >"$log" 2>&1 || failed=1
  if grep -q "WARNING: ThreadSanitizer" "$log"; then
    failed=1
  fi
  grep -E "$summary|WARNING: ThreadSanitizer" "$log" || true
  if [ $failed -ne 0 ]; then
    status=1
    echo "   see $log"
  fi
}
for ((i = 0; i < ${#runs[@]}; i += 2)); do
  program=$build/${runs[i]}
  echo "== $(basename "$program") --gtest_filter=${runs[i + 1]}"
  run_checked "$build/$(basename "$program").tsan.log" "^\[  (PASSED|FAILED) " \
    "$program" --gtest_filter="${runs[i + 1]}"
done
for name in "${stress[@]}"; do
  echo "== $name --seconds $stress_seconds"
  run_checked "$build/$name.tsan.log" ": (ok|FAILED)$|<- must" \
    "$build/tests/stress/$name" --seconds "$stress_seconds"
done
end=$(date +%s)
echo "tsan: build $((built - start)) s, tests $((end - built)) s"
exit $status
