/*
 * Runs program updates and handovers on real files in a temporary directory. Small shell scripts
 * stand in for programs: each reports its name and arguments to a file, which shows which one was
 * started. Modification times decide which copy is the newest, so the tests set them explicitly.
 * setExecutablePath has to come before the other calls, as it tells g_resources which program
 * counts as the running one.
 */
#include "resources_fixture.h"

#include "framework/resources/download_store.h"

#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto executable = fs::perms(0750);
constexpr auto plainFile = fs::perms(0640);

class ExecutableUpdate : public ResourcesTest {
protected:
    /// A program that reports its name and arguments.
    std::string addProgram(const std::string& name, int age, fs::perms mode = executable)
    {
        // The script writes to a .part file and renames it, so awaitReport cannot read a
        // half-written report.
        const std::string report = files.home.path("report");
        std::string path = bin.write(name, "#!/bin/sh\necho " + name + " \"$@\" >" + report + ".part && mv " + report +
                                               ".part " + report);
        fs::permissions(path, mode);
        // Writing the file sets its time, so the age is applied last. Ages are hours before a
        // fixed moment, and equal ages therefore give exactly equal times.
        fs::last_write_time(path, now - age * 1h);
        return path;
    }

    std::string awaitReport() const
    {
        // Waits up to 20 seconds, 2000 steps of 10 ms, because the launched program runs on its
        // own.
        for (int wait = 0; wait < 2000 && !files.home.exists("report"); ++wait)
            std::this_thread::sleep_for(10ms);
        return files.home.read("report");
    }

    TempDir bin;
    const fs::file_time_type now = fs::file_time_type::clock::now();
};

TEST_F(ExecutableUpdate, SwapsTheFilesAndTheNextStartTidiesUp)
{
    const std::string program = bin.write("korvu", "123456789");
    fs::permissions(program, executable);
    g_resources.setExecutablePath(program);
    EXPECT_EQ(g_resources.selfChecksum(), "cbf43926");

    g_downloads.store("update", "abc");
    g_resources.updateExecutable("/update");
    EXPECT_EQ(fs::status(program).permissions(), executable);
    EXPECT_EQ(g_resources.selfSha256(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The checksum is still that of the bytes the program started with, while selfSha256 already
    // reads the new file.
    EXPECT_EQ(g_resources.selfChecksum(), "cbf43926");
    ASSERT_EQ(bin.files().size(), 2U);
    EXPECT_TRUE(bin.files()[1].starts_with("korvu-old-"));

    // No newer copy exists, so nothing is launched, but the call still removes the old file.
    EXPECT_FALSE(g_resources.launchNewestExecutable({}));
    EXPECT_EQ(bin.files(), Texts{"korvu"});
}

TEST_F(ExecutableUpdate, FailuresAreFatalAndLeaveTheProgramAlone)
{
    g_resources.setExecutablePath(bin.write("korvu", "running"));
    g_downloads.store("ab", "");
    g_downloads.store("large", std::string(1000, 'x'));
    const auto update = [](const std::string& name) {
        const FileSizeLimit limit(500);
        g_resources.updateExecutable(name);
    };
    // Each update runs in a child process, because a failure ends it. The size limit is set inside
    // the lambda and so stays in that child, while changes to files would be visible here.
    for (const char* name : {"ab", "missing", "large"})
        EXPECT_EXIT(update(name), testing::ExitedWithCode(255), "") << name;
    EXPECT_EQ(bin.files(), Texts{"korvu"});
    EXPECT_EQ(bin.read("korvu"), "running");
}

TEST_F(ExecutableUpdate, HandsOverToTheNewestCompleteCopy)
{
    g_resources.setExecutablePath(addProgram("korvu", 9));
    addProgram("korvu-new-1", 8);
    addProgram("korvu-new-2", 7);
    // This is the newest "new" copy, but without the execute permission it counts as incomplete.
    // It is passed over and removed, like the superseded and old copies.
    addProgram("korvu-new-3", 1, plainFile);
    addProgram("korvu-old-4", 1);

    ASSERT_TRUE(g_resources.launchNewestExecutable({"--user-dir=x", "-y"}));
    EXPECT_EQ(awaitReport(), "korvu-new-2 --user-dir=x -y\n");
    EXPECT_EQ(bin.files(), (Texts{"korvu", "korvu-new-2"}));
}

TEST_F(ExecutableUpdate, LeavesOtherProgramsAlone)
{
    g_resources.setExecutablePath(addProgram("korvu", 9));
    // All of these are newer than the running program, so only their names or, for the last one,
    // its being a directory keep them from being launched or deleted.
    for (const char* name : {"korvu-tests", "Korvu-new-1", "korvu-new-", "korvu-new-1x", "korvu-new-1.sh", "korvu.sh",
                             "korvu-tests-new-1", "korvu-new-2/inside"})
        addProgram(name, 1);
    fs::create_symlink("korvu-tests", bin.path("korvu-new-3"));

    const Texts before = bin.files();
    EXPECT_FALSE(g_resources.launchNewestExecutable({}));
    EXPECT_EQ(bin.files(), before);
}

TEST_F(ExecutableUpdate, ARunningCopyYieldsOnlyToAStrictlyNewerProgram)
{
    g_resources.setExecutablePath(addProgram("korvu-new-1", 5));
    // The same age gives the same time, and a tie must not cause a handover, or two equal copies
    // could launch each other in turn.
    addProgram("korvu", 5);
    EXPECT_FALSE(g_resources.launchNewestExecutable({}));

    addProgram("korvu", 4);
    ASSERT_TRUE(g_resources.launchNewestExecutable({}));
    EXPECT_EQ(awaitReport(), "korvu\n");
    EXPECT_EQ(bin.files(), (Texts{"korvu", "korvu-new-1"}));
}

TEST_F(ExecutableUpdate, RunsOnWhenTheNewerCopyDoesNotStart)
{
    g_resources.setExecutablePath(addProgram("korvu", 9));
    // The file is executable and newer, but starting it fails because its interpreter does not
    // exist. The false result tells the caller to carry on.
    fs::permissions(bin.write("korvu-new-1", "#!/no/such/interpreter\n"), executable);
    EXPECT_FALSE(g_resources.launchNewestExecutable({}));
}

} // namespace
