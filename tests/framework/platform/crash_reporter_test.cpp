/*
 * Crashes a child process on purpose through EXPECT_EXIT and then inspects, in the parent, both
 * the child's stderr and the crashreport.log it left behind. The crash reporter is installed
 * inside the death statement, so its signal handlers and the core limit never reach the test
 * runner. The report goes to whatever directory is current at the moment of the crash, which is
 * why the order of install() and later directory changes matters. DeepDirectory also moves the
 * parent's own working directory.
 */
#include "framework/platform/crash_reporter.h"

#include "framework/core/thread_pool.h"
#include "support/util/files.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

// Writes to stderr because that is the only stream EXPECT_EXIT matches against.
void printLine(std::string_view text)
{
    fmt::print(stderr, "{}\n", text);
}

// The angle brackets set the box apart from printed lines, so a test can also assert that no box
// was shown.
void showBox(std::string_view caption, std::string_view text)
{
    fmt::print(stderr, "<{}> {}\n", caption, text);
}

// Not inlined, so that the function has a frame and a name of its own in the trace. The page is
// mapped but permits no access, so the store faults at a non-null address; volatile keeps the
// store from being dropped.
[[gnu::noinline]] void writeToForbiddenPage()
{
    *static_cast<volatile int*>(mmap(nullptr, 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) = 1;
}

volatile int callsReturned = 0;

/// Does something after the call, so that it stays a call and leaves its return address on the stack.
[[gnu::noinline]] void callThroughNullPointer()
{
    // The pointer itself is volatile, so the compiler cannot assume its value and has to emit a
    // real call to address zero.
    void (*volatile function)() = nullptr;
    function();
    callsReturned = callsReturned + 1;
}

// The addition after the recursive call and the address of a local passed down make each level
// keep its own frame. The stack runs out long before the negative branch could be taken.
[[gnu::noinline]] int overflowStack(const volatile int* depth)
{
    const volatile int deeper = *depth + 1;
    return deeper < 0 ? 0 : overflowStack(&deeper) + deeper;
}

/// A directory below another whose path has exactly `length` characters. Past the system's path limit no single
/// call takes that path, so it is made, entered and removed one level at a time.
class DeepDirectory {
public:
    // Leaves the process inside the deepest directory. With a base of 20 characters and a length
    // of 260, the first name gets 200 characters (path 221) and the second 38 (path 260). With 201
    // left, the name gets 199, so that a slash and one character still fit. The base must be
    // shorter than the length by at least two characters.
    DeepDirectory(std::string base, size_t length) : m_base(std::move(base)), m_path(m_base)
    {
        std::filesystem::current_path(m_base);
        while (m_path.size() < length) {
            const size_t left = length - m_path.size() - 1;
            // Each name within the limit of one, and none left with no room for a name of its own.
            const size_t size = std::min<size_t>(200, left) - (left > 200 && left - 200 == 1 ? 1 : 0);
            m_names.emplace_back(size, 'd');
            if (mkdir(m_names.back().c_str(), 0700) != 0 || chdir(m_names.back().c_str()) != 0)
                throw std::runtime_error("cannot make " + m_path);
            m_path += "/" + m_names.back();
        }
    }

    // Climbs from the deepest level, removing each directory from its parent by its short name,
    // and stops at the first failure. The report goes first, since rmdir only removes empty
    // directories.
    ~DeepDirectory()
    {
        if (!enter())
            return;
        unlink("crashreport.log");
        for (auto name = m_names.rbegin(); name != m_names.rend(); ++name) {
            if (chdir("..") != 0 || rmdir(name->c_str()) != 0)
                return;
        }
    }

    // A copy would remove the same directories a second time.
    DeepDirectory(const DeepDirectory&) = delete;
    DeepDirectory& operator=(const DeepDirectory&) = delete;

    const std::string& path() const { return m_path; }

    // Restarts from the base, which must be absolute because the working directory differs between
    // calls. On failure the process stays at the level it reached.
    bool enter() const
    {
        return chdir(m_base.c_str()) == 0 &&
               std::ranges::all_of(m_names, [](const std::string& name) { return chdir(name.c_str()) == 0; });
    }

    /// "" when it cannot be read.
    std::string read(const std::string& name) const
    {
        std::ostringstream bytes;
        // The file is opened by its bare name from within the directory, as its full path may be
        // too long to open. This moves the caller's working directory.
        if (enter())
            bytes << std::ifstream(name, std::ios::binary).rdbuf();
        return std::move(bytes).str();
    }

private:
    std::string m_base;
    std::string m_path;
    // Outermost first: enter() walks it forwards, the destructor backwards.
    std::vector<std::string> m_names;
};

class CrashReporterTest : public testing::Test {
protected:
    void install(crash_reporter::Hooks hooks = {printLine, printLine, showBox})
    {
        // The children really die of their signals, and would otherwise be able to leave core
        // files.
        const rlimit noCoreFile{0, 0};
        setrlimit(RLIMIT_CORE, &noCoreFile);
        std::filesystem::current_path(m_directory.path());
        crash_reporter::install({"4.x", "cc", "x64", "Jan 1 2000", "Debug", "0.000", "dev"}, std::move(hooks));
        crash_reporter::setApplicationName("Crash test");
    }

    std::string report() const { return m_directory.read("crashreport.log"); }

    TempDir m_directory;
};

TEST_F(CrashReporterTest, EachCrashAppendsAReportWithASymbolicTrace)
{
    // The comma operator joins setup and crash into one statement that runs in the child.
    EXPECT_EXIT((install(), writeToForbiddenPage()), KilledBySignal(SIGSEGV),
                "<Application crashed> The application has crashed.\n\n"
                "A crash report has been written to:\n/.*/crashreport.log");
    const std::string first = report();
    // The number after the exception is the signal in hexadecimal: 0x0000000B is 11, SIGSEGV, and
    // the abort below gives 6.
    EXPECT_THAT(first, ContainsRegex("^== application crashed\napp name: Crash test\napp version: 4.x\n"
                                     "build compiler: cc - x64\nbuild date: Jan 1 2000\nbuild type: Debug\n"
                                     "build revision: 0.000 \\(dev\\)\n"
                                     "crash date: [A-Z][a-z]{2} [0-9]{2} 2[0-9]{3} [0-9:]{8}\n"
                                     "exception: Access violation \\(0x0000000B\\)\n"
                                     "exception address: 0x[0-9A-F]{8,}\n  backtrace:\n    0: /"));
    EXPECT_THAT(first, ContainsRegex("    0: [^\n]*_tests\\([^\n]*writeToForbiddenPage[^\n]*\\+0x[0-9a-f]+\\) "
                                     "\\[0x[0-9A-F]{16}\\]\n    1: "));
    EXPECT_TRUE(first.ends_with("]\n\n"));

    EXPECT_EXIT((install(), std::abort()), KilledBySignal(SIGABRT), "Crash report saved to file /");
    // The second child writes to the same file, so finding the first report unchanged at its start
    // proves appending.
    EXPECT_TRUE(report().starts_with(first));
    EXPECT_THAT(report(), HasSubstr("exception: Unknown exception (0x00000006)"));
}

TEST_F(CrashReporterTest, TraceGoesFromTheFailedCallThroughItsCallersToTheEndOfTheStack)
{
    EXPECT_EXIT((install(), callThroughNullPointer()), KilledBySignal(SIGSEGV), "Crash report saved");
    // If the heading is missing, find returns npos and substr throws, which fails the test.
    const std::string trace = report().substr(report().find("  backtrace:\n"));
    // Address zero belongs to no module, hence "Unknown"; frame 1 comes from the return address
    // that the call pushed.
    EXPECT_THAT(trace, ContainsRegex("\n    0: Unknown \\[0x0000000000000000\\]\n"
                                     "    1: [^\n]*_tests\\([^\n]*callThroughNullPointer[^\n]*\\) [^\n]*\n"
                                     "    2: [^\n]*_tests\\([^\n]*CrashReporterTest"));
    EXPECT_THAT(trace, HasSubstr("(main+0x"));
    EXPECT_THAT(trace, testing::Not(HasSubstr("[0xFFFFFFFFFFFFFFFF]")));
    EXPECT_TRUE(trace.ends_with("]\n\n"));
}

TEST_F(CrashReporterTest, TraceOfAWorkerGoesFromTheFailedCallToTheStartOfItsThread)
{
    const auto crash = [this] {
        install();
        // Waiting keeps the child's main thread inside the statement until the worker's crash ends
        // the process.
        g_threadPool.submit(callThroughNullPointer).wait();
    };
    EXPECT_EXIT(crash(), KilledBySignal(SIGSEGV), "Crash report saved");
    const std::string trace = report().substr(report().find("  backtrace:\n"));
    EXPECT_THAT(trace, ContainsRegex("\n    0: Unknown \\[0x0000000000000000\\]\n"
                                     "    1: [^\n]*_tests\\([^\n]*callThroughNullPointer[^\n]*\\) [^\n]*\n"));
    EXPECT_THAT(trace, HasSubstr("ThreadPool"));
    // A worker has its own stack, so the test body that submitted the task must not show up in it.
    EXPECT_THAT(trace, testing::Not(HasSubstr("CrashReporterTest")));
    EXPECT_THAT(trace, testing::Not(HasSubstr("[0xFFFFFFFFFFFFFFFF]")));
    EXPECT_TRUE(trace.ends_with("]\n\n"));
}

TEST_F(CrashReporterTest, ReportsAStackOverflowOnAWorker)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "under ThreadSanitizer a worker that overflows its stack dies before the report is written";
#endif
    const auto crash = [this] {
        install();
        const volatile int depth = 0;
        // The depth is captured by reference and stays alive because wait() blocks this scope.
        g_threadPool.submit([&] { return overflowStack(&depth); }).wait();
    };
    EXPECT_EXIT(crash(), KilledBySignal(SIGSEGV), "");
    // The signal alone proves little: an overflow with no stack left for a handler also ends in
    // SIGSEGV, but without a report.
    EXPECT_THAT(report(), HasSubstr("overflowStack"));
}

TEST_F(CrashReporterTest, WritesItsReportInACurrentDirectoryOfAnyLength)
{
    // The limit of another system, one on which our own calls of the full path fail, and one past that limit.
    for (const size_t length : {260, 4090, PATH_MAX + 1000}) {
        // At 4090 the directory still fits Linux's limit of 4096, but the 16 characters of
        // "/crashreport.log" bring the path to 4106.
        const DeepDirectory directory(m_directory.path(), length);
        ASSERT_EQ(directory.path().size(), length);
        const std::string path = directory.path() + "/crashreport.log";
        // enter() has to follow install(), which changes to the temporary directory itself.
        EXPECT_EXIT((install(), directory.enter(), raise(SIGBUS)), KilledBySignal(SIGBUS),
                    testing::AllOf(HasSubstr("Crash report saved to file " + path + "\n"),
                                   HasSubstr("A crash report has been written to:\n" + path + "\n")))
            << length;
        EXPECT_THAT(directory.read("crashreport.log"), testing::StartsWith("== application crashed\n")) << length;
    }
}

TEST_F(CrashReporterTest, WritesNothingAndShowsNothingWithoutACurrentDirectory)
{
    const std::string removed = m_directory.makeDir("removed");
    const auto crash = [&] {
        install();
        // Linux lets a process remove its own current directory, after which asking for its path
        // fails.
        std::filesystem::current_path(removed);
        std::filesystem::remove(removed);
        raise(SIGSEGV);
    };
    EXPECT_EXIT(crash(), KilledBySignal(SIGSEGV),
                testing::AllOf(HasSubstr("exception: Access violation"),
                               HasSubstr("Failed to get current directory for crash report\n"),
                               testing::Not(HasSubstr("<Application crashed>"))));
    EXPECT_FALSE(m_directory.exists("crashreport.log"));
}

TEST_F(CrashReporterTest, SaysSoWhenTheFileCannotBeWritten)
{
    // A directory in the file's place makes opening it for writing fail even for root, which a
    // permission change would not.
    std::filesystem::create_directory(m_directory.path("crashreport.log"));
    EXPECT_EXIT((install(), raise(SIGFPE)), KilledBySignal(SIGFPE),
                "Integer divide by zero.*The application has crashed.\n\nFailed to save crash report to /");
}

TEST_F(CrashReporterTest, CrashWhileReportingKeepsTheFileAndTheFirstSignal)
{
    // Both line hooks abort, raising SIGABRT while SIGILL is still being reported. The child must
    // nevertheless die of SIGILL, and the file must not contain "Unknown exception", the text an
    // abort is reported with.
    const auto broken = [](std::string_view) { std::abort(); };
    EXPECT_EXIT((install({broken, broken, showBox}), raise(SIGILL)), KilledBySignal(SIGILL), "");
    EXPECT_THAT(report(), HasSubstr("Illegal instruction"));
    EXPECT_THAT(report(), testing::Not(HasSubstr("Unknown exception")));
}

} // namespace
