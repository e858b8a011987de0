// Frame animations ("ZelvoAni"): the first byte's bits pick looping, pre-buffering and the palette's form, the rest
// is the file. It is requested as the screens do and played frame by frame at its rate on a clock of our own, past
// its end and round again, each frame decoded into the player's pixels (no texture takes them).
#include "fuzz/fuzz_support.h"
#include "sources_base/draw3d/anim.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/fake_clock.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    fuzz::asset_files_t files;
    files.add("anims/fuzz.ani", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    Legacy_ResetAll();
    testsupport::FakeClock clock(5000);
    const uint8_t flags = data[0];
    InitAnim("anims/fuzz.ani", flags & 1, flags & 2, 25, flags & 4);
    const int frames = std::max(GetAnimMaxFrames(), 0);
    for (int i = 0; i < std::min(2 * frames + 2, 64); ++i) {
        PlayAnimVector(nullptr);
        clock.advance(40);
    }
    FreeAnim();
    Legacy_ResetAll();
    return 0;
}
