/*
 * Overflows the stack of the network thread in a child process and checks that the crash report
 * names the guilty function. Such a report needs a signal handler that runs on a stack of its own,
 * since the thread's is used up.
 */
#include "framework/net/io_context.h"
#include "framework/platform/crash_reporter.h"
#include "support/util/files.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

// Adding after the call, and passing the address of a local, keep each level's frame on the stack;
// as a plain tail call it could become a loop.
[[gnu::noinline]] int overflowStack(const volatile int* depth)
{
    const volatile int deeper = *depth + 1;
    return deeper < 0 ? 0 : overflowStack(&deeper) + deeper;
}

TEST(NetworkThread, StackOverflowOnItIsReported)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "under ThreadSanitizer a thread that overflows its stack dies before the report is written";
#endif
    const TempDir directory;
    // Runs in the child that EXPECT_EXIT forks, so the core limit, the working directory and the
    // handlers of the test process stay as they are.
    const auto crash = [&directory] {
        const rlimit noCoreFile{0, 0};
        setrlimit(RLIMIT_CORE, &noCoreFile);
        std::filesystem::current_path(directory.path());
        const auto print = [](std::string_view text) { fmt::print(stderr, "{}\n", text); };
        crash_reporter::install({"4.x", "cc", "x64", "Jan 1 2000", "Debug", "0.000", "dev"},
                                {print, print, [](std::string_view, std::string_view) {}});
        net::IoContext context;
        context.startThread();
        const volatile int depth = 0;
        context.post([&depth] { overflowStack(&depth); });
        // Keeps the process and depth alive while the other thread crashes. If it never does,
        // crash() returns and the test fails.
        std::this_thread::sleep_for(std::chrono::seconds(60));
    };
    EXPECT_EXIT(crash(), testing::KilledBySignal(SIGSEGV), "");
    EXPECT_THAT(directory.read("crashreport.log"), testing::HasSubstr("overflowStack"));
}

} // namespace
