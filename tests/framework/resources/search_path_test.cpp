/*
 * Checks through g_resources which real directory or package provides a file, where writes land,
 * and how paths are resolved. The fixture's directories play fixed parts: work is mounted as the
 * work directory, written is the write directory, and home stays unmounted until a test names it.
 * After a refused or temporary change, the tests look at the files on disk to see that nothing
 * went astray.
 */
#include "resources_fixture.h"

#include "framework/resources/file_stream.h"
#include "support/resources/archives.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using SearchPath = ResourcesTest;
using Paths = ResourcesTest;

TEST_F(SearchPath, ACandidateWithoutTheMarkerIsLeftUnmounted)
{
    files.home.write("other.txt", "");
    // The current directory belongs to the whole process, so it is put back before the remaining
    // checks. EXPECT does not leave the test, so that step is reached even when the search gives a
    // wrong answer.
    const fs::path previous = fs::current_path();
    fs::current_path(files.home.path());
    EXPECT_FALSE(g_resources.discoverWorkDir("no-such-marker.lua"));
    fs::current_path(previous);

    EXPECT_FALSE(g_resources.fileExists("/other.txt"));
    EXPECT_EQ(g_resources.getWorkDir(), files.work.path() + "/");
}

TEST_F(SearchPath, TheWriteDirectoryLiesInThePreferencesUnlessAnOptionNamesIt)
{
    ASSERT_TRUE(g_resources.setupUserWriteDir("client"));
    EXPECT_EQ(g_resources.getWriteDir(), files.home.path("quorvane/client"));

    // A relative option must still give an absolute write directory, and the second setup must
    // drop the first one from the search paths.
    g_resources.setUserDirOption(fs::relative(files.home.path("profiles/a")));
    ASSERT_TRUE(g_resources.setupUserWriteDir("client"));
    ASSERT_TRUE(g_resources.writeFileContents("x", ""));
    EXPECT_EQ(files.home.files(), Texts{"profiles/a/x"});
    EXPECT_EQ(g_resources.getSearchPaths(), Texts{g_resources.getWriteDir()});
    EXPECT_TRUE(g_resources.getWriteDir().starts_with('/'));

    // Here x is the file written above, so no directory y can be made beneath it.
    g_resources.setUserDirOption(files.home.path("profiles/a/x/y"));
    EXPECT_FALSE(g_resources.setupUserWriteDir("client"));
    EXPECT_TRUE(log.contains("Unable to create user directory '" + files.home.path("profiles/a/x/y") + "': "));
}

TEST_F(SearchPath, ARefusedWriteDirectoryHarmsNothing)
{
    const std::string file = files.home.write("file", "precious");
    EXPECT_FALSE(g_resources.setWriteDir(files.home.path("missing")));
    EXPECT_FALSE(g_resources.setWriteDir(file));
    EXPECT_EQ(log.errors().at(0), "Unable to set write directory '" + files.home.path("missing") + "': not found");
    {
        // The home directory exists, so it is the stream still open for writing that makes the
        // change fail; the block then closes it.
        const FileStreamPtr open = g_resources.createFile("open");
        EXPECT_FALSE(g_resources.setWriteDir(files.home.path()));
    }

    EXPECT_TRUE(g_resources.writeFileContents("a", ""));
    EXPECT_EQ(files.written.files(), (Texts{"a", "open"}));
    EXPECT_EQ(files.home.files(), Texts{"file"});
    EXPECT_EQ(readRealFile(file), "precious");
}

TEST_F(SearchPath, TheFirstMountThatHasAFileProvidesIt)
{
    files.add("a", "work");
    files.written.write("a", "written");
    files.written.write("mods/a", "mods");
    EXPECT_EQ(g_resources.readFileContents("/a"), "work");

    // A directory inside the mounted tree is named with a leading slash, but it is listed and
    // removed by its real path. The work directory provides "/a" above and can be removed below,
    // yet this list does not show it.
    EXPECT_FALSE(g_resources.addSearchPath("mods", true));
    ASSERT_TRUE(g_resources.addSearchPath("/mods", true));
    EXPECT_EQ(g_resources.getSearchPaths(), (Texts{files.written.path("mods"), files.written.path()}));
    EXPECT_EQ(g_resources.readFileContents("/a"), "mods");

    EXPECT_FALSE(g_resources.removeSearchPath("/mods"));
    EXPECT_TRUE(g_resources.removeSearchPath(files.written.path("mods")));
    EXPECT_TRUE(g_resources.removeSearchPath(g_resources.getWorkDir()));
    EXPECT_EQ(g_resources.getSearchPaths(), Texts{files.written.path()});
    EXPECT_EQ(g_resources.readFileContents("/a"), "written");
}

TEST_F(SearchPath, PackagesAreMountedFromWhereverTheyLie)
{
    files.add("mods/a.pkg", makeZip({{"shared", "a"}, {"only-a", ""}}));
    const std::string broken = files.written.write("mods/b.pkg", "no archive");
    files.written.write("mods/c.pkg", makeZip({{"shared", "c"}}));
    files.add("mods/d.PKG", makeZip({{"shared", "d"}}));

    // The ending is matched by case, so d.PKG is passed over, and the broken b.pkg does not stop
    // c.pkg. A package mounted later goes in front: "shared" comes from c, while "only-a" is still
    // found in a.
    g_resources.searchAndAddPackages("/mods/", ".pkg");
    EXPECT_EQ(g_resources.readFileContents("/shared"), "c");
    EXPECT_TRUE(g_resources.fileExists("/only-a"));
    EXPECT_EQ(g_resources.getFileTime("/only-a"), 0);
    ASSERT_EQ(log.errors().size(), 1U);
    EXPECT_TRUE(log.contains("Unable to read package '" + broken + "': "));
}

TEST_F(SearchPath, WorkDirectoryWritesPutItInFrontAndRestoreTheWriteDirectory)
{
    files.home.write("a/b/c.txt", "shadow");
    g_resources.addSearchPath(files.home.path(), true);
    // Repeated writes must leave the work directory in the list once, in front of the home
    // directory whose file hid the written one.
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE(g_resources.writeFileContentsToWorkDir("a\\b\\c.txt", "work"));

    EXPECT_EQ(g_resources.readFileContents("/a/b/c.txt"), "work");
    EXPECT_EQ(g_resources.getSearchPaths(), (Texts{g_resources.getWorkDir(), files.home.path(), files.written.path()}));
    EXPECT_TRUE(g_resources.writeFileContents("after", ""));
    EXPECT_EQ(files.written.files(), Texts{"after"});
}

TEST_F(SearchPath, AWorkDirectoryWriteWithoutAWriteDirectoryEndsWithoutOne)
{
    // After a restart no write directory is set, so putting back the former state must leave none.
    g_resources.terminate();
    g_resources.init("korvu");
    files.add("init.lua", "");
    const fs::path previous = fs::current_path();
    fs::current_path(files.work.path());
    EXPECT_TRUE(g_resources.discoverWorkDir("init.lua"));
    fs::current_path(previous);

    EXPECT_TRUE(g_resources.writeFileContentsToWorkDir("a", ""));
    EXPECT_TRUE(g_resources.fileExists("/a"));
    EXPECT_FALSE(g_resources.writeFileContents("b", ""));
    EXPECT_EQ(g_resources.getWriteDir(), "");
}

TEST_F(Paths, RelativeOnesFollowTheScriptExceptWhileDrawing)
{
    EXPECT_EQ(g_resources.resolvePath("a.png"), "/a.png");
    runScriptIn("");
    EXPECT_EQ(g_resources.resolvePath("a.png"), "/a.png");
    runScriptIn("/modules/game");
    EXPECT_EQ(g_resources.resolvePath("a.png"), "/modules/game/a.png");
    // Pairs of slashes are replaced in one pass, so "//" becomes "/" and "///" becomes "//".
    EXPECT_EQ(g_resources.resolvePath("/a//b///c"), "/a/b//c");

    files.add("modules/game/a.png", "");
    EXPECT_TRUE(fs::equivalent(g_resources.getRealPath("a.png"), files.work.path("modules/game/a.png")));

    g_resources.setDrawRecordingQuery([] { return true; });
    EXPECT_EQ(g_resources.resolvePath("a.png"), "/a.png");
}

TEST_F(Paths, WorkDirectoryPathsCannotLeaveIt)
{
    // An empty result means refusal. "a/.." stays inside but names nothing, so it is refused too,
    // while "..d" below is an ordinary name.
    for (const char* path :
         {"", "/", ".", "..", "../x", "/../x", "a/../../x", "a\\..\\..\\x", "C:/x", "./c:\\x", "a/.."})
        EXPECT_EQ(ResourceManager::toWorkDirPath(path), "") << path;
    EXPECT_EQ(ResourceManager::toWorkDirPath("//a/./b\\c/../..d"), "a/b/..d");
}

TEST_F(Paths, NamesAreCaseSensitiveAndSplitAtEitherSlash)
{
    EXPECT_EQ(g_resources.getFileName("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(g_resources.getFileName("plain"), "plain");
    EXPECT_EQ(g_resources.guessFilePath("init.lua", "lua"), "init.lua");
    EXPECT_EQ(g_resources.guessFilePath("initlua", "lua"), "initlua.lua");
    EXPECT_FALSE(g_resources.isFileType("x.LUA", "lua"));
}

} // namespace
