// The bridge command queue: pushing, flushing and the per-batch byte buffer.
#include "sources_new/qtv_bridge.h"

#include "sources_new/qtvscreen.h"

#include <SDL_log.h>

#include <new>

std::vector<uint8_t> qtv_glbuffer;
uint64_t qtv_glbufferptr = 0;

void qtv_pushcommand(const qtv_command_t& command) { qtvscreen::commandqueue.push_back(command); }

void qtv_flushcommands() {
    if (qtvscreen::handlerrunning) {
        // The main thread is parked in its lock-step loop: let it run the batch and wait for our next turn.
        qtvscreen::mainsem.post();
        qtvscreen::qtvsem.wait();
    } else {
        qtvscreen::execute_commandqueue();
    }
}

void qtv_flushcommands_if_needed() {}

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
    qtv_glbufferptr = end;
    return offset;
}

uint64_t qtv_allocgl_copy(uint64_t n, const void* source) {
    const uint64_t offset = qtv_allocgl(n);
    if (n && source && offset != qtv_glbuffer_invalid) std::memcpy(qtv_glbuffer.data() + offset, source, n);
    return offset;
}

void command_SwapBuffers(qtv_command_t&) {}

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
}
