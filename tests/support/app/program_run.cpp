#include "support/app/program_run.h"

#include "support/core/running_dispatchers.h"
#include "support/util/project_paths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

ProgramRun::ProgramRun(const std::string& directory, std::vector<std::string> arguments)
    : ProgramRun(directory, programPath(), std::move(arguments))
{
}

ProgramRun::ProgramRun(const std::string& directory, const std::string& program, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"env", "CI=true", "XDG_DATA_HOME=" + home.path(), program});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, home.write("output", "").c_str(), O_WRONLY | O_APPEND, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    const int error = posix_spawnp(&m_id, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start the program");
}

ProgramRun::~ProgramRun()
{
    sendSignal(SIGKILL);
    wait();
}

int ProgramRun::wait()
{
    waitUntil([this] {
        int status = 0;
        if (m_status == stillRunning && waitpid(m_id, &status, WNOHANG) == m_id)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_status != stillRunning;
    });
    return m_status;
}

void ProgramRun::sendSignal(int signal) const
{
    if (m_status == stillRunning)
        kill(m_id, signal);
}

bool ProgramRun::waitForOutput(std::string_view text) const
{
    return waitUntil([&] { return output().find(text) != std::string::npos; });
}
