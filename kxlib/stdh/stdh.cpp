#include "kxlib/stdh/stdh.h"

#include "kxlib/String/string_hash.h"
#include "kxlib/ThreadSystem/kxthread.h"
#include "kxlib/kxres/kxres.h"

#include <SDL_net.h>

#include <atomic>
#include <climits>
#include <thread>

namespace {
// Atomic because any thread may ask is_main_thread; the id is written before the flag is raised.
std::atomic<bool> kxmain_initialised{false};
std::thread::id main_thread_id;
memory_context_t global_memory_context(nullptr);
} // namespace

int kxmain_initialise(bool) {
    main_thread_id = std::this_thread::get_id();
    SDLNet_Init(); // a failure shows later as failing socket operations
    kxmain_initialised = true;
    create_memory_context_stack(&global_memory_context);
    string_hash_t::initialise();
    kxres::initialise();
    kxthread::initialise(1, INT_MAX);
    return 0;
}

int kxmain_terminate() {
    // Workers stop first, so none runs while resources and name texts go away.
    kxthread::terminate();
    kxres::terminate();
    string_hash_t::terminate();
    destroy_memory_context_stack();
    kxmain_initialised = false;
    SDLNet_Quit();
    return 0;
}

bool is_main_thread() { return !kxmain_initialised || std::this_thread::get_id() == main_thread_id; }

void create_memory_context_stack(memory_context_t*) {}
void destroy_memory_context_stack() {}
void push_memory_context(memory_context_t*) {}
void pop_memory_context() {}
memory_context_t* get_global_memory_context() { return nullptr; }
memory_context_t* get_actual_memory_context() { return nullptr; }
