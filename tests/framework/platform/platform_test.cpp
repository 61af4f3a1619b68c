/*
 * Exercises the platform layer against the real system by starting small shell scripts and a
 * copied binary from a temporary directory. A script's output lands in one shared file that
 * takeOutput() waits for and removes, so each successful start should be followed by one
 * takeOutput() before the next. Several tests change the environment or the working directory,
 * which belong to the whole test process. The last test covers exit signals and needs no fixture.
 */
#include "framework/platform/platform.h"

#include "framework/platform/exit_signals.h"
#include "support/core/running_dispatchers.h"
#include "support/util/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

class PlatformTest : public testing::Test {
protected:
    /// A program that leaves what the shell commands print in the file "output".
    std::string writeProgram(const std::string& name, const std::string& commands)
    {
        const std::string output = m_directory.path("output");
        // The output is written under another name and then renamed, so a reader polling for
        // "output" never sees it half written.
        m_directory.write(name, "#!/bin/sh\n(" + commands + ") > " + output + ".new; mv " + output + ".new " + output);
        fs::permissions(m_directory.path(name), fs::perms::owner_all);
        return m_directory.path(name);
    }

    // Polls because the program runs on its own after the start. Removing the file makes the next
    // call wait for fresh output.
    std::string takeOutput()
    {
        if (!waitUntil([&] { return fs::exists(m_directory.path("output")); }))
            return "(never ran)";
        std::string output = m_directory.read("output");
        fs::remove(m_directory.path("output"));
        return output;
    }

    void installOpener()
    {
        writeProgram("xdg-open", R"(printf '[%s]' "$@")");
        // The temporary directory comes first, so this xdg-open is found before an installed one;
        // the system directories remain because the script needs mv.
        setenv("PATH", (m_directory.path() + ":/usr/bin:/bin").c_str(), 1);
    }

    TempDir m_directory;
    Platform m_platform;
};

TEST_F(PlatformTest, SpawnPassesArgumentsUnchanged)
{
    // printf repeats its format for each argument, so the brackets show where every argument
    // begins and ends, even an empty one. The space in the program's name tests the path as well.
    const std::string program = writeProgram("a program", R"(printf '[%s]' "$@")");
    ASSERT_TRUE(m_platform.spawnProcess(program, {"a b", "", "\" \"x", "$(id); *"}));
    EXPECT_EQ(takeOutput(), "[a b][][\" \"x][$(id); *]");
    // The length of 7 keeps the embedded null. Program arguments end at a null, so the child could
    // only have received "cut"; the start is refused instead.
    EXPECT_FALSE(m_platform.spawnProcess(program, {std::string("cut\0off", 7)}));
}

TEST_F(PlatformTest, SpawnFailsForWhatCannotBeExecuted)
{
    m_directory.write("plain", "#!/bin/sh\n");
    // It may be executed but has no format the kernel knows. A shell or execvp would fall back to
    // running it as a script, which must not happen here.
    m_directory.write("garbage", "not a program");
    fs::permissions(m_directory.path("garbage"), fs::perms::owner_all);
    for (const char* name : {"missing", "plain", "garbage", ""})
        EXPECT_FALSE(m_platform.spawnProcess(m_directory.path(name), {})) << name;
}

TEST_F(PlatformTest, ChildGetsNoSocketAndLeavesNoZombie)
{
    // A fixed number lets the script look for the descriptor. dup2 also clears close-on-exec on
    // the copy, so 77 would be inherited unless the spawn prevents it.
    const int descriptor = dup2(socket(AF_UNIX, SOCK_STREAM, 0), 77);
    ASSERT_EQ(descriptor, 77);
    // Prints its process id only if descriptor 77 is absent, so empty output means the socket
    // leaked.
    ASSERT_TRUE(m_platform.spawnProcess(writeProgram("child", "test -e /proc/$$/fd/77 || printf $$"), {}));
    const std::string id = takeOutput();
    ASSERT_FALSE(id.empty());
    // A zombie keeps its /proc entry until its parent reaps it, so the entry vanishing proves the
    // reaping.
    EXPECT_TRUE(waitUntil([&] { return !fs::exists("/proc/" + id); }));
}

TEST_F(PlatformTest, FindsAndKillsByExactExecutableName)
{
    // Longer than the 15 characters Linux keeps as a process's short name, so a match on that name
    // alone, "sleeper-with-a-", would be caught below. The process id keeps parallel runs apart.
    const std::string name = "sleeper-with-a-long-name-" + std::to_string(getpid());
    // The copy must keep the execute permission, or the spawn below fails.
    ASSERT_TRUE(m_platform.copyFile("/bin/sleep", m_directory.path(name)));
    ASSERT_TRUE(m_platform.spawnProcess(m_directory.path(name), {"30"}));
    EXPECT_TRUE(waitUntil([&] { return m_platform.isProcessRunning(name); }));
    EXPECT_FALSE(m_platform.isProcessRunning(name.substr(0, 15)));
    EXPECT_FALSE(m_platform.isProcessRunning(""));
    EXPECT_TRUE(m_platform.isProcessRunning(std::string(Platform::windowClassName)));

    // Once the file is gone, Linux appends " (deleted)" to the target of /proc/<pid>/exe; the
    // process must still be found by its plain name.
    EXPECT_TRUE(m_platform.removeFile(m_directory.path(name)));
    EXPECT_TRUE(m_platform.killProcess(name));
    EXPECT_TRUE(waitUntil([&] { return !m_platform.isProcessRunning(name); }));
    EXPECT_FALSE(m_platform.killProcess(name));
}

TEST_F(PlatformTest, OpensOnlyWebAddressesAndExistingDirectories)
{
    installOpener();
    for (const auto& [address, opened] : {std::pair{"https://a.test/?x=1 2", "[https://a.test/?x=1 2]"},
                                          {"a.test", "[http://a.test]"},
                                          {"/bin/sh#http://", "[http:///bin/sh#http://]"}}) {
        EXPECT_TRUE(m_platform.openUrl(address, true));
        EXPECT_EQ(takeOutput(), opened);
    }

    fs::current_path(m_directory.path());
    fs::create_directory("--folder");
    // This name exists here, but as the script that installOpener() wrote, not as a directory.
    EXPECT_FALSE(m_platform.openDir("xdg-open", true));
    EXPECT_FALSE(m_platform.openDir("", true));
    EXPECT_TRUE(m_platform.openDir("--folder", true));
    // The opener must get the full path, as a bare "--folder" would look like an option to it.
    EXPECT_EQ(takeOutput(), "[" + m_platform.getCurrentDir() + "--folder]");
}

TEST_F(PlatformTest, OpeningWaitsForTheSchedulerUnlessAskedForNow)
{
    installOpener();
    std::function<void()> later;
    // Keeps the task instead of running it, so the test decides when the opening happens.
    m_platform.setScheduler([&](std::function<void()> task, int delay) {
        later = std::move(task);
        EXPECT_EQ(delay, 50);
    });
    EXPECT_TRUE(m_platform.openUrl("later.test", false));
    // Calling an empty std::function throws, so the test stops here if nothing was scheduled.
    ASSERT_TRUE(later);
    later();
    EXPECT_EQ(takeOutput(), "[http://later.test]");
}

TEST_F(PlatformTest, FailedCopyLeavesTheTargetAlone)
{
    m_directory.write("source", "new");
    m_directory.write("target", "the old contents");
    const std::string target = m_directory.path("target");
    // Copying the target onto itself is the risky case: truncating it before reading would lose
    // its contents.
    for (const char* source : {"missing", "", "target"})
        EXPECT_FALSE(m_platform.copyFile(m_directory.path(source), target)) << source;
    EXPECT_EQ(m_directory.read("target"), "the old contents");

    EXPECT_TRUE(m_platform.copyFile(m_directory.path("source"), target));
    // The new contents are 3 characters against 16 before, so a target that was not truncated
    // would show the old tail.
    EXPECT_EQ(m_directory.read("target"), "new");
    EXPECT_FALSE(m_platform.fileExists(m_directory.path()));
}

TEST_F(PlatformTest, FileTimesCountTenthsOfMicrosecondsSince1601)
{
    const std::string path = m_directory.path("file");
    EXPECT_EQ(m_platform.getFileModificationTime(path), 0);
    m_directory.write("file", "");
    // The first entry is the access time, the second the modification time. Its 1.2345678 seconds
    // after 1970 are 12,345,678 units of 100 ns, added to the 116,444,736,000,000,000 units
    // between 1601 and 1970.
    const timespec times[] = {{0, 0}, {1, 234'567'800}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(m_platform.getFileModificationTime(path), 116'444'736'012'345'678);
}

TEST_F(PlatformTest, DescribesTheMachine)
{
    // Later tests make their temporary directories where TMPDIR says.
    const char* formerTmpDir = std::getenv("TMPDIR");
    // Copied into a string because a later setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> former = formerTmpDir ? std::optional<std::string>(formerTmpDir) : std::nullopt;
    for (const auto& [variable, path] : {std::pair{"/var/tmp", "/var/tmp/"}, {"/a/", "/a/"}, {"", "/tmp/"}}) {
        setenv("TMPDIR", variable, 1);
        EXPECT_EQ(m_platform.getTempPath(), path);
    }
    if (former)
        setenv("TMPDIR", former->c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_GT(m_platform.getMemoryUsage(), 1e6);
    EXPECT_GT(m_platform.getTotalSystemMemory(), m_platform.getMemoryUsage());
    // Lines of /proc/cpuinfo separate key and value with a tab and a colon, neither of which may
    // end up in the name.
    EXPECT_EQ(m_platform.getCPUName().find_first_of(":\t\n"), std::string::npos);
}

TEST_F(PlatformTest, ShortNamesFollowTheProfile)
{
    EXPECT_EQ(m_platform.getDeviceShortName() + m_platform.getOsShortName(), "desktoplinux");
    m_platform.setDevice({deviceTypeByName("mobile"), operatingSystemByName("android")});
    EXPECT_EQ(m_platform.getDeviceShortName() + m_platform.getOsShortName(), "mobileandroid");
    // Values without a name must give an empty string rather than index past a table.
    for (const int unnamed : {-1, 3, 5})
        EXPECT_EQ(m_platform.getDeviceShortName(static_cast<DeviceType>(unnamed)), "");
    EXPECT_EQ(m_platform.getOsShortName(static_cast<OperatingSystem>(6)), "");
    // Names are matched exactly, including case, and an unknown one yields None.
    for (const char* name : {"", "browser", "Desktop"})
        EXPECT_EQ(deviceTypeByName(name), DeviceType::None);
}

TEST(ExitSignalsTest, OnlyTheFirstSignalIsARequest)
{
    exit_signals::install();
    // SIGPIPE would end the process by default; here it must neither do that nor count as a
    // request to exit. raise returns after the handler has run, so the result can be checked at
    // once.
    raise(SIGPIPE);
    EXPECT_FALSE(exit_signals::takeRequest());
    raise(SIGTERM);
    EXPECT_TRUE(exit_signals::takeRequest());
    raise(SIGINT);
    EXPECT_FALSE(exit_signals::takeRequest());
    // Handlers belong to the whole process, so without this later tests would no longer end on
    // SIGINT or SIGTERM.
    exit_signals::restoreDefaults();
}

} // namespace
