// The headless host of the legacy game; see the header.
#include "tests/support/legacy_host.h"

#include "sources_base/placeholders/event_handling.h"
#include "sources_base/placeholders/qtv_common_new.h"
#include "sources_base/qtvmain.h"
#include "sources_new/placeholders/qtv_commands.h"
#include "sources_new/qtvscreen.h"

#include <cstring>

namespace testsupport {

namespace {

struct HandlerName {
    qtv_handler_t handler;
    const char* name;
};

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
};

std::vector<uint8_t> buffer_bytes(uint64_t offset, uint64_t size) {
    if (offset > qtv_glbuffer.size() || size > qtv_glbuffer.size() - offset) return {};
    return std::vector<uint8_t>(qtv_glbuffer.begin() + long(offset), qtv_glbuffer.begin() + long(offset + size));
}

} // namespace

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

RecordedBatch record_queue() {
    RecordedBatch batch;
    batch.reserve(qtvscreen::commandqueue.size());
    for (const qtv_command_t& command : qtvscreen::commandqueue) {
        RecordedCommand recorded{command_name(command.handler), {}, {}};
        std::memcpy(recorded.p, command.paramlist, sizeof recorded.p);
        if (command.handler == command_glVertexPointer) recorded.data = buffer_bytes(recorded.p[3], recorded.p[2]);
        if (command.handler == command_glDrawElements)
            recorded.data = buffer_bytes(recorded.p[3], recorded.p[1] * 2);
        batch.push_back(std::move(recorded));
    }
    return batch;
}

std::vector<RecordedBatch> run_as_legacy_thread(const std::function<void()>& fn) {
    std::vector<RecordedBatch> batches;
    bool done = false;
    std::thread legacy([&] {
        qtvscreen::qtvsem.wait();
        fn();
        done = true;
        qtvscreen::mainsem.post();
    });
    while (!done) {
        qtvscreen::handlerrunning = true;
        qtvscreen::qtvsem.post();
        qtvscreen::mainsem.wait();
        qtvscreen::handlerrunning = false;
        if (done && qtvscreen::commandqueue.empty()) break;
        batches.push_back(record_queue());
        qtvscreen::execute_commandqueue();
    }
    legacy.join();
    return batches;
}

LegacyHost::LegacyHost(uint32_t start_ms, std::string config) : clock(start_ms) {
    folder.write("init/config", config);
}

LegacyHost::~LegacyHost() { terminate(); }

int LegacyHost::init() {
    qtv_bridge_reset();
    sdl_width = window_width;
    sdl_height = window_height;
    qtv_running = true;
    const int status = QTV_gameInit();
    thread_done_ = false;
    thread_ = std::thread([this] {
        qtvscreen::qtvsem.wait();
        QTV_gameUpdate();
        qtv_running = false;
        thread_done_ = true;
        qtvscreen::mainsem.post();
    });
    return status;
}

bool LegacyHost::cycle() {
    qtvscreen::handlerrunning = true;
    qtvscreen::qtvsem.post();
    qtvscreen::mainsem.wait();
    qtvscreen::handlerrunning = false;
    if (recording) batches.push_back(record_queue());
    return qtvscreen::execute_commandqueue();
}

bool LegacyHost::frame(uint32_t advance_ms) {
    if (!thread_.joinable() || thread_done_ || qtv_finished) return false;
    clock.advance(advance_ms);
    QTV_GlSetDefaults();
    while (!qtv_finished && !thread_done_)
        if (cycle()) break;
    ++frames_;
    return !qtv_finished && !thread_done_;
}

bool LegacyHost::frames_until(const std::function<bool()>& done, int max_frames, uint32_t advance_ms) {
    for (int i = 0; i < max_frames; ++i) {
        if (!frame(advance_ms)) return done();
        if (done()) return true;
    }
    return false;
}

int LegacyHost::terminate() {
    if (terminated_) return 0;
    terminated_ = true;
    if (thread_.joinable()) {
        qtv_running = false;
        while (!qtv_finished && !thread_done_) cycle();
        // Let the legacy thread return from the exit command's flush; it posts once more as it ends, which the
        // game screen leaves unconsumed. A host may be followed by another one in the same process, so take it.
        if (!thread_done_) qtvscreen::qtvsem.post();
        thread_.join();
        qtvscreen::mainsem.wait();
        qtvscreen::handlerrunning = false;
    }
    qtvscreen::commandqueue.clear();
    return QTV_gameTerminate();
}

} // namespace testsupport
