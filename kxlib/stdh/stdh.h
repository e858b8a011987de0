// Library start-up and shut-down, the main-thread record and the memory-context hooks.
// The hooks carry no behaviour; the registry and the worker pool are written against them.
#pragma once

class memory_context_t {
public:
    explicit memory_context_t(memory_context_t* parent = nullptr) { (void)parent; }
};

// Starts the library on the calling thread, which becomes the main thread. The switch is not used.
int kxmain_initialise(bool logging);
// Stops the library in reverse order; the worker pool stops first.
int kxmain_terminate();

// True when the library is not started, otherwise true only on the thread that started it.
bool is_main_thread();

void create_memory_context_stack(memory_context_t* root);
void destroy_memory_context_stack();
void push_memory_context(memory_context_t* context);
void pop_memory_context();
memory_context_t* get_global_memory_context();
memory_context_t* get_actual_memory_context();
