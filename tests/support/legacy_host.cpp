// The headless host of the legacy game; see the header.
#include "tests/support/legacy_host.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/kx3d/kx3d.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_new/cutscene.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtv_lockstep.h"
#include "sources_new/qtvscreen.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

namespace testsupport {

namespace {

// Screens entered headless ask for files the repository would send; nothing answers in a test, so the program's
// own shut-down step ends those transfers once every test has run, freeing what they hold.
class pending_transfers_ended_t : public testing::Environment {
    void TearDown() override { PlatformUtils::Terminate(); }
};
// Initialising this namespace-scope pointer registers the environment before main runs any test.
// GoogleTest owns the object from then on, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const pending_transfers_ended =
    testing::AddGlobalTestEnvironment(new pending_transfers_ended_t);

struct HandlerName {
    qtv_handler_t handler;
    const char* name;
};

// Searched by function address. A bridge command without a row here is recorded as "?", so a new
// handler needs one before a test can find it by name.
const HandlerName handler_names[] = {
    {command_glEnable, "glEnable"},
    {command_glDisable, "glDisable"},
    {command_glDepthMask, "glDepthMask"},
    {command_glBlendFunc, "glBlendFunc"},
    {command_glFogColor, "glFogColor"},
    {command_glMatrixMode, "glMatrixMode"},
    {command_glLoadIdentity, "glLoadIdentity"},
    {command_glScalef, "glScalef"},
    {command_glTranslatef, "glTranslatef"},
    {command_glViewport, "glViewport"},
    {command_glClear, "glClear"},
    {command_glActiveTexture, "glActiveTexture"},
    {command_glBindTexture, "glBindTexture"},
    {command_glVertexPointer, "glVertexPointer"},
    {command_glDrawElements, "glDrawElements"},
    {command_glDrawArrays, "glDrawArrays"},
    {command_glSetTarget, "glSetTarget"},
    {command_glCopyTexSubImage2D, "glCopyTexSubImage2D"},
    {command_glSetPass, "glSetPass"},
    {command_glGenTextures, "glGenTextures"},
    {command_glTexImage2D, "glTexImage2D"},
    {command_glLoadTexture, "glLoadTexture"},
    {command_glDeleteTextures, "glDeleteTextures"},
    {command_SwapBuffers, "SwapBuffers"},
    {command_ExitGame, "ExitGame"},
    {command_OpenBink, "OpenBink"},
    {command_PlayBink, "PlayBink"},
    {command_CloseBink, "CloseBink"},
};

} // namespace

// Reads the slot's bit pattern and converts no number: the first four bytes of the 64-bit slot are
// copied, the low half on a little-endian machine. A slot holding 0x3F800000 answers 1.0f there.
float RecordedCommand::f(int slot) const {
    float value;
    std::memcpy(&value, &p[slot], sizeof value);
    return value;
}

const char* command_name(qtv_handler_t handler) {
    for (const HandlerName& entry : handler_names)
        if (entry.handler == handler) return entry.name;
    return "?";
}

namespace {

// Copies the referenced bytes out of the batch's buffer, so the result stays valid after the batch
// is gone.
RecordedBatch to_recorded(const std::vector<qtv_command_t>& commands, const std::vector<uint8_t>& bytes) {
    auto bytes_at = [&](uint64_t offset, uint64_t size) {
        // Comparing size with what is left after offset cannot wrap as offset + size could. With
        // 100 bytes, offset 90 and size 20, 20 exceeds the remaining 10 and the answer is empty.
        if (offset > bytes.size() || size > bytes.size() - offset) return std::vector<uint8_t>();
        return std::vector<uint8_t>(bytes.begin() + long(offset), bytes.begin() + long(offset + size));
    };
    RecordedBatch batch;
    batch.reserve(commands.size());
    for (const qtv_command_t& command : commands) {
        RecordedCommand recorded{command_name(command.handler), {}, {}};
        std::memcpy(recorded.p, command.paramlist, sizeof recorded.p);
        // Slot 2 is the length in bytes, slot 3 the offset into the batch's buffer.
        if (command.handler == command_glVertexPointer) recorded.data = bytes_at(recorded.p[3], recorded.p[2]);
        // Slot 1 counts 16-bit indices, hence the doubling: 6 indices are 12 bytes.
        if (command.handler == command_glDrawElements) recorded.data = bytes_at(recorded.p[3], recorded.p[1] * 2);
        batch.push_back(std::move(recorded));
    }
    return batch;
}

} // namespace

RecordedBatch record_queue() {
    const qtv_batch_t batch = qtv_record_batch();
    return to_recorded(batch.commands, batch.bytes);
}

void run_as_legacy_thread(const std::function<void()>& fn, qtv_executor_t& executor) {
    qtv_executor_t* previous = qtv_executor;
    // Set before the thread starts, and put back only after it has finished, so that every batch
    // of fn meets this executor.
    qtv_set_executor(&executor);
    qtv_lockstep::start(fn);
    while (!qtv_lockstep::ended()) qtv_lockstep::cycle();
    qtv_lockstep::finish();
    qtv_set_executor(previous);
}

std::vector<RecordedBatch> run_as_legacy_thread(const std::function<void()>& fn) {
    qtv_recording_executor_t recorder;
    run_as_legacy_thread(fn, recorder);
    std::vector<RecordedBatch> batches;
    // An empty batch in the middle is kept, because it still marks a flush. The loop goes by
    // reference so that the address comparison recognises the last element.
    for (const qtv_batch_t& batch : recorder.batches)
        // The cycle in which the function returned hands over nothing more unless it left commands queued.
        if (!batch.commands.empty() || &batch != &recorder.batches.back())
            batches.push_back(to_recorded(batch.commands, batch.bytes));
    return batches;
}

LegacyHost::LegacyHost(uint32_t start_ms, std::string config) : clock(start_ms) {
    // The user data folder found by an earlier test would outlive its home.
    DataManager::Terminate();
    folder.write("init/config", config);
}

// The members outlive this body, so the temporary home still exists while DataManager lets go of
// it.
LegacyHost::~LegacyHost() {
    terminate();
    DataManager::Terminate();
}

int LegacyHost::init() {
    qtv_bridge_reset();
    sdl_width = window_width;
    sdl_height = window_height;
    qtv_running = true;
    // The start-up's hand-overs execute at once, so the render state has to stand before
    // QTV_gameInit.
    if (gl_frames) {
        qtv_render_initialise();
        qtvscreen::prepareQTVRender();
    }
    const int status = QTV_gameInit();
    // Installed only now: what QTV_gameInit hands over does not reach the recorder and is missing
    // from batches.
    if (!gl_frames) qtv_set_executor(&recorder_);
    // QTV_gameUpdate is the thread's whole function; when it returns, the lock-step counts as
    // ended. The thread is started whatever the status says.
    qtv_lockstep::start([] { QTV_gameUpdate(); });
    return status;
}

bool LegacyHost::thread_running() const { return qtv_lockstep::started(); }

void LegacyHost::take_recorded() {
    for (const qtv_batch_t& batch : recorder_.batches) batches.push_back(to_recorded(batch.commands, batch.bytes));
    recorder_.batches.clear();
}

bool LegacyHost::frame(uint32_t advance_ms) {
    // Without a running game the call leaves the clock and the frame count alone.
    if (!qtv_lockstep::started() || qtv_lockstep::ended() || qtv_finished) return false;
    clock.advance(advance_ms);
    // Copied anew for each frame, so a test may switch recording on or off between frames.
    recorder_.keep = recording;
    if (gl_frames) {
        // Each frame starts on a screen cleared to black, as the program's frame does (the bridge takes no clear from
        // the legacy side): what a screen leaves undrawn shows nothing of the frames before it, and the depth of
        // earlier frames (the 2D layers' included) hides no 3D scene.
        kx3d::begin();
        kx3d::clear(kx3d::color4f(clear_colour[0], clear_colour[1], clear_colour[2], 0), 1.0f, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // The drawing state is reset on the first call only; later batches of the same frame build on
    // what the earlier ones set.
    qtv_lockstep::run(false, [this](bool first) {
        if (!first) return;
        QTV_GlSetDefaults();
        if (gl_frames) qtvscreen::prepareQTVRender();
    });
    // Placed before kx3d::end so that overlays belong to the same device frame; they run without
    // GL too.
    if (overlays) overlays();
    if (gl_frames) kx3d::end();
    if (gl_frames && after_gl_frame) after_gl_frame();
    take_recorded();
    ++frames_;
    // The frame in which the game ends is still counted and recorded, but answers false.
    return !qtv_finished && !qtv_lockstep::ended();
}

// At least one frame runs before done is asked, even if it held already. When the game ends early,
// done gets one last look. 50 frames of 20 ms move the clock by at most 1000 ms.
bool LegacyHost::frames_until(const std::function<bool()>& done, int max_frames, uint32_t advance_ms) {
    for (int i = 0; i < max_frames; ++i) {
        if (!frame(advance_ms)) return done();
        if (done()) return true;
    }
    return false;
}

// A second call, such as the destructor's after a test's own, answers 0 and not the first call's
// status.
int LegacyHost::terminate() {
    if (terminated_) return 0;
    terminated_ = true;
    recorder_.keep = recording;
    qtv_lockstep::finish();
    // Taken after the thread has finished, so that the batches of its way out are included.
    take_recorded();
    // Commands left in the queue would otherwise be run by the next test.
    qtvscreen::commandqueue.clear();
    // The recorder is a member and dies with the host, so the global pointer must not keep it. An
    // executor the test set itself stays.
    if (qtv_executor == &recorder_) qtv_set_executor(nullptr);
    if (gl_frames) qtv_render_terminate();
    return QTV_gameTerminate();
}

} // namespace testsupport
