#include "support/window/virtual_display.h"

#include "framework/platform/platform.h"
#include "framework/util/exception.h"
#include "framework/util/handle.h"
#include "support/core/running_dispatchers.h"
#include "support/util/files.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

/// Where Debian's package puts it.
constexpr const char* dummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

std::string readLines(std::FILE* stream)
{
    std::string text;
    for (int byte = 0; (byte = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(byte);
    if (text.ends_with('\n'))
        text.pop_back();
    return text;
}

} // namespace

VirtualDisplay::VirtualDisplay(const VirtualDisplayOptions& options)
{
    if (const char* display = std::getenv("DISPLAY"))
        m_previousDisplay = display;

    // The server picks a free number and reports it once it takes connections.
    const std::string number = options.resizableScreen
                                   ? startResizableServer(options)
                                   : start({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0",
                                            fmt::format("{}x{}x24", options.width, options.height)});
    setenv("DISPLAY", (":" + number).c_str(), 1);
    switch (options.windowManager) {
    case WindowManager::none: break;
    case WindowManager::openbox: start({"openbox", "--sm-disable", "--startup", "echo ready"}); break;
    case WindowManager::icewm:
        // It says nothing when it is ready; it is once it names its check window on the root window. The
        // shell becomes the manager, so that the manager is the child that ends with this object.
        start({"sh", "-c",
               "(for i in $(seq 500); do xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && "
               "echo ready && exit; sleep 0.01; done) & exec icewm >/dev/null"});
        break;
    }
}

VirtualDisplay::~VirtualDisplay()
{
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) {
        // The server has a socket to remove; the window manager may be deaf to a polite signal while it starts.
        if (child->id != 0) {
            kill(child->id, child->id == m_children.front().id ? SIGTERM : SIGKILL);
            // A server may miss the polite signal too, and then waits for clients for ever.
            bool ended = false;
            for (int tries = 0; tries < 500 && !ended; ++tries) {
                ended = waitpid(child->id, nullptr, WNOHANG) != 0;
                if (!ended)
                    usleep(10'000);
            }
            if (!ended) {
                kill(child->id, SIGKILL);
                waitpid(child->id, nullptr, 0);
            }
        }
        close(child->output);
    }
    if (m_previousDisplay)
        setenv("DISPLAY", m_previousDisplay->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

std::optional<std::string> VirtualDisplay::whyNoResizableScreen()
{
    bool hasServer = false;
    std::string_view path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (size_t begin = 0, end = 0; begin <= path.size() && !hasServer; begin = end + 1) {
        end = std::min(path.find(':', begin), path.size());
        hasServer = access(fmt::format("{}/Xorg", path.substr(begin, end - begin)).c_str(), X_OK) == 0;
    }
    if (!hasServer)
        return "Xorg is not installed (Debian's xserver-xorg-core; scripts/setup installs it)";
    if (!std::filesystem::exists(dummyDriver))
        return fmt::format("Xorg's dummy video driver {} is not installed (Debian's xserver-xorg-video-dummy; "
                           "scripts/setup installs it)",
                           dummyDriver);
    return std::nullopt;
}

std::string VirtualDisplay::startResizableServer(const VirtualDisplayOptions& options)
{
    // CEA and VESA timings, within the ranges that the monitor section allows.
    const std::map<std::string, std::string> modes = {
        {"1920x1080", "148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync"},
        {"1280x720", "74.25 1280 1390 1430 1650 720 725 730 750 +hsync +vsync"},
        {"1024x768", "65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync"},
    };
    const std::string first = fmt::format("{}x{}", options.width, options.height);
    if (!modes.contains(first))
        throw stdext::exception("a resizable screen cannot start at {}", first);
    std::string modeLines;
    // The server starts with the first mode of the list.
    std::string modeNames = '"' + first + '"';
    for (const auto& [name, timing] : modes) {
        modeLines += fmt::format("    Modeline \"{}\" {}\n", name, timing);
        if (name != first)
            modeNames += " \"" + name + '"';
    }

    // Removed once the server is up, having read the configuration and opened its log, so that no run leaves it
    // behind, however it ends.
    const TempDir folder;
    // No input devices of its own: the tests' input comes through the XTEST extension.
    const std::string text = fmt::format(R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
{}EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes {}
    EndSubSection
EndSection
)",
                                         modeLines, modeNames);
    const std::string config = folder.write("xorg.conf", text);
    const std::string log = folder.path("xorg.log");
    try {
        // Without a terminal of its own, the server shares the virtual terminal that there is and never switches
        // it, so that servers of tests that run side by side do not take it from each other.
        return start({"Xorg", "-config", config, "-logfile", log, "-displayfd", "1", "-noreset", "-nolisten", "tcp",
                      "-novtswitch", "-sharevts"});
    } catch (const std::exception&) {
        // The server's log says why it did not come up.
        std::string errors;
        const std::string logged = realPathExists(log) ? readRealFile(log) : "";
        for (size_t begin = 0, end = 0; begin < logged.size(); begin = end + 1) {
            end = std::min(logged.find('\n', begin), logged.size());
            // Its lines begin with the time, and then the kind; the legend names the kinds after a tab.
            const std::string_view line = std::string_view(logged).substr(begin, end - begin);
            if (line.starts_with("(EE)") || (line.starts_with('[') && line.find("] (EE)") != std::string_view::npos))
                errors += std::string(line) + '\n';
        }
        throw stdext::exception("Xorg did not start: {}", errors.empty() ? "it logged no error" : errors);
    }
}

void VirtualDisplay::killWindowManager()
{
    // The manager is the child after the server.
    if (m_children.size() < 2 || m_children[1].id == 0)
        throw stdext::exception("no window manager runs");
    kill(m_children[1].id, SIGKILL);
    waitpid(m_children[1].id, nullptr, 0);
    m_children[1].id = 0;
}

void VirtualDisplay::killServer()
{
    Child& server = m_children.front();
    if (server.id == 0)
        return;
    kill(server.id, SIGKILL);
    waitpid(server.id, nullptr, 0);
    // Reaped, so the number may belong to another process by now.
    server.id = 0;
}

std::string VirtualDisplay::start(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int output[2];
    const pid_t child = pipe2(output, O_CLOEXEC) == 0 ? fork() : -1;
    if (child < 0)
        throw stdext::exception("cannot start {}", arguments.front());
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(output[1], STDOUT_FILENO);
        dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
        execvp(argv.front(), argv.data());
        _exit(127);
    }
    close(output[1]);
    m_children.push_back({child, output[0]});

    std::string line;
    for (char byte = 0; read(output[0], &byte, 1) == 1; line += byte) {
        if (byte == '\n')
            return line;
    }
    throw stdext::exception("{} did not start", arguments.front());
}

std::string VirtualDisplay::run(const std::string& command) const
{
    const stdext::unique_handle<std::FILE, pclose> output(popen(command.c_str(), "r"));
    if (!output)
        throw stdext::exception("cannot run {}", command);
    return readLines(output.get());
}

std::string VirtualDisplay::openOtherClient(int x, int y)
{
    // The shell becomes that client, so that the client is the child that ends with this object.
    return start({"sh", "-c",
                  fmt::format("(xdotool search --sync --class Xmessage | head -n 1) & "
                              "exec xmessage -geometry 200x100+{}+{} other",
                              x, y)});
}

void VirtualDisplay::giveClipboard(const std::string& tool, std::string_view bytes) const
{
    const stdext::unique_handle<Display, XCloseDisplay> server(XOpenDisplay(nullptr));
    const auto owner = [&] { return XGetSelectionOwner(server.get(), XInternAtom(server.get(), "CLIPBOARD", False)); };
    const Window before = owner();
    const TempDir files;
    run(fmt::format("{} < {} >/dev/null 2>&1", tool, files.write("text", bytes)));
    // The tool may take the clipboard after it has returned. Asking it for the text would be a transfer of its own,
    // and some tools serve only one transfer in pieces well.
    if (!waitUntil([&] { return owner() != before && owner() != None; }))
        throw stdext::exception("{} did not take the clipboard", tool);
}

std::string VirtualDisplay::findClientWindow() const
{
    return xdotool(fmt::format("search --class {} | tail -n 1", Platform::windowClassName));
}
