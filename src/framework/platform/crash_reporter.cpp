#include "framework/platform/crash_reporter.h"

#include "framework/platform/stack_trace.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct FatalSignal {
    int number;
    std::string_view name;
};

constexpr std::array<FatalSignal, 5> fatalSignals{{
    {SIGSEGV, "Access violation"},
    {SIGBUS, "Access violation"},
    {SIGFPE, "Integer divide by zero"},
    {SIGILL, "Illegal instruction"},
    {SIGABRT, "Unknown exception"},
}};

constexpr const char* reportFile = "crashreport.log";

/// How long the steps that take locks may run: the crash may have left any of those locks held.
constexpr unsigned watchdogSeconds = 15;

/// A text that needs no heap, which may be the very thing that broke. What does not fit is cut off.
template<size_t Capacity>
class FixedText {
public:
    template<typename... Args>
    void format(fmt::format_string<Args...> pattern, Args&&... arguments)
    {
        m_size = std::min(fmt::format_to_n(m_bytes.data(), Capacity, pattern, std::forward<Args>(arguments)...).size,
                          Capacity);
        m_bytes[m_size] = '\0';
    }

    std::string_view view() const { return {m_bytes.data(), m_size}; }

private:
    std::array<char, Capacity + 1> m_bytes{};
    size_t m_size = 0;
};

constinit FixedText<256> applicationName;
constinit FixedText<1024> buildLines;
constinit long utcOffsetSeconds = 0;
/// Never freed, since a static destructor can crash too.
constinit const crash_reporter::Hooks* installedHooks = nullptr;
constinit std::atomic<pid_t> reportingThread{0};
constinit std::atomic<int> reportedSignal{0};

class SpareStack {
public:
    SpareStack() : m_memory(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
        const stack_t stack{.ss_sp = m_memory, .ss_flags = 0, .ss_size = size};
        if (m_memory != MAP_FAILED)
            sigaltstack(&stack, &m_previous);
    }

    ~SpareStack()
    {
        if (m_memory != MAP_FAILED && sigaltstack(&m_previous, nullptr) == 0)
            munmap(m_memory, size);
    }

    SpareStack(const SpareStack&) = delete;
    SpareStack& operator=(const SpareStack&) = delete;

private:
    static constexpr size_t size = size_t{2} << 20;

    void* m_memory;
    stack_t m_previous{};
};

/// The C library's calendar takes locks, so this works from the offset that was in force at installation.
FixedText<32> localDateText()
{
    using namespace std::chrono;
    constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";

    const sys_seconds now{seconds(std::time(nullptr) + utcOffsetSeconds)};
    const sys_days today = floor<days>(now);
    const year_month_day date(today);
    const hh_mm_ss time(now - today);
    const size_t month = static_cast<unsigned>(date.month()) - 1;

    FixedText<32> text;
    text.format("{} {:02} {} {:02}:{:02}:{:02}", months.substr(month * 3, 3), static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()), time.hours().count(), time.minutes().count(), time.seconds().count());
    return text;
}

uintptr_t failingInstruction([[maybe_unused]] const ucontext_t& context)
{
#if defined(__x86_64__)
    return context.uc_mcontext.gregs[REG_RIP];
#elif defined(__aarch64__)
    return context.uc_mcontext.pc;
#else
    return 0;
#endif
}

/// Whether the process has a current directory, however long its path; one that was removed is none.
bool hasCurrentDirectory()
{
    // The system call itself: the C library's fallback for a path longer than a page uses the heap.
    std::array<char, PATH_MAX> directory{};
    return syscall(SYS_getcwd, directory.data(), directory.size()) >= 0 || errno == ENAMETOOLONG || errno == ERANGE;
}

/// The full path for the user to see, which may be longer than any single call of the system takes.
std::string reportPath()
{
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    return fmt::format("{}/{}", error ? "." : directory.native(), reportFile);
}

/// Opened in the current directory by its own name, which no length of the directory's path can defeat.
class ReportFile {
public:
    ReportFile() : m_file(open(reportFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}
    ~ReportFile() { close(); }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    /// False once anything failed to reach the file.
    bool append(std::string_view text)
    {
        m_whole =
            m_whole && m_file >= 0 && write(m_file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        return m_whole;
    }

    bool close()
    {
        if (m_file >= 0)
            m_whole = ::close(std::exchange(m_file, -1)) == 0 && m_whole;
        return m_whole;
    }

private:
    int m_file;
    bool m_whole = true;
};

void report(const siginfo_t& info, ucontext_t& context, const crash_reporter::Hooks& hooks)
{
    const int signal = info.si_signo;
    const uintptr_t instruction = failingInstruction(context);
    // A fault on fetching the very instruction means that the thread jumped where there is no code.
    const bool wentNowhere =
        (signal == SIGSEGV || signal == SIGBUS) && instruction == std::bit_cast<uintptr_t>(info.si_addr);
    const auto* kind = std::ranges::find(fatalSignals, signal, &FatalSignal::number);
    FixedText<2048> header;
    header.format("== application crashed\napp name: {}\n{}crash date: {}\nexception: {} (0x{:08X})\n"
                  "exception address: 0x{:08X}\n  backtrace:\n",
                  applicationName.view(), buildLines.view(), localDateText().view(), kind->name, signal, instruction);

    const bool hasDirectory = hasCurrentDirectory();
    std::optional<ReportFile> file;
    if (hasDirectory)
        file.emplace().append(header.view());

    // From here on we use the heap and take locks, and may never come back.
    const std::string frames = describeSignalledStack(&context, wentNowhere) + "\n";
    const bool saved = file && file->append(frames) && file->close();
    hooks.logInfo(std::string(header.view()) + frames);
    if (!hasDirectory) {
        hooks.logError("Failed to get current directory for crash report");
        return;
    }

    const std::string path = reportPath();
    std::string outcome;
    if (saved) {
        hooks.logInfo(fmt::format("Crash report saved to file {}", path));
        outcome = fmt::format("A crash report has been written to:\n{}", path);
    } else {
        outcome = fmt::format("Failed to save crash report to {}", path);
        hooks.logError(outcome);
    }
    const std::string message = "The application has crashed.\n\n" + outcome;
    alarm(0); // The user may take any time.
    hooks.showMessage("Application crashed", message);
}

void setHandler(int signal, void (*handler)(int))
{
    static_cast<void>(std::signal(signal, handler));
}

[[noreturn]] void endWithReportedSignal(int /*trigger*/ = 0)
{
    setHandler(reportedSignal, SIG_DFL);
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
    static_cast<void>(raise(reportedSignal));
    _exit(EXIT_FAILURE);
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    pid_t reporter = 0;
    if (!reportingThread.compare_exchange_strong(reporter, gettid())) {
        // A second thread waits for the first to end the process; the first has crashed in its own report.
        while (reporter != gettid())
            pause();
        endWithReportedSignal();
    }

    reportedSignal = signal;
    setHandler(SIGALRM, endWithReportedSignal);
    alarm(watchdogSeconds);
    report(*info, *static_cast<ucontext_t*>(context), *installedHooks);
    endWithReportedSignal();
}

} // namespace

void crash_reporter::install(const BuildFacts& build, Hooks hooks)
{
    if (installedHooks)
        return;
    installedHooks = std::make_unique<const Hooks>(std::move(hooks)).release();
    buildLines.format("app version: {}\nbuild compiler: {} - {}\nbuild date: {}\nbuild type: {}\n"
                      "build revision: {} ({})\n",
                      build.version, build.compiler, build.arch, build.date, build.type, build.revision, build.commit);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        utcOffsetSeconds = local.tm_gmtoff;

    prepareThread();
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (const FatalSignal& fatal : fatalSignals)
        sigaction(fatal.number, &action, nullptr);
}

void crash_reporter::setApplicationName(std::string_view name)
{
    applicationName.format("{}", name);
}

void crash_reporter::prepareThread()
{
    thread_local const SpareStack stack;
}
