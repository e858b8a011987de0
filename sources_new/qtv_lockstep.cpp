// The lock-step hand-over between the main thread and the legacy thread; see the header.
#include "sources_new/qtv_lockstep.h"

#include "kxlib/Game/game.h"
#include "sources_new/qtvscreen.h"

#include <SDL_assert.h>
#include <SDL_thread.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

std::atomic<bool> qtv_idle_mode{false};
int32_t qtv_suspended = 0;

namespace qtv_lockstep {

namespace {

std::thread legacy_thread;
std::atomic<bool> body_ended{false};
// Threads running now: the main thread counts from the start.
std::atomic<int> running{1};

std::mutex posted_mutex;
std::vector<std::function<void()>> posted;

// A thread resumes: outside idle mode it must be the only one running.
void resumes() {
    const int now = running.fetch_add(1) + 1;
    SDL_assert_release(now == 1 || qtv_idle_mode.load());
}
void parks() { running.fetch_sub(1); }

// On a way out of the process other than the game's end (exit() from a library, or from the legacy game itself)
// the legacy thread is still alive, parked on its semaphore or calling exit: it is let go, for destroying a
// joinable thread would abort the process instead of ending it.
void release_at_exit() {
    if (legacy_thread.joinable()) legacy_thread.detach();
}

} // namespace

void start(std::function<void()> body) {
    static const bool exit_handler = std::atexit(release_at_exit) == 0;
    (void)exit_handler;
    body_ended = false;
    legacy_thread = std::thread([body = std::move(body)] {
        qtvscreen::qtvsem.wait();
        resumes();
        if (body) body();
        qtv_running = false;
        body_ended = true;
        // SDL keeps a thread's error text until the thread cleans up; it never does so for threads it did not make.
        SDL_TLSCleanup();
        parks();
        qtvscreen::mainsem.post();
    });
}

bool on_legacy_thread() { return legacy_thread.joinable() && std::this_thread::get_id() == legacy_thread.get_id(); }

bool started() { return legacy_thread.joinable(); }
bool ended() { return body_ended; }

bool cycle() {
    qtvscreen::handlerrunning = true;
    if (!qtv_idle_mode) {
        parks();
        qtvscreen::qtvsem.post();
        qtvscreen::mainsem.wait();
        resumes();
    }
    qtvscreen::handlerrunning = false;
    run_posted();
    const bool frame_end = qtvscreen::execute_commandqueue();
    return frame_end || qtv_idle_mode;
}

int run(bool final, const std::function<void(bool first)>& before_cycle) {
    int cycles = 0;
    bool frame_end = false;
    // A legacy thread that has ended (or was never started) would never hand over again.
    while (((!frame_end && qtv_suspended == 0) || final) && !qtv_finished && started() && !body_ended) {
        if (before_cycle) before_cycle(cycles == 0);
        frame_end = cycle();
        ++cycles;
    }
    return cycles;
}

void finish(const std::function<void(bool first)>& before_cycle) {
    if (!started()) return;
    qtv_running = false;
    run(true, before_cycle);
    if (body_ended) {
        // It ended inside a cycle, whose wait took its last hand-over.
        legacy_thread.join();
    } else {
        // Parked in the exit command's flush: let it return. As it ends it hands over once more; nobody waits for
        // that any more, so take it here and leave both semaphores at 0 for a later game screen.
        parks();
        qtvscreen::qtvsem.post();
        legacy_thread.join();
        qtvscreen::mainsem.wait();
        resumes();
    }
    qtvscreen::handlerrunning = false;
    run_posted();
}

int running_threads() { return running.load(); }

void legacy_hand_over() {
    parks();
    qtvscreen::mainsem.post();
    qtvscreen::qtvsem.wait();
    resumes();
}

void legacy_wait_for_turn() {
    parks();
    qtvscreen::qtvsem.wait();
    resumes();
}

void post_to_main(std::function<void()> request) {
    std::lock_guard<std::mutex> lock(posted_mutex);
    posted.push_back(std::move(request));
}

void run_posted() {
    std::vector<std::function<void()>> requests;
    {
        std::lock_guard<std::mutex> lock(posted_mutex);
        requests.swap(posted);
    }
    for (auto& request : requests) request();
}

void reset() {
    if (legacy_thread.joinable()) return;
    body_ended = false;
    running = 1;
    qtv_idle_mode = false;
    qtv_suspended = 0;
    std::lock_guard<std::mutex> lock(posted_mutex);
    posted.clear();
}

} // namespace qtv_lockstep

void qtv_start_idle_loop() {
    // Whatever was queued runs first; then the main thread goes on by itself while this thread connects.
    qtv_flushcommands();
    qtv_idle_mode = true;
    // The screen registry belongs to the main thread, which renders on its own from the post below.
    qtv_lockstep::post_to_main([] { game::activateScreen(string_hash_t("connecting"), 0); });
    qtvscreen::mainsem.post();
}

void qtv_stop_idle_loop() {
    qtv_lockstep::post_to_main([] { game::deactivateScreen(string_hash_t("connecting"), 350); });
    // Cleared before the wait, so the main thread's next cycle resumes this one and strict alternation goes on.
    qtv_idle_mode = false;
    qtv_lockstep::legacy_wait_for_turn();
}
