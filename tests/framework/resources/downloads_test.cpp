/*
 * Checks the way from downloaded bytes to files on disk. The first tests call the path mapping and
 * the LZMA decoders directly. The others put bytes into g_downloads under a key, ask g_resources
 * to write, extract or install them, and then compare the write directory, the work directory and
 * the log. Storing has to come first, because g_resources looks the bytes up by that key. Several
 * failure cases also check the directories, so that a partial result would show.
 */
#include "resources_fixture.h"

#include "framework/resources/download_store.h"
#include "framework/resources/lzma_decoder.h"
#include "framework/resources/paths.h"
#include "framework/util/bytes.h"
#include "support/resources/archives.h"

#include <filesystem>

namespace {

using Downloads = ResourcesTest;
using Status = LzmaResult::Status;

TEST(ArchiveEntries, OutputPathsFollowThePrefixAndStayInside)
{
    // The last two columns are the results without and with stripping, and an empty one means that
    // the entry gets no output path. With no prefix, stripping drops the first component, but a
    // lone "top" stays. A prefix matches whole components: "data" is found in metadata/data but
    // not in client/database. Stripping comes before ".." is resolved, so a/../x gives x when kept
    // and nothing when stripped, because the remaining ../x would climb out.
    const struct {
        std::string_view entry, prefix, kept, stripped;
    } cases[] = {
        {"client/data/a.png", "", "client/data/a.png", "data/a.png"},
        {"././top", "", "top", "top"},
        {"client\\data\\a.png", "\\data", "data/a.png", "a.png"},
        {"metadata/data/a.png", "data", "data/a.png", "a.png"},
        {"client/database/a.png", "data", "", ""},
        {"v1.0/data/a", "v1.0/data", "v1.0/data/a", "a"},
        {"client/init.lua", "init.lua", "init.lua", ""},
        {"a/./b/../c", "", "a/c", "c"},
        {"/etc/x", "", "etc/x", "etc/x"},
        {"a/../x", "", "x", ""},
        {"a\\..\\..\\x", "", "", ""},
        {"C:/x", "", "", "x"},
        {"a/C:/x", "", "a/C:/x", ""},
        {"\\\\share\\x", "", "", "share/x"},
    };
    for (const auto& [entry, prefix, kept, stripped] : cases) {
        EXPECT_EQ(archiveEntryOutputPath(entry, prefix, false), kept) << entry;
        EXPECT_EQ(archiveEntryOutputPath(entry, prefix, true), stripped) << entry;
    }
}

TEST(Lzma, OutputMayReachTheLimitButNotPassIt)
{
    const std::string text(20'000, 'x');
    // The old contents show that decoding replaces the output instead of appending to it.
    std::string output = "stale";
    for (const std::string& packed : {compressXz(text), compressLzmaAlone(text)}) {
        EXPECT_TRUE(decodeLzma(packed, output, text.size()).ok());
        EXPECT_EQ(output, text);
        EXPECT_EQ(decodeLzma(packed, output, text.size() - 1).status, Status::TooLarge);
        EXPECT_EQ(decodeLzma(packed.substr(0, packed.size() - 3), output, text.size()).status, Status::Damaged);
    }
    EXPECT_TRUE(decodeLzmaAlone(compressLzmaAlone(text), output, text.size(), 1 << 20).ok());
    // The output limit is the same as in the call above, so this failure comes from the memory
    // limit of 1000 alone.
    EXPECT_TRUE(decodeLzmaAlone(compressLzmaAlone(text), output, text.size(), 1000).exceededMemoryLimit());
}

TEST(Lzma, ARawStreamMustFitAndEndWithItsMarker)
{
    // The closing word can be encoded as a match 20,005 bytes back, so the decoder has to keep
    // that much history.
    const std::string text = "start" + std::string(20'000, 'x') + "start";
    const std::string packed = compressLzmaAlone(text);
    // An LZMA-alone header takes 13 bytes: one for the properties, four for the dictionary size
    // and eight for the unpacked size. A raw stream starts after it, so the properties must be
    // passed separately.
    const auto raw = stdext::as_bytes(packed).subspan(13);
    const auto properties = static_cast<uint8_t>(packed[0]);
    std::vector<uint8_t> output(text.size());

    const LzmaResult exact = decodeRawLzma(raw, output, properties, UINT32_MAX);
    EXPECT_TRUE(exact.ok());
    EXPECT_EQ(stdext::as_text(output).substr(0, exact.size), text);
    EXPECT_EQ(decodeRawLzma(raw, std::span(output).subspan(1), properties, 1 << 18).status, Status::TooLarge);
    EXPECT_EQ(decodeRawLzma(raw.first(raw.size() - 3), output, properties, 1 << 18).status, Status::Damaged);
    // The properties byte packs three settings as (pb * 5 + lp) * 9 + lc, which is at most 224, so
    // 255 cannot be valid.
    EXPECT_EQ(decodeRawLzma(raw, output, 255, 1 << 18).status, Status::InitFailed);
}

TEST_F(Downloads, AreWrittenByKeyOrVirtualPath)
{
    g_downloads.store("pack.bin", "bytes");
    for (const char* name : {"/downloads/pack.bin", "downloads\\pack.bin", "//pack.bin"})
        EXPECT_TRUE(g_resources.writeDownloadedFile(name, "/a/b/out", false)) << name;
    EXPECT_EQ(files.written.read("a/b/out"), "bytes");

    // Keys are case-sensitive. The log then holds this one error, which also shows that the three
    // spellings above logged none.
    EXPECT_FALSE(g_resources.writeDownloadedFile("Pack.bin", "out", false));
    EXPECT_EQ(log.errors(), Texts{"Cannot find downloaded file 'Pack.bin'"});
}

TEST_F(Downloads, ADamagedLzmaStreamLeavesTheDestinationAlone)
{
    const std::string packed = compressXz("decoded");
    g_downloads.store("whole", packed);
    g_downloads.store("cut", packed.substr(0, packed.size() - 1));
    EXPECT_TRUE(g_resources.writeDownloadedFileToWorkDir("whole", "out", true));
    // Both calls name the same destination, so "out" can still hold "decoded" only if the failed
    // stream did not touch it.
    EXPECT_FALSE(g_resources.writeDownloadedFileToWorkDir("cut", "out", true));
    EXPECT_EQ(files.work.read("out"), "decoded");
    EXPECT_EQ(log.errors(), Texts{"LZMA decompression failed: 10"});
}

TEST_F(Downloads, ExtractionWritesOnlyRegularFilesBelowTheDestination)
{
    g_downloads.store("a.zip", makeZip({{"client/", ""},
                                        {"client/init.lua", "init"},
                                        {"client/data/größe.txt", std::string(20'000, 'x')},
                                        {"client/link", "/etc", true},
                                        {"client/../escaped", ""},
                                        {"client/..\\..\\escaped", ""}}));
    // Stripping turns client/../escaped into ../escaped, which has no valid output path. Such
    // entries and the link are skipped without an error, and the extraction still succeeds.
    ASSERT_TRUE(g_resources.extractDownloadedArchive("a.zip", "/out", "", true));
    EXPECT_EQ(files.written.files(), (Texts{"out/data/größe.txt", "out/init.lua"}));
    EXPECT_EQ(files.written.read("out/data/größe.txt"), std::string(20'000, 'x'));

    // Without stripping, the prefix itself stays in the output path, and entries outside "data"
    // are left out.
    ASSERT_TRUE(g_resources.extractDownloadedArchiveToWorkDir("/downloads/a.zip", "", "data", false));
    EXPECT_EQ(files.work.files(), Texts{"data/größe.txt"});
    EXPECT_EQ(log.errors(), Texts{});
}

TEST_F(Downloads, ExtractionFailsWhenNothingSoundCanBeWritten)
{
    const std::string zip = makeZip({{"a", std::string(1000, 'x')}});
    std::string flipped = zip;
    // The signature marks the data descriptor that follows an entry's data, so the changed byte
    // lies in the compressed data and the headers stay readable.
    flipped[zip.find("PK\7\10") - 3] ^= 0x55;
    const std::pair<std::string, std::string_view> cases[] = {
        {"", "Downloaded archive 'x.zip' is empty"},
        {"not an archive", "Unable to open downloaded archive 'x.zip': "},
        {flipped, "Unable to read archive entry 'a' from 'x.zip': "},
        {zip.substr(0, 32), "Unable to read archive 'x.zip': "},
        {makeZip({{"only/", ""}}), ""},
    };
    for (const auto& [bytes, message] : cases) {
        log.clear();
        g_downloads.store("x.zip", bytes);
        EXPECT_FALSE(g_resources.extractDownloadedArchive("x.zip", "", "", false)) << message;
        // The archive that holds just a directory fails as well, but logs nothing.
        EXPECT_EQ(log.count(message), message.empty() ? 0 : 1) << message;
    }
    g_downloads.store("x.zip", zip);
    // The archive is intact here, so the refusal is due to the destination alone.
    EXPECT_FALSE(g_resources.extractDownloadedArchive("x.zip", "..", "", false));
    EXPECT_EQ(files.written.files(), Texts{});
}

TEST_F(Downloads, AnUpdateInstallsWhatItCan)
{
    g_downloads.store("modules/a.lua", "new");
    g_downloads.store("../outside", "");
    files.add("modules/a.lua", "older");
    // The valid entry comes last, after three that install nothing, so a failure must not end the
    // loop. The logged count is the length of the list, including the empty name.
    g_resources.updateFiles({"", "../outside", "/missing", "/modules/a.lua"});

    EXPECT_EQ(files.work.read("modules/a.lua"), "new");
    EXPECT_EQ(log.texts().front(), "Updating client, 4 files");
    EXPECT_TRUE(log.contains("Cannot write file: ../outside"));
    EXPECT_TRUE(log.contains("Cannot find file: missing in downloads"));
}

TEST_F(Downloads, AnUpdateNeverLandsElsewhere)
{
    g_downloads.store("a", "");
    // With the work directory gone, the update has to fail rather than fall back to the write
    // directory.
    std::filesystem::remove(files.work.path());
    g_resources.updateFiles({"/a"});
    EXPECT_EQ(files.written.files(), Texts{});
    EXPECT_EQ(log.errors().back(), "Cannot write file: a");
}

} // namespace
