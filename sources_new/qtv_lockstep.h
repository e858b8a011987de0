// The hand-over between the main thread and the legacy thread: the legacy thread's life, the main thread's
// cycles that resume it and execute what it queued, the idle loop in which both run, and the requests the legacy
// thread leaves for the main thread. One implementation, used by the game screen and by headless hosts.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// Both threads run; batches are not handed over. Set and cleared by the legacy thread, read by both.
extern std::atomic<bool> qtv_idle_mode;
// The legacy thread is held while a continuous-play cut-scene runs.
extern int32_t qtv_suspended;

namespace qtv_lockstep {

// Starts the legacy thread. It waits for its first turn, runs body, clears qtv_running and hands over once more.
void start(std::function<void()> body);
// The legacy thread was started and not yet joined.
bool started();
// The caller is the legacy thread.
bool on_legacy_thread();
// The body has returned.
bool ended();

// One cycle of the main thread: resumes the legacy thread (not in idle mode) until it flushes or ends, then
// executes the queue. True when the batch ended the legacy frame (its last record is the swap) or in idle mode.
bool cycle();
// The main thread's half of a frame: cycles until a batch ends the frame (with final: until the exit command ran),
// while the legacy thread lives, qtv_suspended is 0 (ignored with final) and the exit command has not run.
// before_cycle runs ahead of each cycle, told whether it is the first. Answers the number of cycles.
int run(bool final, const std::function<void(bool first)>& before_cycle = {});
// Ends the legacy game: clears qtv_running, runs the batches up to the exit command, lets the thread return and
// joins it. Nothing when no thread was started.
void finish(const std::function<void(bool first)>& before_cycle = {});

// How many of the two threads run at this moment (1 in strict alternation; 2 only in idle mode). Every hand-over
// checks it through SDL's assertion handler.
int running_threads();
// The legacy side of a hand-over, called by the bridge's flush: wakes the main thread and waits for its turn.
void legacy_hand_over();
// The legacy side's wait for its next turn without waking the main thread (the end of the idle loop).
void legacy_wait_for_turn();

// Leaves a request for the main thread, which runs it at its next cycle. Any thread.
void post_to_main(std::function<void()> request);
// Runs the requests left so far, in order. Main thread.
void run_posted();

// Back to the program-start state (no thread, no requests, the main thread running), for tests. Only when no
// legacy thread is alive.
void reset();

} // namespace qtv_lockstep

// Called by the relay client on the legacy thread around its blocking connect: both threads run meanwhile and the
// "connecting" screen shows.
void qtv_start_idle_loop();
void qtv_stop_idle_loop();
