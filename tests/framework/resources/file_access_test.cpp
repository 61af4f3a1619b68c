/*
 * Checks how g_resources reads, writes, lists and hashes files. Reads go through a merged view of
 * mounted places, among them the work and write directories, and relative names start at the
 * running script's directory. Writes go to the write directory, or to the work directory through
 * the calls that name it. The tests prepare real files with the fixture, call g_resources, and
 * then look at the disk and the log, so they see side effects as well as results. The fixture is
 * shared under three aliases that group the tests by subject.
 */
#include "resources_fixture.h"

#include "framework/resources/download_store.h"
#include "framework/util/bytes.h"
#include "support/resources/archives.h"
#include "support/resources/small_file_system.h"
#include "support/util/thrown_message.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using FileAccess = ResourcesTest;
using Listing = ResourcesTest;
using Checksums = ResourcesTest;

constexpr std::string_view sha256OfAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST_F(FileAccess, ReadsAndDeletesFollowTheScriptButWritesDoNot)
{
    // Zero bytes, a CRLF and a byte that is invalid in UTF-8 would expose any text handling on the
    // way.
    const std::string bytes = std::string(3'000'000, '\0') + "\r\n\xFF";
    runScriptIn("/m");
    ASSERT_TRUE(g_resources.makeDir("m"));
    // The script runs in /m, yet the name starts at the write directory. If writes followed the
    // script, this would aim at m/m/a and the read below would fail.
    ASSERT_TRUE(g_resources.writeFileContents("m/a", bytes));
    // Comparing inside EXPECT_TRUE keeps three megabytes out of the message if the test fails.
    EXPECT_TRUE(g_resources.readFileContents("a") == bytes);
    EXPECT_TRUE(g_resources.deleteFile("a"));
    EXPECT_EQ(thrownMessage([] { g_resources.readFileContents("a"); }), "unable to open file '/m/a': not found");

    // The directory is empty by now and can be deleted like a file, but the root is refused.
    EXPECT_TRUE(g_resources.deleteFile("/m"));
    EXPECT_FALSE(g_resources.deleteFile("/"));
    EXPECT_TRUE(files.written.exists(""));
}

TEST_F(FileAccess, DirectoriesAreNotFilesAndLinksAreWhatTheyPointTo)
{
    files.add("dir/file", "abc");
    fs::create_symlink("dir", files.work.path("dir-link"));
    fs::create_symlink("dir/file", files.work.path("file-link"));
    fs::create_symlink("nowhere", files.work.path("dangling"));

    for (const std::string path : {"/dir", "/dir-link", "/dangling"}) {
        SCOPED_TRACE(path);
        // The link to a directory counts as a directory, and the dangling link as neither a
        // directory nor a file.
        EXPECT_EQ(g_resources.directoryExists(path), path != "/dangling");
        EXPECT_FALSE(g_resources.fileExists(path));
        EXPECT_FALSE(g_resources.fileExistsInWorkDir(path));
        EXPECT_TRUE(
            thrownMessage([&] { g_resources.readFileContents(path); }).starts_with("unable to open file '" + path));
        EXPECT_ANY_THROW(g_resources.openFile(path));
        EXPECT_EQ(thrownMessage([&] { g_resources.readFileContentsFromWorkDir(path); }),
                  "unable to open workdir file '" + files.work.path(path) + "'");
        // The joined text is empty only if each of the three calls returned an empty string.
        EXPECT_EQ(g_resources.fileChecksum(path) + g_resources.fileSha256(path) + g_resources.fileSha256InWorkDir(path),
                  "");
    }
    EXPECT_TRUE(g_resources.fileExists("/file-link"));
    EXPECT_EQ(g_resources.readFileContents("/dir-link/file"), "abc");
    EXPECT_EQ(g_resources.readFileContentsFromWorkDir("file-link"), "abc");
    // A path that climbs out is rejected as invalid, with a different message from that of a file
    // that cannot be opened.
    EXPECT_EQ(thrownMessage([] { g_resources.readFileContentsFromWorkDir("../x"); }),
              "invalid workdir file path '../x'");
}

TEST_F(FileAccess, AShortOrOversizedFileIsAnErrorNotItsContents)
{
    // Both headers claim more bytes than the member holds.
    std::string zip = makeZip({{"member", "short"}});
    // These are the offsets of the unpacked size in the two ZIP headers. The central one lies two
    // bytes further on, because that header has an extra version field.
    constexpr size_t localSizeOffset = 22;
    constexpr size_t centralSizeOffset = 24;
    stdext::write_le<uint32_t>(&zip[localSizeOffset], 5000);
    stdext::write_le<uint32_t>(&zip[zip.rfind("PK\1\2") + centralSizeOffset], 5000);
    ASSERT_TRUE(g_resources.addSearchPath(files.home.write("a.zip", zip), true));
    // The size is 2,147,483,648, one more than a signed 32-bit integer can hold. Resizing sets it
    // without writing the data.
    fs::resize_file(files.work.write("huge", ""), uintmax_t{1} << 31);

    for (const std::string path : {"/member", "/huge"}) {
        // Existence does not depend on readable contents, so both files are reported as present
        // although reading them fails.
        EXPECT_TRUE(g_resources.fileExists(path));
        EXPECT_TRUE(
            thrownMessage([&] { g_resources.readFileContents(path); }).starts_with("unable to open file '" + path));
        EXPECT_EQ(g_resources.fileChecksum(path), "");
    }
    // An empty list asks for all files, and those that cannot be read are left out instead of
    // getting an empty checksum.
    EXPECT_TRUE(g_resources.filesChecksums({}).empty());
}

TEST_F(FileAccess, FailedWritesAreLoggedAndReported)
{
    // Writing a file does not create its parent directories here, so this gives the first "not
    // found" in the log.
    EXPECT_FALSE(g_resources.writeFileContents("a/b/c.txt", ""));
    {
        // The block ends the limit before the next file is written. The listing below also shows
        // that the cut file was removed.
        const FileSizeLimit limit(100);
        EXPECT_FALSE(g_resources.writeFileContents("cut", std::string(1000, 'x')));
    }
    files.written.write("file", "");
    EXPECT_FALSE(g_resources.createDirectories("./file/below"));
    EXPECT_EQ(log.errors(),
              (Texts{"not found", "File too large", "Unable to create directory 'file': path is a file"}));
    EXPECT_EQ(files.written.files(), Texts{"file"});
    EXPECT_EQ(thrownMessage([] { g_resources.createFile("a/b"); }), "failed to create file 'a/b': not found");
}

TEST_F(FileAccess, AWriteToAFullDiskLeavesNoFileThatItMadeAndAnEarlierFileWhole)
{
    // The small file systems are mounted before anything is written, so that the files below land
    // on them.
    const SmallFileSystem written(files.written.path());
    const SmallFileSystem work(files.work.path());
    if (!written.refusal().empty() || !work.refusal().empty())
        GTEST_SKIP() << "cannot mount a small file system here: " << written.refusal() << work.refusal();
    const std::string earlier = "earlier\r\n\xFF";
    for (const TempDir* directory : {&files.written, &files.work}) {
        directory->write("old.txt", earlier);
        directory->makeDir("dir");
    }
    // The fillers come after old.txt and dir, and use up the space that the writes below would
    // need.
    written.fill("filler");
    work.fill("filler");

    // More than the page that the earlier file frees when it is cut short.
    const std::string text(10'000, 't');
    EXPECT_FALSE(g_resources.writeFileContents("/new.txt", text));
    EXPECT_FALSE(g_resources.writeFileContents("old.txt", text));
    EXPECT_FALSE(g_resources.writeFileContents("dir\\new.txt", text));
    // The work directory is held to the same rule as the write directory, also for a file whose
    // parent does not exist yet.
    EXPECT_FALSE(g_resources.writeFileContentsToWorkDir("/old.txt", text));
    EXPECT_FALSE(g_resources.writeFileContentsToWorkDir("dir/new.txt", text));
    EXPECT_FALSE(g_resources.writeFileContentsToWorkDir("new/new.txt", text));
    for (const TempDir* directory : {&files.written, &files.work}) {
        // The listing shows files but not empty directories, so dir does not appear.
        EXPECT_EQ(directory->files(), (Texts{"filler", "old.txt"})) << directory->path();
        EXPECT_TRUE(directory->read("old.txt") == earlier) << directory->path();
    }
    // Each of the six writes logs exactly one error, and it names the full disk rather than a
    // later step.
    EXPECT_EQ(log.errors(), Texts(6, "No space left on device"));
}

/// What a pipe's reader gets until its writer closes it, or for at most as long as it waits.
struct PipeReading {
    std::string bytes;
    bool ended = false;
};

PipeReading readPipe(int reader, std::chrono::milliseconds wait = std::chrono::seconds(2))
{
    PipeReading reading;
    // The deadline is tested between polls of up to 100 ms, so the wait can run over by about that
    // much.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!reading.ended && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{reader, POLLIN, 0};
        poll(&ready, 1, 100);
        char buffer[256];
        // The reader is opened as non-blocking, so with no data this returns zero when no writer
        // is connected and -1 when one is. Neither adds any bytes.
        const ssize_t count = read(reader, buffer, sizeof buffer);
        if (count > 0)
            reading.bytes.append(buffer, static_cast<size_t>(count));
        // Before any writer has come, there is nothing to end.
        reading.ended = count == 0 && !reading.bytes.empty();
    }
    return reading;
}

TEST_F(FileAccess, AWriteToAPipeGoesThroughItAndADirectoryStaysAsItWas)
{
    // A pipe stands for any device: a file put in its place would cut off whoever reads it, and it cannot be synced.
    files.written.makeDir("dir");
    const std::string pipe = files.written.path("dir/pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string name : {"dir/pipe", "\\dir//pipe"}) {
        SCOPED_TRACE(name);
        // The reader has to be open first, or the write could wait for one forever. O_NONBLOCK
        // lets this open return before a writer exists, and the few bytes fit into the pipe's
        // buffer, so one thread can do both.
        const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_TRUE(g_resources.writeFileContents(name, "through\n"));
        const PipeReading reading = readPipe(reader);
        close(reader);
        EXPECT_EQ(reading.bytes, "through\n");
        EXPECT_TRUE(reading.ended);
        // Replacing the target by renaming a finished file over it would leave a regular file
        // here.
        EXPECT_TRUE(fs::is_fifo(pipe));
    }

    const std::string outside = files.home.path("pipe");
    ASSERT_EQ(mkfifo(outside.c_str(), 0600), 0);
    const int reader = open(outside.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // The path leaves the write directory and comes back down to a pipe that really exists, so the
    // refusal must come from the path check and not from a missing target.
    EXPECT_FALSE(g_resources.writeFileContents("../" + fs::path(files.home.path()).filename().string() + "/pipe", "x"));
    // Nothing should arrive, so a short wait is enough and keeps the test from taking the full two
    // seconds.
    EXPECT_EQ(readPipe(reader, std::chrono::milliseconds(200)).bytes, "");
    close(reader);

    EXPECT_FALSE(g_resources.writeFileContents("dir", "x"));
    EXPECT_TRUE(fs::is_directory(files.written.path("dir")));
    EXPECT_EQ(log.errors(), (Texts{"filename is illegal or insecure", "not a file"}));
    EXPECT_EQ(files.written.files(), Texts{"dir/pipe"});
}

TEST_F(FileAccess, WritesFromSeveralThreadsIntoOneDirectoryEachGiveTheirOwnFile)
{
    // Screenshots are saved on the thread pool while the logic thread saves settings beside them.
    constexpr int writers = 4;
    constexpr int rounds = 40;
    // Each thread changes just its own element, so the counters need no lock.
    std::vector<int> failures(writers, 0);
    {
        // The threads are joined when this vector leaves its block, so the checks below run after
        // the last write.
        std::vector<std::jthread> threads;
        for (int writer = 0; writer < writers; ++writer) {
            threads.emplace_back([writer, &failures] {
                for (int round = 0; round < rounds; ++round) {
                    // A writer reuses its name in every round, so its file must end with the text
                    // of round 39.
                    const std::string name = "file" + std::to_string(writer);
                    if (!g_resources.writeFileContents(name, name + " round " + std::to_string(round)))
                        ++failures[writer];
                }
            });
        }
    }
    EXPECT_EQ(failures, std::vector<int>(writers, 0));
    // The exact listing would also reveal a temporary file left behind by any of the 160 writes.
    EXPECT_EQ(files.written.files(), (Texts{"file0", "file1", "file2", "file3"}));
    for (int writer = 0; writer < writers; ++writer) {
        const std::string name = "file" + std::to_string(writer);
        EXPECT_EQ(files.written.read(name), name + " round " + std::to_string(rounds - 1));
    }
}

TEST_F(FileAccess, DirectoriesAreCreatedInTheWriteDirectoryAlone)
{
    // This file is in the work directory. A directory of the same name can still be made, because
    // creation looks at the write directory alone.
    files.add("dir/file", "");
    fs::create_symlink(files.home.path(), files.written.path("link"));
    EXPECT_TRUE(g_resources.createDirectories("dir/file"));
    EXPECT_TRUE(fs::is_directory(files.written.path("dir/file")));
    // A link inside the write directory is followed even though it leads out of it, whereas ".."
    // is refused, also behind the link.
    EXPECT_TRUE(g_resources.createDirectories("link/a/b"));
    EXPECT_TRUE(files.home.exists("a/b"));

    const std::string outside = "../" + fs::path(files.home.path()).filename().string() + "/escaped";
    EXPECT_FALSE(g_resources.createDirectories(outside));
    EXPECT_FALSE(g_resources.makeDir(outside));
    EXPECT_FALSE(g_resources.makeDir("link/" + outside));
    EXPECT_FALSE(files.home.exists("escaped"));
}

TEST_F(FileAccess, OnlyTheDownloadsDirectoryShowsDownloads)
{
    g_downloads.store("/maps/a.zip", "abc");
    // Put directly after "/downloads", this key would spell /downloads-old/b. Reading that path
    // must still give the file on disk, so the prefix has to end at a slash.
    g_downloads.store("-old/b", "download");
    files.add("downloads-old/b", "disk");
    files.add("downloads/on-disk", "disk");

    EXPECT_TRUE(g_resources.directoryExists("/downloads"));
    EXPECT_TRUE(g_resources.fileExists("/downloads/maps/a.zip"));
    EXPECT_EQ(g_resources.fileSha256("/downloads/maps/a.zip"), sha256OfAbc);
    EXPECT_EQ(g_resources.readFileContents("/downloads-old/b"), "disk");
    // Below /downloads, fileExists answers from the stored downloads alone, while readFileContents
    // goes on to the disk if there is no such download.
    EXPECT_FALSE(g_resources.fileExists("/downloads/on-disk"));
    EXPECT_EQ(g_resources.readFileContents("/downloads/on-disk"), "disk");
}

TEST_F(FileAccess, FileTimesComeOnlyFromMountedFiles)
{
    const std::string file = files.work.write("m/a.lua", "");
    runScriptIn("/m");
    const int64_t before = g_resources.getFileTime("a.lua");
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::milliseconds(1));
    // One millisecond is 10,000 units, so file times count in steps of 100 nanoseconds.
    EXPECT_EQ(g_resources.getFileTime("a.lua") - before, 10'000);
    // A real path is not a path in the mounted view, so even an existing file gives zero.
    EXPECT_EQ(g_resources.getFileTime(file), 0);
}

TEST_F(FileAccess, CallsAfterShutdownFailCleanly)
{
    files.add("a", "");
    // After this, queries return false or an empty list, and a read throws an error that names the
    // cause.
    g_resources.terminate();
    EXPECT_FALSE(g_resources.fileExists("/a"));
    EXPECT_FALSE(g_resources.writeFileContents("b", ""));
    EXPECT_EQ(g_resources.listDirectoryFiles("/"), Texts{});
    EXPECT_EQ(thrownMessage([] { g_resources.readFileContents("/a"); }), "unable to open file '/a': not initialized");
}

TEST_F(Listing, MergesTheMountsInByteOrder)
{
    files.add("d/b", "");
    files.add("d/d/x", "");
    files.work.makeDir("d/empty");
    files.written.write("d/Z", "");
    files.written.write("d/b", "");

    EXPECT_EQ(g_resources.listDirectoryFiles("/", true), Texts{"/d"});
    // In byte order the capital Z comes before the small letters. The name b exists in both mounts
    // but is listed once.
    EXPECT_EQ(g_resources.listDirectoryFiles("/d"), (Texts{"Z", "b", "d", "empty"}));
    // A recursive listing holds files only, so the empty directory drops out and d is replaced by
    // what is in it.
    EXPECT_EQ(g_resources.listDirectoryFiles("/d", true, false, true), (Texts{"/d/Z", "/d/b", "/d/d/x"}));
    // Without full paths, a file from a subdirectory is listed by its last name alone.
    EXPECT_EQ(g_resources.listDirectoryFiles("/d", false, false, true), (Texts{"Z", "b", "x"}));
    EXPECT_EQ(g_resources.listDirectoryFiles("/missing"), Texts{});

    runScriptIn("/d");
    EXPECT_EQ(g_resources.listDirectoryFiles("d", true), Texts{"/d/d/x"});
    // The third argument takes the path as it is written, from the root and without a leading
    // slash in the results. The call above resolves "d" against the script's directory and lists
    // /d/d.
    EXPECT_EQ(g_resources.listDirectoryFiles("d/d", true, true), Texts{"d/d/x"});
}

TEST_F(Listing, FollowsLinksButNotBackIntoTheWalk)
{
    files.written.write("a/file", "");
    // This link leads back to the directory where the walk began, and following it would never
    // end. The link b is a second way to a and not a loop, so its file is listed again.
    fs::create_symlink("..", files.written.path("a/up"));
    fs::create_symlink("a", files.written.path("b"));
    EXPECT_EQ(g_resources.listDirectoryFiles("/", true, false, true), (Texts{"/a/file", "/b/file"}));
    EXPECT_EQ(g_resources.getDirectoryFiles(files.written.path(), true, true), (Texts{"file", "file"}));
}

TEST_F(Listing, ARealDirectoryIsMountedAsItIsWalked)
{
    files.add("a", "work");
    const std::string file = files.home.write("sub/a", "listed");
    EXPECT_EQ(g_resources.getDirectoryFiles(files.home.path("missing"), true, true), Texts{});
    // The flat listing does not enter sub, so /a still comes from the work directory. The
    // recursive one below mounts sub ahead of it, and the same name then gives the other file.
    EXPECT_EQ(g_resources.getDirectoryFiles(files.home.path(), true, false), Texts{"sub"});
    EXPECT_EQ(g_resources.readFileContents("/a"), "work");
    EXPECT_EQ(g_resources.getDirectoryFiles(files.home.path(), false, true), Texts{file});
    EXPECT_EQ(g_resources.readFileContents("/a"), "listed");
    // A missing directory gives an empty list, but a path that is a file throws.
    EXPECT_THROW(g_resources.getDirectoryFiles(file, false, true), std::system_error);
}

TEST_F(Checksums, ASingleFilesIsKeptPerSpellingOnceItSucceeds)
{
    // The failure is not remembered, or the checksum would stay empty once the file exists.
    EXPECT_EQ(g_resources.fileChecksum("/kept"), "");
    files.add("kept", "123456789");
    EXPECT_EQ(g_resources.fileChecksum("/kept"), "cbf43926");
    files.add("kept", "");
    EXPECT_EQ(g_resources.fileChecksum("/kept"), "cbf43926");
    // Another spelling has its own entry and is computed afresh. The file is empty by now, and its
    // CRC-32 of zero is printed without padding.
    EXPECT_EQ(g_resources.fileChecksum("kept"), "0");
}

TEST_F(Checksums, ListsCoverFilesAndWholeDirectories)
{
    files.add("modules/a/x", "123456789");
    files.add("top", "abc");
    using Map = ResourceManager::TextMap;
    EXPECT_EQ(g_resources.filesChecksums({}), (Map{{"/modules/a/x", "cbf43926"}, {"/top", "352441c2"}}));
    // An empty name adds nothing, unlike an empty list, which covers everything. The file is
    // reached both through its directory and by its own name but appears once, and the missing
    // name is left out.
    EXPECT_EQ(g_resources.filesChecksums({"", "modules", "/modules/a/x", "missing"}),
              (Map{{"/modules/a/x", "cbf43926"}}));
    EXPECT_EQ(g_resources.fileSha256InWorkDir("top"), sha256OfAbc);
}

} // namespace
