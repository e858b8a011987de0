// A headless host of the legacy game for tests and benchmarks: it does what the game screen does, without a
// window. QTV_gameInit runs on the calling thread (its hand-overs execute at once), QTV_gameUpdate runs on a
// legacy thread in strict alternation with the caller through the game screen's lock-step hand-over, and every
// batch the legacy side hands over is recorded and then executed headless (no renderer: new texture ids count
// up, picture loads find nothing). Time is a FakeClock that only the test moves.
#pragma once

#include "sources_new/qtv_bridge.h"
#include "tests/support/asset_folder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_home.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// One executed command as the main thread saw it: the handler's name without "command_" ("glEnable",
// "SwapBuffers", ...), its nine slots, and for the vertex and index uploads the bytes they reference.
struct RecordedCommand {
    std::string name;
    uint64_t p[9];
    std::vector<uint8_t> data;

    float f(int slot) const;
};
using RecordedBatch = std::vector<RecordedCommand>;

// The name of a bridge handler, "?" for one that is not known.
const char* command_name(qtv_handler_t handler);

// Records the queue as it stands (call just before executing it).
RecordedBatch record_queue();

// Runs fn on a second thread as the legacy thread runs: every flush it makes hands the batch to this thread,
// which records and executes it headless. Returns the batches in order; a last batch with commands queued but never
// flushed is recorded and executed too.
std::vector<RecordedBatch> run_as_legacy_thread(const std::function<void()>& fn);
// The same with the test's own executor, which sees every batch as the main thread would run it.
void run_as_legacy_thread(const std::function<void()>& fn, qtv_executor_t& executor);

class LegacyHost {
public:
    // The working folder is a fresh asset folder; config is written as its "init/config" (sound off by default,
    // so no audio device is needed).
    explicit LegacyHost(uint32_t start_ms = 100000, std::string config = "sound=0\n");
    ~LegacyHost();
    LegacyHost(const LegacyHost&) = delete;
    LegacyHost& operator=(const LegacyHost&) = delete;

    // The window size the game screen copies into the legacy side before the start-up.
    int window_width = 800;
    int window_height = 600;
    // Off: batches are executed but not kept (long runs, benchmarks).
    bool recording = true;
    // On (before init): the legacy game draws on the GL device the test started, as on the game screen: the
    // bridge's render state is made before the start-up, its GL executor runs every batch (nothing is recorded),
    // and each frame is a frame of the device.
    bool gl_frames = false;
    // The colour each frame of the device starts from (red, green, blue): a test finds what a screen leaves
    // undrawn by a colour no screen draws.
    float clear_colour[3] = {0, 0, 0};
    // Run after every frame of the device when set: a long run presents its frames (the program swaps each one), so
    // that the GL driver lets go of what each frame drew.
    std::function<void()> after_gl_frame;
    // Run in every frame after the legacy game's batches, before the frame ends: what the program updates and
    // draws over the game (the port layer's screens).
    std::function<void()> overlays;

    // Resets the bridge, sets qtv_running, runs QTV_gameInit here and starts the legacy thread, which waits for
    // its first turn. Answers QTV_gameInit's status.
    int init();
    // One frame of the game screen: advances the clock, resets the drawing state (QTV_GlSetDefaults) and resumes
    // the legacy thread until a batch ends with the buffer swap or the game has finished. False once the legacy
    // game has ended.
    bool frame(uint32_t advance_ms = 20);
    // Frames until the predicate holds (checked after each frame) or max_frames ran; true when it held.
    bool frames_until(const std::function<bool()>& done, int max_frames, uint32_t advance_ms = 20);
    // As the game screen's terminate: clears qtv_running, resumes the legacy thread until the exit command ran,
    // joins it and runs QTV_gameTerminate here. Safe to call twice.
    int terminate();

    bool thread_running() const;
    int frame_count() const { return frames_; }

    FakeClock clock;
    // The user data folder (and with it "options.dat") lives in a temporary home.
    TempHome home;
    asset_folder_t folder;
    // Every recorded batch since init (or the last clear).
    std::vector<RecordedBatch> batches;

private:
    // Moves the batches the recorder kept into batches.
    void take_recorded();

    qtv_recording_executor_t recorder_;
    bool terminated_ = false;
    int frames_ = 0;
};

} // namespace testsupport
