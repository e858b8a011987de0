// The game screen that hosts the legacy game: the command queue it executes and the two semaphores of the
// lock-step hand-over between the main thread and the legacy thread. The screen itself (frame loop, renderer
// objects, the legacy thread) lands with the game-screen work on top of the screen base class; the static
// members below are its final ones.
#pragma once

#include "kxlib/ThreadSystem/kxthread.h"
#include "sources_new/qtv_bridge.h"

#include <vector>

class qtvscreen {
public:
    // The commands of the current batch, in push order.
    static std::vector<qtv_command_t> commandqueue;
    // Set while the main thread waits in the lock-step loop for the legacy thread.
    static bool handlerrunning;
    // Posted when the main thread may go on.
    static kxthread::semaphore_t mainsem;
    // Posted when the legacy thread may go on.
    static kxthread::semaphore_t qtvsem;

    // Runs every record's handler, first pushed first; empties the queue and the byte buffer. True when the queue
    // was not empty and its last record is the buffer swap, that is when the batch ends a legacy frame.
    static bool execute_commandqueue();
};

// The exit command has run.
extern bool qtv_finished;
