#include "framework/platform/platform.h"

#include "framework/util/cast.h"
#include "framework/util/handle.h"
#include "framework/util/scope_exit.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int openDelayMillis = 50;

enum class Lookup : uint8_t { AsGiven, SearchPath };

/// The child gets our standard streams and environment, but no other descriptor and none of our signal settings.
bool spawn(const std::string& program, std::vector<std::string> arguments, Lookup lookup)
{
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        if (argument.find('\0') != std::string::npos)
            return false;
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    const stdext::scope_exit cleanUp([&] {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    });

    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const auto start = lookup == Lookup::SearchPath ? posix_spawnp : posix_spawn;
    if (start(&child, program.c_str(), &actions, &attributes, argv.data(), environ) != 0)
        return false;

    // Somebody has to collect the exit status, or the child stays a zombie for as long as we run.
    std::thread([child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

/// `process` is a directory of /proc.
fs::path executableOf(const std::string& process)
{
    constexpr std::string_view deletedMark = " (deleted)";

    std::error_code error;
    std::string path = fs::read_symlink(process + "/exe", error);
    if (path.ends_with(deletedMark) && !fs::exists(path, error))
        path.resize(path.size() - deletedMark.size());
    return path;
}

std::vector<pid_t> findOwnProcesses(const std::string& name)
{
    const std::string wanted =
        name == Platform::windowClassName ? fs::path(g_platform.getExecutablePath()).filename().string() : name;
    const stdext::unique_handle<DIR, closedir> processes(opendir("/proc"));
    std::vector<pid_t> found;
    if (wanted.empty() || !processes)
        return found;

    while (const dirent* entry = readdir(processes.get())) {
        const std::string directory = std::string("/proc/") + entry->d_name;
        int id = 0;
        struct stat status {};
        if (stdext::parse_int(entry->d_name, id) && id > 0 && stat(directory.c_str(), &status) == 0 &&
            status.st_uid == geteuid() && executableOf(directory).filename() == wanted)
            found.push_back(id);
    }
    return found;
}

} // namespace

bool Platform::spawnProcess(const std::string& path, const std::vector<std::string>& arguments) const
{
    // A bare name means a file of the current directory if there is one, and an installed program if not.
    return spawn(path, arguments, fileExists(path) ? Lookup::AsGiven : Lookup::SearchPath);
}

int Platform::getProcessId() const
{
    return getpid();
}

std::string Platform::getExecutablePath() const
{
    // Read once: the link follows the file when an update renames it.
    static const std::string path = executableOf("/proc/self");
    return path;
}

bool Platform::isProcessRunning(const std::string& name) const
{
    return !findOwnProcesses(name).empty();
}

bool Platform::killProcess(const std::string& name) const
{
    for (const pid_t id : findOwnProcesses(name)) {
        if (id != getpid())
            return kill(id, SIGKILL) == 0;
    }
    return false;
}

bool Platform::openUrl(const std::string& address, bool now) const
{
    // The desktop would run a local program just as readily, so only web addresses may reach it.
    const bool isWeb = address.starts_with("http://") || address.starts_with("https://");
    return openWithDesktop(
        [url = isWeb ? address : "http://" + address] { return spawn("xdg-open", {url}, Lookup::SearchPath); }, now);
}

bool Platform::openDir(const std::string& path, bool now) const
{
    return openWithDesktop(
        [path] {
            std::error_code error;
            const fs::path directory = fs::absolute(path, error);
            return fs::is_directory(directory, error) && spawn("xdg-open", {directory.string()}, Lookup::SearchPath);
        },
        now);
}

bool Platform::openWithDesktop(std::function<bool()> open, bool now) const
{
    if (now || !m_scheduler)
        return open();
    m_scheduler([open = std::move(open)] { open(); }, openDelayMillis);
    return true;
}
