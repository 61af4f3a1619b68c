#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

/// The workers that the whole program shares. They start with the first task, and tasks start in the order in which
/// they were given. Any thread may hand in tasks. The logic loop occupies one worker for the whole run, so a task must
/// never wait for another task.
class ThreadPool {
public:
    ThreadPool();
    ~ThreadPool();

    /// The hardware threads less one, within 2 to 12.
    static int workerCountFor(unsigned hardwareThreads);
    int getWorkerCount() const;

    /// Runs a task that nobody waits for. An exception that leaves it is logged.
    void detach(std::function<void()> task);

    /// The future gives the task's result or rethrows its exception; dropping it does not block.
    template<typename Task>
    auto submit(Task task) -> std::future<std::invoke_result_t<Task&>>
    {
        using Result = std::invoke_result_t<Task&>;
        auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(task));
        auto future = packaged->get_future();
        detach([packaged = std::move(packaged)] { (*packaged)(); });
        return future;
    }

    /// Calls `work` with 0 to `count` - 1 and returns when all are done, rethrowing a failure. The caller takes the
    /// slices that no worker has begun, so it never waits behind other tasks, and a task may use this.
    void runSlices(int count, const std::function<void(int)>& work);

    /// Returns when no task is queued or running. Not for use from a task.
    void wait();
    /// Waits for all tasks and joins the workers.
    void terminate();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

extern ThreadPool g_threadPool;
