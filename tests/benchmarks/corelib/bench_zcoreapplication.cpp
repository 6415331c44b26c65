// Application start-up: constructing and destroying the application object, against
// creating, quitting and releasing a GLib main loop, 1,000 times per round in one process.

#include "corelib/kernel/zcoreapplication.h"

#include "../peerratio.h"

#include <benchmark/benchmark.h>
#include <glib.h>

namespace {

void BM_StartVsGMainLoop(benchmark::State &state)
{
    const int starts = 1000;
    int argc = 1;
    char arg0[] = "bench";
    char *argv[] = { arg0, nullptr };
    ZoBench::PeerRatio ratio;
    int made = 0;
    int loops = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < starts; ++i) {
                ZCoreApplication app(argc, argv);
                made += ZCoreApplication::instance() == &app;
            }
        });
        ratio.peer([&] {
            for (int i = 0; i < starts; ++i) {
                GMainLoop *loop = g_main_loop_new(nullptr, FALSE);
                g_main_loop_quit(loop);
                loops += !g_main_loop_is_running(loop);
                g_main_loop_unref(loop);
            }
        });
    }
    if (made != loops || made != starts * int(state.iterations()))
        state.SkipWithError("a start did not make its application object");
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_StartVsGMainLoop)->Iterations(7)->UseRealTime()->Unit(benchmark::kMillisecond);
