/*
 * Checks what configurations keep in memory, write to disk and read back, mostly by comparing the
 * exact text of files in a mounted test directory and the errors logged. Many tests change a
 * Config handed out by a ConfigManager, then save it or terminate the manager. Where a test must
 * see the file and not the shared object, it asks a second manager. The last two tests cover the
 * startup settings, which are parsed from INI text.
 */
#include "framework/config/config_manager.h"

#include "framework/qvml/qvml_document.h"
#include "support/core/log_capture.h"
#include "support/resources/mounted_resources.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <functional>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using Texts = std::vector<std::string>;

namespace {

// Does not parse as a whole, so not even the first line is taken over.
const std::string damaged = "good: 1\n\tbad: 2\n";

// Returns the first top-level node of the text, which must hold at least one, as front on an empty
// list is undefined.
QVMLNodePtr nodeOf(std::string_view text)
{
    return QVMLDocument::parseText(text, "test")->children().front();
}

class ConfigTest : public testing::Test {
protected:
    ConfigTest() { m_configs.init(); }

    MountedResources m_files;
    ConfigManager m_configs;
    LogCapture m_log;
};

TEST_F(ConfigTest, ValuesKeepTheirPlaceWhileListsAndNodesMoveToTheEnd)
{
    const ConfigPtr config = m_configs.create("/a.qvml");
    config->setValue("value", "1");
    config->setList("list", {"old"});
    config->setNode("node", nodeOf("n\n  x: 1\n"));
    config->setValue("gone", "1");
    config->setList("emptied", {"1"});

    // Setting the list again takes it behind the node. The merge below leaves the node in its
    // place and adds y to x.
    config->setList("list", {"a", "b"});
    config->setValue("value", "2");
    config->mergeNode("node", nodeOf("n\n  y: 2\n"));
    config->mergeNode("node", nullptr);
    // An empty text or an empty list removes the key, and merging null changes nothing.
    config->setValue("gone", "");
    config->setList("emptied", {});
    ASSERT_TRUE(config->save());
    EXPECT_EQ(m_files.written.read("a.qvml"), "value: 2\nnode:\n  x: 1\n  y: 2\nlist:\n  - a\n  - b\n");
}

TEST_F(ConfigTest, NullItemsAreCountedButNotListed)
{
    m_files.add("a.qvml", "list:\n  - a\n  - ~\n  - \"b c\"\nnothing: ~\n");
    const ConfigPtr config = m_configs.load("/a.qvml");
    EXPECT_THAT(config->getList("list"), ElementsAre("a", "b c"));
    // The size counts the null item, so it is 3 where getList returns two texts. Code that uses it
    // as the length of the list would run past the end.
    EXPECT_EQ(config->getNodeSize("list"), 3);
    EXPECT_FALSE(config->exists("nothing"));
}

TEST_F(ConfigTest, DefaultNodeIsStoredAsACopyAndSavedAtOnce)
{
    const ConfigPtr config = m_configs.create("/a.qvml");
    // Without a fallback a missing key stays missing.
    EXPECT_EQ(config->getOrCreateNode("key", nullptr), nullptr);
    const QVMLNodePtr fallback = nodeOf("n\n  x: 1\n");
    EXPECT_EQ(config->getOrCreateNode("key", fallback), fallback);
    // No save was called here: storing the default writes the file by itself.
    EXPECT_EQ(m_files.written.read("a.qvml"), "key:\n  x: 1\n");
    fallback->clearChildren();
    // The caller's node is empty by now, yet the stored copy still has its child, and an existing
    // key wins over the fallback.
    EXPECT_EQ(config->getOrCreateNode("key", fallback)->size(), 1U);
}

TEST_F(ConfigTest, FileIsSharedUntilUnloadedAndThenReadsAsEmpty)
{
    m_files.add("a.qvml", "key: 1\n");
    const ConfigPtr config = m_configs.load("/a.qvml");
    // A path that is already loaded yields the same object, so two users of a file see each
    // other's changes.
    EXPECT_EQ(m_configs.create("/a.qvml"), config);
    EXPECT_EQ(m_configs.get("a.qvml"), nullptr);
    EXPECT_TRUE(m_configs.unload("/a.qvml"));
    EXPECT_FALSE(m_configs.unload("/a.qvml"));

    // A handle kept beyond unload accepts these calls but holds nothing, and save fails. The file
    // therefore still reads 1 when it is loaded afresh.
    config->setValue("key", "2");
    config->setList("key", {"2"});
    config->setNode("key", nodeOf("n: 2"));
    config->clear();
    EXPECT_EQ(config->getValue("key"), "");
    EXPECT_FALSE(config->save());
    EXPECT_EQ(m_configs.load("/a.qvml")->getValue("key"), "1");
}

TEST_F(ConfigTest, OnlyTheSettingsAreSavedAtExitEvenWhenTheirFileWasMissing)
{
    // Null tells that nothing was loaded, but the settings object exists all the same and takes
    // the value set below. The empty name logs an error and leaves that object in place.
    EXPECT_EQ(m_configs.loadSettings("/settings.qvml"), nullptr);
    EXPECT_EQ(m_configs.loadSettings(""), nullptr);
    m_configs.getSettings()->setValue("key", "1");
    m_configs.create("/other.qvml")->setValue("key", "1");
    m_configs.terminate();

    EXPECT_EQ(m_files.written.read("settings.qvml"), "key: 1\n");
    // The line break comes from creating the file. The value set afterwards was never saved, as
    // terminate writes the settings alone.
    EXPECT_EQ(m_files.written.read("other.qvml"), "\n");
    EXPECT_THAT(m_log.errors(), ElementsAre("Must provide a configuration file to load."));
}

TEST_F(ConfigTest, DamagedFileIsBackedUpOnceBeforeItIsOverwritten)
{
    m_files.written.write("created.qvml", damaged);
    m_files.written.write("settings.qvml", damaged);
    // One file takes the way through create and save, the other through loadSettings and
    // terminate. Both have to keep a backup.
    ASSERT_TRUE(m_configs.create("created.qvml")->save());
    EXPECT_EQ(m_configs.loadSettings("/settings.qvml"), nullptr);
    // Loading by itself makes no backup; that waits until the file is about to be overwritten.
    EXPECT_FALSE(m_files.written.exists("settings.qvml.bak"));
    m_configs.terminate();

    for (const std::string name : {"created.qvml", "settings.qvml"}) {
        EXPECT_EQ(m_files.written.read(name), "\n");
        EXPECT_EQ(m_files.written.read(name + ".bak"), damaged);
    }
    EXPECT_EQ(m_log.count("Unable to parse configuration file 'QVML error in '/"), 2);
}

TEST_F(ConfigTest, DamagedFileStaysWhenItCannotBeBackedUp)
{
    m_files.written.write("a.qvml", damaged);
    // A directory that already has the backup's name makes the backup fail. Save then has to give
    // up, or the only copy of the damaged text would be lost.
    m_files.written.makeDir("a.qvml.bak");
    EXPECT_FALSE(m_configs.create("/a.qvml")->save());
    EXPECT_EQ(m_files.written.read("a.qvml"), damaged);
}

TEST_F(ConfigTest, EachKeyIsSavedAsItStandsOrRefusedWhereItIsSet)
{
    // Whether the key is held as it stands by setValue, setList, setNode and mergeNode.
    const std::pair<std::string, std::string> keys[] = {
        {"plain", "yyyy"},     {"a b", "yyyy"},        {"&var", "yyyy"},  {"http://h:80/x", "yyyy"},
        {"~", "yyyy"},         {" blank", "nnnn"},     {"\ttab", "nnnn"}, {"#hash", "nnnn"},
        {"//slashes", "nnnn"}, {"-dash", "nnnn"},      {"a: b", "nnnn"},  {"a:b", "nnnn"},
        {"end ", "nnnn"},      {"two\nlines", "nnnn"}, {"x\r", "nnnn"},   {"http://h: x", "nyyy"},
    };
    using Setter = std::function<void(Config&, const std::string&)>;
    // Each pair holds a setter and the matching reader. The reader returns 1 for a stored key and
    // an empty text for a missing one, so one comparison serves all four kinds.
    const std::pair<Setter, std::function<std::string(Config&, const std::string&)>> kinds[] = {
        {[](Config& config, const std::string& key) { config.setValue(key, "1"); },
         [](Config& config, const std::string& key) { return config.getValue(key); }},
        {[](Config& config, const std::string& key) { config.setList(key, {"1"}); },
         [](Config& config, const std::string& key) { return fmt::format("{}", fmt::join(config.getList(key), "")); }},
        {[](Config& config, const std::string& key) { config.setNode(key, nodeOf("n\n  x: 1\n")); },
         [](Config& config, const std::string& key) {
             return config.getNode(key) ? config.getNode(key)->valueAt("x", "") : "";
         }},
        {[](Config& config, const std::string& key) { config.mergeNode(key, nodeOf("n\n  x: 1\n")); },
         [](Config& config, const std::string& key) {
             return config.getNode(key) ? config.getNode(key)->valueAt("x", "") : "";
         }},
    };
    for (const auto& [key, held] : keys) {
        for (size_t kind = 0; kind < std::size(kinds); ++kind) {
            const std::string shown = testing::PrintToString(key) + " by setter " + std::to_string(kind);
            m_log.clear();
            // The temporary manager is gone after this line, so the load below cannot be given
            // this object and has to read the file.
            const ConfigPtr config = ConfigManager().create("/a.qvml");
            // The file is left over from the round before, and its keys would otherwise be found
            // again.
            config->clear();
            // A second key shows that a refused one does not spoil the rest of the file.
            config->setValue("before", "1");
            kinds[kind].first(*config, key);
            ASSERT_TRUE(config->save()) << shown;

            const ConfigPtr loaded = ConfigManager().load("/a.qvml");
            ASSERT_NE(loaded, nullptr) << shown;
            // The letter at the setter's index decides: for "nyyy" setValue, at index 0, is
            // refused and the other three store the key.
            const bool stored = held[kind] == 'y';
            EXPECT_EQ(loaded->getValue("before"), "1") << shown;
            EXPECT_EQ(kinds[kind].second(*loaded, key), stored ? "1" : "") << shown;
            EXPECT_EQ(config->exists(key), stored) << shown;
            EXPECT_EQ(m_log.count("Unable to store key '" + key + "' in configuration file '/a.qvml': the tag"),
                      stored ? 0 : 1)
                << shown;
        }
    }
}

TEST_F(ConfigTest, ARefusedChangeLeavesTheKeyAsItWas)
{
    // In quotes a backslash before t is always a tab, and a block reads a line of blanks as an empty line.
    const std::string formless = "\\t\n ";
    // Carries the same text as a list item, to show that setNode looks into the node as well as at
    // the key.
    const QVMLNodePtr formlessItem = QVMLNode::create("n");
    formlessItem->appendValue(formless);
    // Has one good item and one bad tag. The merge must refuse both, or the list would be left
    // half changed.
    const QVMLNodePtr badTag = QVMLNode::create("n");
    badTag->appendValue("b");
    badTag->addChild(QVMLNode::createKey("a:b", "1"));

    const ConfigPtr config = m_configs.create("/a.qvml");
    config->setValue("k", "kept");
    config->setValue("k", formless);
    // The good item x is not stored either: a list is taken whole or not at all.
    config->setList("k", {"x", formless});
    config->setNode("k", formlessItem);
    config->setList("list", {"a"});
    config->mergeNode("list", badTag);
    EXPECT_EQ(config->getValue("k"), "kept");
    EXPECT_EQ(config->getList("list"), Texts{"a"});
    const std::string refusal = "Unable to store key '{}' in configuration file '/a.qvml': {}";
    const std::string noForm = "the value '\\t\n ' has no written form that reads back as the same text";
    // The format strings are built at run time, so fmt::runtime is needed to pass by the check at
    // compile time.
    EXPECT_THAT(m_log.errors(), ElementsAre(fmt::format(fmt::runtime(refusal), "k", noForm),
                                            fmt::format(fmt::runtime(refusal), "k", noForm),
                                            fmt::format(fmt::runtime(refusal), "k", noForm),
                                            fmt::format(fmt::runtime(refusal), "list",
                                                        "the tag 'a:b' would not be read back as the same tag")));
}

TEST_F(ConfigTest, AMergeThatWouldFoldRepeatedTagsIsRefused)
{
    const ConfigPtr config = m_configs.create("/a.qvml");
    const QVMLNodePtr repeated = nodeOf("n\n  b\n    c: 1\n");
    config->setNode("k", repeated);
    // Neither b has a value, so the two can stand side by side and the size becomes 2.
    config->mergeNode("k", repeated);
    EXPECT_EQ(config->getNodeSize("k"), 2);

    // This b has both a value and a child. Beside the two others it would be folded into one key
    // on reading, so the merge is refused and the size stays 2.
    const QVMLNodePtr valued = QVMLNode::create("b");
    valued->setValue("2");
    valued->addChild(QVMLNode::createKey("c", "2"));
    const QVMLNodePtr other = QVMLNode::create("n");
    other->addChild(valued);
    config->mergeNode("k", other);
    EXPECT_EQ(config->getNodeSize("k"), 2);
    EXPECT_THAT(m_log.errors(), ElementsAre(testing::EndsWith("the repeated tag 'b' would be read back as one key")));
}

TEST_F(ConfigTest, ASettingsFileThatDoesNotParseIsKeptBesideTheNewOne)
{
    // The blank before the first key makes the whole file unreadable, including the good second
    // line.
    const std::string written = " blank: 1\nkept: 2\n";
    m_files.written.write("settings.qvml", written);
    EXPECT_EQ(m_configs.loadSettings("/settings.qvml"), nullptr);
    m_configs.getSettings()->setValue("new", "3");
    m_configs.terminate();
    EXPECT_EQ(m_files.written.read("settings.qvml.bak"), written);

    // Stands for the next start of the program. The file parses this time, so the backup from the
    // first run must not be replaced.
    ConfigManager next;
    next.init();
    ASSERT_NE(next.loadSettings("/settings.qvml"), nullptr);
    EXPECT_EQ(next.getSettings()->getValue("new"), "3");
    next.terminate();
    EXPECT_EQ(m_files.written.read("settings.qvml.bak"), written);
}

TEST_F(ConfigTest, RelativeNameFindsWhatWasSavedUnderIt)
{
    g_resources.setScriptDirectoryProvider([] { return "/modules/chat"; });
    const ConfigPtr config = m_configs.create("chat.qvml");
    config->setValue("key", "kept");
    ASSERT_TRUE(config->save());

    // Nothing lies beside the script yet, so the saved file is found. Once a file is added there,
    // it takes precedence.
    EXPECT_EQ(ConfigManager().create("chat.qvml")->getValue("key"), "kept");
    m_files.add("modules/chat/chat.qvml", "key: shipped\n");
    EXPECT_EQ(ConfigManager().create("chat.qvml")->getValue("key"), "shipped");
    // The resource manager is global, so the provider has to be taken out again for later tests.
    g_resources.setScriptDirectoryProvider(nullptr);
}

TEST_F(ConfigTest, StartupFileIsOptionalAndSurvivesBadLines)
{
    m_configs.loadStartupConfig("config.ini");
    EXPECT_THAT(m_log.errors(), ElementsAre(StartsWith("Failed to parse public config 'config.ini': ")));

    m_log.clear();
    // Mixes both kinds of line end, blanks around the equals sign, a line without one and a last
    // line without an end. The key font occurs twice and is told apart by its section.
    m_files.add("config.ini", "[widget]\r\nnonsense\r\nfont = sans 11\r\n[item-count]\nfont=tiny");
    m_configs.loadStartupConfig("config.ini");
    const StartupConfig& startup = m_configs.getStartupConfig();
    EXPECT_EQ(startup.widgetFont, "sans 11");
    EXPECT_EQ(startup.itemCountFont, "tiny");
    EXPECT_EQ(startup.staticTextFont, "");
    EXPECT_THAT(m_log.errors(), IsEmpty());
}

TEST(StartupConfigTest, AtlasSizesStayWithinTheirRanges)
{
    // The sizes stand in the order maximum, map, foreground. A number out of range goes to the
    // nearest bound: 1024 becomes 2048, -7 becomes -1, and 65536 becomes 32767, as does a number
    // too long for an int. A missing or unreadable number gives the default, so "large" leaves
    // 8192.
    const std::pair<std::string, std::array<int, 3>> cases[] = {
        {"", {8192, 0, 2048}},
        {"maxAtlasSize=1024\nmapAtlasSize=-7\nforegroundAtlasSize=0", {2048, -1, 0}},
        {"maxAtlasSize=65536\nmapAtlasSize=32768\nforegroundAtlasSize=99999999999999999999", {32767, 32767, 32767}},
        {"maxAtlasSize=large\nmapAtlasSize=4096", {8192, 4096, 2048}},
    };
    for (const auto& [lines, sizes] : cases) {
        StartupConfig config;
        ASSERT_TRUE(config.parse("[graphics]\n" + lines));
        EXPECT_EQ((std::array{config.maxAtlasSize, config.mapAtlasSize, config.foregroundAtlasSize}), sizes) << lines;
    }
}

} // namespace
