// The bridge command queue: pushing, flushing and the per-batch byte buffer.
#include "sources_new/qtv_bridge.h"

#include "sources_new/qtv_commands.h"
#include "sources_new/qtv_lockstep.h"
#include "sources_new/qtvscreen.h"

#include <SDL_log.h>

#include <cstring>
#include <new>

// Collects renderer commands and the bytes they refer to into one batch, then has it executed.
// Callers reserve buffer space, get an offset back and queue commands; a flush hands the turn to
// the main thread while the legacy side is running, or else executes the queue on the spot. The
// executors differ in which handlers they call. Queue and buffer belong together, so recording,
// replay and reset treat them as a pair.
qtv_byte_buffer_t qtv_glbuffer;
uint64_t qtv_glbufferptr = 0;

void qtv_pushcommand(const qtv_command_t& command) { qtvscreen::commandqueue.push_back(command); }

// The reference points into the queue itself: finish filling the record before queueing another,
// since growing the queue can move it.
qtv_command_t& qtv_newcommand(qtv_handler_t handler) { return qtvscreen::commandqueue.emplace_back(handler); }

void qtv_flushcommands() {
    if (qtvscreen::handlerrunning) {
        // The main thread is parked in its lock-step loop: let it run the batch and wait for our next turn.
        qtv_lockstep::legacy_hand_over();
    } else {
        qtvscreen::execute_commandqueue();
    }
}

void qtv_flushcommands_if_needed() {}

namespace {
// Where the last reservation started: the one qtv_allocgl_trim may shorten.
uint64_t last_reservation = qtv_glbuffer_invalid;
} // namespace

// Reserves n bytes and returns their offset rather than an address, since growth can move the
// buffer. Sizes round up to four: at offset 8, n = 5 moves the fill mark to 16, where the next
// reservation starts.
uint64_t qtv_allocgl(uint64_t n) {
    const uint64_t offset = qtv_glbufferptr;
    // offset never exceeds the limit (plus rounding), so neither sum below can wrap.
    if (n > qtv_glbuffer_max_size || offset + n > qtv_glbuffer_max_size) {
        SDL_Log("qtv_allocgl: %llu bytes do not fit the batch buffer", static_cast<unsigned long long>(n));
        return qtv_glbuffer_invalid;
    }
    const uint64_t end = offset + ((n + 3) & ~uint64_t(3));
    size_t size = qtv_glbuffer.size();
    if (size < end) {
        // An unsized buffer starts at the working size; doubling 0 would never reach the offset.
        if (size == 0) size = qtv_glbuffer_initial_size;
        while (size < end) size *= 2;
        try {
            qtv_glbuffer.resize(size);
        } catch (const std::bad_alloc&) {
            SDL_Log("qtv_allocgl: the batch buffer cannot grow to %llu bytes", static_cast<unsigned long long>(size));
            return qtv_glbuffer_invalid;
        }
    }
    // Reached only once the space is there, so a failed reservation leaves the fill mark and the
    // last reservation as they were.
    qtv_glbufferptr = end;
    last_reservation = offset;
    return offset;
}

uint64_t qtv_allocgl_copy(uint64_t n, const void* source) {
    const uint64_t offset = qtv_allocgl(n);
    if (n && source && offset != qtv_glbuffer_invalid) std::memcpy(qtv_glbuffer.data() + offset, source, n);
    return offset;
}

// Gives back the unused tail of the latest reservation: 100 bytes at offset 16, trimmed to 10,
// move the fill mark from 116 to 28. Any other offset, or an n beyond the reserved space, changes
// nothing.
void qtv_allocgl_trim(uint64_t offset, uint64_t n) {
    // After a hand-over the batch starts again below the last reservation, and the first check fails.
    if (offset != last_reservation || offset > qtv_glbufferptr || n > qtv_glbufferptr - offset) return;
    qtv_glbufferptr = offset + ((n + 3) & ~uint64_t(3));
}

// The terminator is searched for within the buffer's bounds, so text without one gives null
// instead of a read past the end.
const char* qtv_glbuffer_text(uint64_t offset) {
    if (offset >= qtv_glbuffer.size()) return nullptr;
    const uint8_t* text = qtv_glbuffer.data() + offset;
    return std::memchr(text, 0, qtv_glbuffer.size() - offset) ? reinterpret_cast<const char*>(text) : nullptr;
}

void command_SwapBuffers(qtv_command_t&) {}

qtv_gl_executor_t qtv_gl_executor;
qtv_headless_executor_t qtv_headless_executor;
void (*qtv_headless_picture_loader)(qtv_command_t& command) = nullptr;
qtv_executor_t* qtv_executor = &qtv_headless_executor;

// Null selects the headless executor, so the pointer set here is never null.
void qtv_set_executor(qtv_executor_t* executor) { qtv_executor = executor ? executor : &qtv_headless_executor; }

void qtv_gl_executor_t::execute(std::vector<qtv_command_t>& batch) {
    for (qtv_command_t& command : batch)
        if (command.handler) command.handler(command);
}

void qtv_headless_executor_t::execute(std::vector<qtv_command_t>& batch) {
    for (qtv_command_t& command : batch) {
        if (command.handler == command_glLoadTexture)
            (qtv_headless_picture_loader ? qtv_headless_picture_loader : qtv_headless_load_texture)(command);
        else if (command.handler && qtv_runs_headless(command.handler))
            command.handler(command);
    }
}

void qtv_recording_executor_t::execute(std::vector<qtv_command_t>& batch) {
    // Copied before the run, because handlers receive the commands by non-const reference and may
    // change them.
    if (keep) batches.push_back({batch, std::vector<uint8_t>(qtv_glbuffer.begin(), qtv_glbuffer.begin() +
                                                                                       long(qtv_glbufferptr))});
    qtv_headless_executor_t::execute(batch);
}

qtv_batch_t qtv_record_batch() {
    return {qtvscreen::commandqueue,
            std::vector<uint8_t>(qtv_glbuffer.begin(), qtv_glbuffer.begin() + long(qtv_glbufferptr))};
}

void qtv_replay_batch(const qtv_batch_t& batch) {
    qtvscreen::commandqueue.clear();
    // The copied bytes must land at offset 0 again, or the offsets held in the recorded commands
    // would point at other data.
    qtv_glbufferptr = 0;
    const uint64_t at = qtv_allocgl_copy(batch.bytes.size(), batch.bytes.data());
    if (at == qtv_glbuffer_invalid) return;
    qtvscreen::commandqueue.insert(qtvscreen::commandqueue.end(), batch.commands.begin(), batch.commands.end());
}

void qtv_initglbuffer() {
    qtv_glbuffer.assign(qtv_glbuffer_initial_size, 0);
    qtv_glbuffer.shrink_to_fit();
    qtv_glbufferptr = 0;
}

void qtv_bridge_reset() {
    qtvscreen::commandqueue.clear();
    qtvscreen::handlerrunning = false;
    qtv_initglbuffer();
    qtv_running = false;
    qtv_finished = false;
    qtv_commands_reset();
    qtv_lockstep::reset();
}
