// The library's threading: a worker pool fed by one job queue, periodic threads (the pool's workers are built
// from them), a waitable wrapper for job results and a counting semaphore. Time runs on the kxclock seam.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class memory_context_t;

namespace kxthread {

// The current moment of the monotonic clock (kxclock's milliseconds, widened so they never wrap).
std::chrono::nanoseconds time_now();

// A blocking FIFO whose entries carry ids; the first entry gets 1 and ids are never reused.
template <typename T> class semaphored_queue_t {
public:
    uint64_t push_back(T item) {
        // Signalled under the lock: the waiter that takes the entry then comes after the signal, so a job that
        // ends the process (exit() destroys the queue on its worker) never races the signal.
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint64_t id = ++m_last_id;
        m_entries.emplace_back(id, std::move(item));
        m_cv.notify_one();
        return id;
    }

    // With wait, blocks until the queue is closed or not empty. A closed queue still hands out what it holds.
    std::pair<T, bool> pop_front(bool wait) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (wait)
            m_cv.wait(lock, [this] { return m_closed || !m_entries.empty(); });
        if (m_entries.empty())
            return {T(), false};
        std::pair<T, bool> result(std::move(m_entries.front().second), true);
        m_entries.pop_front();
        return result;
    }

    bool erase(uint64_t id) {
        std::list<std::pair<uint64_t, T>> removed; // destroyed after unlocking
        std::lock_guard<std::mutex> lock(m_mutex);
        return take(id, removed);
    }

    void erase(const std::vector<uint64_t>& ids) {
        std::list<std::pair<uint64_t, T>> removed;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (uint64_t id : ids)
            take(id, removed);
    }

    // Closes the queue: every waiter wakes and pop_front never waits again.
    void flush() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_cv.notify_all();
    }

    // Opens the queue again for a pool started afresh; ids restart from 1 unless entries still hold ids.
    void reopen() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = false;
        if (m_entries.empty())
            m_last_id = 0;
    }

private:
    bool take(uint64_t id, std::list<std::pair<uint64_t, T>>& removed) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->first == id) {
                removed.splice(removed.end(), m_entries, it);
                return true;
            }
        return false;
    }

    std::list<std::pair<uint64_t, T>> m_entries;
    uint64_t m_last_id = 0;
    bool m_closed = false;
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

// Waits for a queued job's result; destroying it waits too. A cancelled or discarded job breaks the promise,
// which also ends the wait.
template <typename T> class future_wrapper {
public:
    future_wrapper() = default;
    future_wrapper(std::future<T> future, uint64_t id) : m_future(std::move(future)), m_id(id) {}
    future_wrapper(future_wrapper&& o) noexcept : m_future(std::move(o.m_future)), m_id(std::exchange(o.m_id, 0)) {}
    future_wrapper& operator=(future_wrapper&& o) noexcept {
        if (this != &o) {
            wait();
            m_future = std::move(o.m_future);
            m_id = std::exchange(o.m_id, 0);
        }
        return *this;
    }
    future_wrapper(const future_wrapper&) = delete;
    future_wrapper& operator=(const future_wrapper&) = delete;
    ~future_wrapper() { wait(); }

    void wait() {
        m_id = 0;
        if (m_future.valid())
            m_future.wait();
    }
    bool valid() const { return m_future.valid(); }
    // The job id, for cancel_id; 0 once wait has been called.
    uint64_t get_id() const { return m_id; }

private:
    std::future<T> m_future;
    uint64_t m_id = 0;
};

// A thread that calls tick once per period until stopped or until a tick returns false. A tick that ends after
// the next scheduled moment counts as an overrun and the schedule restarts from the moment it ended.
class periodic_function_thread_t {
public:
    using tick_function = std::function<bool(std::chrono::nanoseconds)>;

    periodic_function_thread_t();
    ~periodic_function_thread_t();
    // Only while the thread is not running.
    periodic_function_thread_t(periodic_function_thread_t&& o) noexcept;
    periodic_function_thread_t& operator=(periodic_function_thread_t&& o) noexcept;
    periodic_function_thread_t(const periodic_function_thread_t&) = delete;
    periodic_function_thread_t& operator=(const periodic_function_thread_t&) = delete;

    // tick receives the scheduled time since the start, not the measured one.
    void start(std::function<void()> init, tick_function tick, std::function<void()> exit,
               std::chrono::nanoseconds period);
    void start(tick_function tick, std::chrono::nanoseconds period);
    // Never from the periodic thread itself: a tick ends its own thread by returning false.
    void stop();
    // True on the periodic thread itself.
    bool is_current_thread() const;
    // Asks the thread to end without waiting for it. Only for a thread that never comes back to its loop (one
    // inside exit()); any other would go on using the object.
    void release();

    bool is_running() const { return m_running.load(); }
    bool is_alive() const { return m_alive.load(); }
    uint64_t get_ticks() const { return m_ticks.load(); }
    uint64_t get_overruns() const { return m_overruns.load(); }
    std::chrono::nanoseconds get_last_duration() const { return std::chrono::nanoseconds(m_last_duration.load()); }

private:
    void run(std::function<void()> init, tick_function tick, std::function<void()> exit,
             std::chrono::nanoseconds period, memory_context_t* context);

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_alive{false};
    std::atomic<int64_t> m_last_duration{0};
    std::atomic<uint64_t> m_ticks{0};
    std::atomic<uint64_t> m_overruns{0};
    std::thread m_thread;
    // On the heap so that the object can move; held by the thread while a tick runs.
    std::unique_ptr<std::mutex> m_mutex;
};

// A counting semaphore of a count, a mutex and a condition variable. A waiter sleeps at once: the standard counting
// semaphore spins by giving its core away first, and on a loaded machine each of those turns waits out another
// program's time slice, which made the main and legacy threads' hand-over, twice a frame, cost milliseconds.
class semaphore_t {
public:
    explicit semaphore_t(uint64_t initial = 0) : m_count(initial) {}
    void post(uint64_t n = 1);
    void wait();

private:
    uint64_t m_count;
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

using job_t = std::pair<std::function<void()>, memory_context_t*>;

// Pool state.
extern std::vector<periodic_function_thread_t> m_threads;
extern semaphored_queue_t<job_t> m_queue;
extern std::atomic<uint64_t> m_busy;

// clamp(hardware threads - 1, min, max) in signed 32-bit: a count reported as 0 gives min.
size_t worker_count_for(unsigned hardware_threads, size_t min, size_t max);

void initialise(size_t min, size_t max);
// Stops the workers; jobs still queued afterwards are discarded, so their futures stop waiting.
void terminate();
uint64_t push(std::function<void()> job);
template <typename T> future_wrapper<T> push(std::function<T()> job);
extern template future_wrapper<int> push<int>(std::function<int()> job);
bool cancel_id(uint64_t id);
void cancel_ids(const std::vector<uint64_t>& ids);
// Runs queued jobs on the calling thread until the queue is empty.
void yield();
// Splits [0, n) over the idle workers and the caller, the caller taking the last part with the remainder.
void fork_and_join(std::function<void(size_t first, size_t count)> fn, size_t n);
size_t get_worker_count();

} // namespace kxthread
