#include "support/app/own_display.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <stdexcept>
#include <vector>

namespace {

/// Long enough for a server on a busy machine.
constexpr int startTimeoutMillis = 20'000;

/// The server writes its display number and a line end on `fd` once it accepts clients.
std::string readDisplayNumber(int fd)
{
    std::string number;
    for (pollfd ready{fd, POLLIN, 0}; !number.ends_with('\n');) {
        std::array<char, 16> bytes{};
        if (poll(&ready, 1, startTimeoutMillis) != 1)
            return {};
        const ssize_t count = read(fd, bytes.data(), bytes.size());
        if (count <= 0)
            return {};
        number.append(bytes.data(), static_cast<size_t>(count));
    }
    number.pop_back();
    return number;
}

} // namespace

OwnDisplay::OwnDisplay()
{
    std::array<int, 2> pipeEnds{};
    if (pipe2(pipeEnds.data(), O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for the X server");
    const std::string fdText = std::to_string(pipeEnds[1]);
    std::vector<std::string> arguments{"Xvfb", "-displayfd", fdText, "-screen", "0", "640x480x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Dup'ing an end onto itself clears its close-on-exec flag, so the server alone inherits it.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], pipeEnds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawnp(&m_id, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (error == 0)
        m_name = ":" + readDisplayNumber(pipeEnds[0]);
    close(pipeEnds[0]);
    if (error != 0)
        throw std::runtime_error("cannot start Xvfb");
    if (m_name == ":") {
        kill();
        throw std::runtime_error("Xvfb did not start");
    }
}

OwnDisplay::~OwnDisplay()
{
    kill();
}

void OwnDisplay::kill()
{
    if (m_id == 0)
        return;
    ::kill(m_id, SIGKILL);
    waitpid(m_id, nullptr, 0);
    m_id = 0;
}
