#include "kxlib/ThreadSystem/kxthread.h"

#include "kxlib/stdh/clock.h"
#include "kxlib/stdh/stdh.h"

#include <SDL_thread.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace kxthread {

std::vector<periodic_function_thread_t> m_threads;
semaphored_queue_t<job_t> m_queue;
std::atomic<uint64_t> m_busy{0};

std::chrono::nanoseconds time_now() {
    // kxclock counts 32-bit milliseconds; adding up the wrapped differences keeps this monotonic past 49 days.
    static std::mutex mutex;
    static bool started = false;
    static uint32_t last = 0;
    static uint64_t total = 0;
    std::lock_guard<std::mutex> lock(mutex);
    const uint32_t now = kxclock::ticks();
    if (!started) {
        started = true;
        total = now;
    } else {
        total += uint32_t(now - last);
    }
    last = now;
    return std::chrono::milliseconds(total);
}

// ---- periodic threads

periodic_function_thread_t::periodic_function_thread_t() : m_mutex(std::make_unique<std::mutex>()) {}

periodic_function_thread_t::~periodic_function_thread_t() { stop(); }

periodic_function_thread_t::periodic_function_thread_t(periodic_function_thread_t&& o) noexcept
    : m_running(o.m_running.load()), m_alive(o.m_alive.load()), m_last_duration(o.m_last_duration.load()),
      m_ticks(o.m_ticks.load()), m_overruns(o.m_overruns.load()), m_thread(std::move(o.m_thread)),
      m_mutex(std::move(o.m_mutex)) {}

periodic_function_thread_t& periodic_function_thread_t::operator=(periodic_function_thread_t&& o) noexcept {
    if (this != &o) {
        stop();
        m_running = o.m_running.load();
        m_alive = o.m_alive.load();
        m_last_duration = o.m_last_duration.load();
        m_ticks = o.m_ticks.load();
        m_overruns = o.m_overruns.load();
        m_thread = std::move(o.m_thread);
        m_mutex = std::move(o.m_mutex);
    }
    return *this;
}

void periodic_function_thread_t::start(std::function<void()> init, tick_function tick, std::function<void()> exit,
                                       std::chrono::nanoseconds period) {
    stop();
    if (!m_mutex)
        m_mutex = std::make_unique<std::mutex>(); // a moved-from object can be started again
    m_alive = true;
    m_running = true;
    m_ticks = 0;
    m_overruns = 0;
    m_thread = std::thread(&periodic_function_thread_t::run, this, std::move(init), std::move(tick), std::move(exit),
                           period, get_actual_memory_context());
}

void periodic_function_thread_t::start(tick_function tick, std::chrono::nanoseconds period) {
    start(nullptr, std::move(tick), nullptr, period);
}

void periodic_function_thread_t::stop() {
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

bool periodic_function_thread_t::is_current_thread() const { return m_thread.get_id() == std::this_thread::get_id(); }

void periodic_function_thread_t::release() {
    m_running = false;
    if (m_thread.joinable())
        m_thread.detach();
    // The thread may hold its lock; the lock outlives the object.
    (void)m_mutex.release();
}

void periodic_function_thread_t::run(std::function<void()> init, tick_function tick, std::function<void()> exit,
                                     std::chrono::nanoseconds period, memory_context_t* context) {
    create_memory_context_stack(context);
    if (init)
        init();
    const std::chrono::nanoseconds start = time_now();
    std::chrono::nanoseconds next = start;
    while (m_running.load()) {
        std::unique_lock<std::mutex> lock(*m_mutex);
        ++m_ticks;
        if (!tick(next - start)) {
            m_running = false;
            break;
        }
        if (!m_running.load())
            break;
        const std::chrono::nanoseconds now = time_now();
        const std::chrono::nanoseconds duration = now - next;
        m_last_duration = duration.count();
        if (duration < period) {
            next += period;
            lock.unlock();
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
            if (wait > 0)
                kxclock::delay(uint32_t(std::min<int64_t>(wait, UINT32_MAX)));
        } else {
            next = now;
            ++m_overruns;
        }
    }
    if (exit)
        exit();
    // SDL keeps a thread's error text until the thread cleans up; it never does so for threads it did not make.
    SDL_TLSCleanup();
    m_alive = false;
    destroy_memory_context_stack();
}

// ---- semaphore

void semaphore_t::post(uint64_t n) {
    // Waking under the lock: a waiter that passes may destroy the semaphore as soon as it can take the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_count += n;
    for (uint64_t i = 0; i < n; ++i)
        m_cv.notify_one();
}

void semaphore_t::wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_count != 0; });
    --m_count;
}

// ---- pool

namespace {

void run_job(job_t& job) {
    push_memory_context(job.second);
    job.first();
    pop_memory_context();
}

bool worker_tick(std::chrono::nanoseconds) {
    std::pair<job_t, bool> job = m_queue.pop_front(true);
    if (!job.second)
        return false; // closed and empty
    ++m_busy;
    run_job(job.first);
    --m_busy;
    return true;
}

// Ends the pool on every way out of the process, exit() from a library included: the static queue's destructor
// would otherwise wait for ever for the workers still blocked on it. Registered after the queue was built, so it
// runs before the queue goes away.
void stop_pool_at_exit() {
    m_queue.flush();
    for (periodic_function_thread_t& t : m_threads) {
        // A job that calls exit() runs on a worker, which cannot wait for itself; it never returns to its loop.
        if (t.is_current_thread())
            t.release();
        else
            t.stop();
    }
    m_threads.clear();
    while (m_queue.pop_front(false).second) {
    }
}

} // namespace

size_t worker_count_for(unsigned hardware_threads, size_t min, size_t max) {
    return size_t(std::clamp(int(hardware_threads) - 1, int(min), int(max)));
}

void initialise(size_t min, size_t max) {
    if (!m_threads.empty())
        return; // already running: resizing would move threads that are using their objects
    static const bool exit_handler = std::atexit(stop_pool_at_exit) == 0;
    (void)exit_handler;
    m_busy = 0;
    m_queue.reopen();
    const size_t count = worker_count_for(std::thread::hardware_concurrency(), min, max);
    m_threads.resize(count); // sized before any starts: the threads keep their object's address
    for (periodic_function_thread_t& t : m_threads)
        t.start(worker_tick, std::chrono::nanoseconds(0));
}

void terminate() {
    m_queue.flush();
    for (periodic_function_thread_t& t : m_threads)
        t.stop();
    m_threads.clear();
    // Jobs left over would never run, and a future_wrapper waiting on one would block for ever: discard them,
    // which breaks their promises.
    while (m_queue.pop_front(false).second) {
    }
}

uint64_t push(std::function<void()> job) { return m_queue.push_back(job_t(std::move(job), get_actual_memory_context())); }

template <typename T> future_wrapper<T> push(std::function<T()> job) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    const uint64_t id = push([promise, job = std::move(job)] { promise->set_value(job()); });
    return future_wrapper<T>(std::move(future), id);
}
template future_wrapper<int> push<int>(std::function<int()> job);

bool cancel_id(uint64_t id) { return m_queue.erase(id); }

void cancel_ids(const std::vector<uint64_t>& ids) { m_queue.erase(ids); }

void yield() {
    for (;;) {
        std::pair<job_t, bool> job = m_queue.pop_front(false);
        if (!job.second)
            return;
        run_job(job.first);
    }
}

void fork_and_join(std::function<void(size_t first, size_t count)> fn, size_t n) {
    if (n == 0)
        return;
    const size_t parts = std::min<size_t>(m_threads.size() + 1 - m_busy.load(), n);
    const size_t chunk = n / parts;
    std::vector<future_wrapper<int>> waits;
    waits.reserve(parts - 1);
    for (size_t i = 0; i + 1 < parts; ++i)
        waits.push_back(push<int>([fn, first = chunk * i, chunk]() -> int {
            fn(first, chunk);
            return 0;
        }));
    const size_t last = chunk * (parts - 1);
    fn(last, n - last);
    waits.clear(); // each wrapper waits for its job
}

size_t get_worker_count() { return m_threads.size(); }

} // namespace kxthread
