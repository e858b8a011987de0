// The game-rule random streams: one draw, and one candidate of a weighted choice.
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Rndlog(benchmark::State& state) {
    RandomInit(0);
    int sum = 0;
    for (auto _ : state) sum += rndlog(6, 0, 99, __FILE__, __LINE__);
    // Uses the sum so the compiler cannot drop the draws.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Rndlog);

void BM_RndClassNext(benchmark::State& state) {
    RandomInit(0);
    RndClass chooser(4);
    int picked = 0;
    for (auto _ : state) {
        // The test comes before the draw, so a chooser whose hanyadik reads 1000 is replaced
        // first; the replacement is inside the timed loop and counts in the figure.
        if (chooser.hanyadik == 1000) chooser = RndClass(4);
        picked += chooser.Next(3);
    }
    benchmark::DoNotOptimize(picked);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RndClassNext);

} // namespace
