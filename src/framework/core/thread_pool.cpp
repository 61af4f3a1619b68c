#include "framework/core/thread_pool.h"

#include "framework/core/logger.h"
#include "framework/platform/crash_reporter.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>
#include <utility>

ThreadPool g_threadPool;

namespace {

/// Shared with workers that may come too late; they then find no slice and never touch the caller's work.
struct SlicedWork {
    SlicedWork(int sliceCount, const std::function<void(int)>& slice) : count(sliceCount), work(slice), done(sliceCount)
    {
    }

    void takeSlices()
    {
        for (int slice = next++; slice < count; slice = next++) {
            try {
                work(slice);
            } catch (...) {
                if (!failed.exchange(true))
                    failure = std::current_exception();
            }
            done.count_down();
        }
    }

    const int count;
    const std::function<void(int)>& work;
    std::atomic<int> next = 0;
    std::latch done;
    std::atomic<bool> failed = false;
    std::exception_ptr failure;
};

} // namespace

struct ThreadPool::State {
    std::mutex mutex;
    std::condition_variable idle;
    size_t unfinished = 0;
    /// Last, so that the workers are joined before the rest goes.
    std::unique_ptr<boost::asio::thread_pool> workers;

    void run(std::function<void()>& task)
    {
        crash_reporter::prepareThread();
        try {
            task();
        } catch (const std::exception& failure) {
            g_logger.error("Background task failed: {}", failure.what());
        }
        // A task is not over until what it captured is gone.
        task = nullptr;

        const std::lock_guard lock(mutex);
        if (--unfinished == 0)
            idle.notify_all();
    }
};

ThreadPool::ThreadPool() : m_state(std::make_unique<State>()) {}
ThreadPool::~ThreadPool() = default;

int ThreadPool::workerCountFor(unsigned hardwareThreads)
{
    return static_cast<int>(std::clamp(hardwareThreads, 3U, 13U)) - 1;
}

int ThreadPool::getWorkerCount() const
{
    static const int count = workerCountFor(std::thread::hardware_concurrency());
    return count;
}

void ThreadPool::detach(std::function<void()> task)
{
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->workers)
        m_state->workers = std::make_unique<boost::asio::thread_pool>(getWorkerCount());
    boost::asio::post(*m_state->workers,
                      [state = m_state.get(), task = std::move(task)]() mutable { state->run(task); });
    ++m_state->unfinished;
}

void ThreadPool::runSlices(int count, const std::function<void(int)>& work)
{
    const auto sliced = std::make_shared<SlicedWork>(std::max(count, 0), work);
    for (int helper = 1; helper < std::min(count, getWorkerCount()); ++helper)
        detach([sliced] { sliced->takeSlices(); });
    sliced->takeSlices();
    sliced->done.wait();
    if (sliced->failure)
        std::rethrow_exception(std::exchange(sliced->failure, nullptr));
}

void ThreadPool::wait()
{
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [this] { return m_state->unfinished == 0; });
}

void ThreadPool::terminate()
{
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [this] { return m_state->unfinished == 0; });
    const auto workers = std::move(m_state->workers);
    lock.unlock();
    if (workers)
        workers->join();
}
