/*
 * Checks how ThreadPool chooses its worker count, hands back results and exceptions, runs slices
 * and shuts down.
 */
#include "framework/core/thread_pool.h"

#include "support/core/log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

TEST(ThreadPoolTest, LeavesOneHardwareThreadFreeWithinBounds)
{
    // The count is the hardware threads less one, kept between 2 and 12. Zero is what the standard
    // library reports when the number is unknown.
    for (const auto& [hardware, workers] : {std::pair{0U, 2}, {1U, 2}, {4U, 3}, {13U, 12}, {32U, 12}})
        EXPECT_EQ(ThreadPool::workerCountFor(hardware), workers) << hardware;
}

TEST(ThreadPoolTest, ResultsAndFailuresReachTheCallerOrTheLog)
{
    const LogCapture log;
    ThreadPool pool;
    EXPECT_EQ(pool.submit([moveOnly = std::make_unique<int>(7)] { return *moveOnly; }).get(), 7);
    EXPECT_THROW(pool.submit([] { throw std::range_error("awaited"); }).get(), std::range_error);
    // With no future to carry the exception, it ends up in the log. The wait makes sure it is
    // there before the log is read.
    pool.detach([] { throw std::range_error("detached"); });
    pool.wait();
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Background task failed: detached"});
}

TEST(ThreadPoolTest, EverySliceRunsOnceEvenWhenOneFails)
{
    ThreadPool pool;
    std::vector<int> runs(50);
    const auto work = [&](int slice) {
        // Each slice has its own element, so no lock is needed.
        ++runs.at(static_cast<size_t>(slice));
        if (slice == 3)
            throw std::range_error("slice");
    };
    EXPECT_THROW(pool.runSlices(50, work), std::range_error);
    EXPECT_EQ(runs, std::vector<int>(50, 1));
    // runs and work are destroyed before the pool, so the pool has to come to rest first.
    pool.wait();
}

TEST(ThreadPoolTest, TerminateWaitsForTasksThatTasksAdd)
{
    ThreadPool pool;
    const auto done = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 100; ++i)
        pool.detach([&pool, done] { pool.detach([done] { ++*done; }); });
    pool.terminate();
    EXPECT_EQ(*done, 100);
    // A count of one shows that the tasks have been destroyed as well as run.
    EXPECT_EQ(done.use_count(), 1);
}

} // namespace
