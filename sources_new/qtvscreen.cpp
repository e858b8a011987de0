// The game screen's share of the bridge: its command queue, the hand-over semaphores and the execution of a batch.
#include "sources_new/qtvscreen.h"

std::vector<qtv_command_t> qtvscreen::commandqueue;
bool qtvscreen::handlerrunning = false;
kxthread::semaphore_t qtvscreen::mainsem(0);
kxthread::semaphore_t qtvscreen::qtvsem(0);

bool qtv_running = false;
bool qtv_finished = false;

bool qtvscreen::execute_commandqueue() {
    for (qtv_command_t& command : commandqueue)
        if (command.handler) command.handler(command);
    const bool frame_end = !commandqueue.empty() && commandqueue.back().handler == command_SwapBuffers;
    commandqueue.clear();
    qtv_glbufferptr = 0;
    return frame_end;
}
