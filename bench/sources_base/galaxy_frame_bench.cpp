// One whole galaxy-map frame on the legacy side with the recording executor (no GL), on one core: 200 planets of 18
// empires, 500 moving fleets, the star field and cloud; the planets placed and hidden, the radar display rebuilt,
// the scene walked and emitted, the map's marks (names, icons, arrows), the radar map, and the animation steps of
// the particles and the cloud. Read the time per iteration (ms per frame) and the commands, draws and client bytes
// per frame.
#include "sources_base/inter.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/options.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/placeholders/starmap.h"
#include "sources_base/qtvmain.h"
#include "sources_base/routines_fleets.h"
#include "sources_base/star3d.h"
#include "sources_base/star3d_effects.h"
#include "sources_base/star3d_field.h"
#include "sources_base/star3d_frame.h"
#include "sources_base/star3d_radar.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"
#include "tests/support/galaxy_scene.h"

#include <benchmark/benchmark.h>

namespace {

// 200 planets of 18 empires (each known to the local empire 1, the local ones with radar) and 500 fleets, a third
// of them the local empire's with radar, every fleet moving to a planet.
void galaxy_world() {
    EN = 1;
    ProgramPlayers = 8;
    ProgramPlayers2 = 18;
    testsupport::galaxy_planets(200);
    for (int p = 1; p <= 200; ++p) {
        BolygoTipus& b = Bolygok[p];
        b.pTulaj = uint8_t((p - 1) % 18 + 1);
        b.pFelderites[EN] = 1;
        b.pRadarRange = b.pTulaj == EN ? 1 : 0;
    }
    for (int f = 0; f < 500; ++f) {
        const int owner = f % 3 == 0 ? 1 : f % 18 + 1;
        const int n = FlottaNew("F", owner, 0, float(f % 25) * 24 - 300, float(f / 25) * 14 - 140, 0.0f);
        FlottaTipus& fl = Flottak[n];
        fl.fHanyHajo = 1 + f % 7;
        fl.fLathato[EN] = 1;
        fl.fFlags |= fNeveLatszik;
        fl.fRadar = owner == EN ? 20.0f : 0.0f;
        fl.fMozgasTipus = 1;
        fl.fCelTipus = 1;
        fl.fCelX = float(f % 200 + 1);
    }
}

void BM_GalaxyMapFrame(benchmark::State& state) {
    Legacy_ResetAll();
    Placeholder_Recording = false;
    testsupport::asset_folder_t folder;
    testsupport::galaxy_archives(folder);
    galaxy_world();
    OptionsKellRadarRange = true;
    OptionsFogResolution = 2;
    AktKep = 2;
    Init3DVariables();
    Init3dStarmap();
    xcenter = 320;
    ycenter = 240;
    zoom = 1;
    zbm = 10;
    kamerapont = PONTTYPE{0, 0, 900, 0};
    elforgatas = PONTTYPE{0.9f, 0, 0.3f, 0};
    StarmapZoom = 300;

    qtv_bridge_reset();
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    size_t commands = 0, draws = 0, bytes = 0;
    for (auto _ : state) {
        recorder.batches.clear();
        gl_set_defaults();
        rotate_stars();
        RadarRangeKi();
        renderscene(0);
        Show_Stars2d3d();
        Show_Atiranyitas3d();
        Show_Flottak2d();
        Show_Flottak3d();
        GFX_StarmapRadar();
        FrissitStarmapParticles();
        GalaxisGomolygas();
        qtv_flushcommands();
        state.PauseTiming();
        commands = draws = bytes = 0;
        for (const qtv_batch_t& b : recorder.batches) {
            commands += b.commands.size();
            bytes += b.bytes.size();
            for (const qtv_command_t& c : b.commands)
                draws += c.handler == command_glDrawElements || c.handler == command_glDrawArrays;
        }
        state.ResumeTiming();
    }
    state.counters["commands_per_frame"] = double(commands);
    state.counters["draws_per_frame"] = double(draws);
    state.counters["client_bytes_per_frame"] = double(bytes);
    qtv_set_executor(nullptr);
    qtv_bridge_reset();
    Placeholder_Recording = true;
    Legacy_ResetAll();
}
BENCHMARK(BM_GalaxyMapFrame)->Unit(benchmark::kMillisecond);

} // namespace
