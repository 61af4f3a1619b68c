#include "framework/config/config_manager.h"

#include "framework/qvml/qvml_document.h"
#include "support/core/log_capture.h"
#include "support/resources/mounted_resources.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

const std::string damaged = "good: 1\n\tbad: 2\n";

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

    config->setList("list", {"a", "b"});
    config->setValue("value", "2");
    config->mergeNode("node", nodeOf("n\n  y: 2\n"));
    config->mergeNode("node", nullptr);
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
    EXPECT_EQ(config->getNodeSize("list"), 3);
    EXPECT_FALSE(config->exists("nothing"));
}

TEST_F(ConfigTest, DefaultNodeIsStoredAsACopyAndSavedAtOnce)
{
    const ConfigPtr config = m_configs.create("/a.qvml");
    EXPECT_EQ(config->getOrCreateNode("key", nullptr), nullptr);
    const QVMLNodePtr fallback = nodeOf("n\n  x: 1\n");
    EXPECT_EQ(config->getOrCreateNode("key", fallback), fallback);
    EXPECT_EQ(m_files.written.read("a.qvml"), "key:\n  x: 1\n");
    fallback->clearChildren();
    EXPECT_EQ(config->getOrCreateNode("key", fallback)->size(), 1U);
}

TEST_F(ConfigTest, FileIsSharedUntilUnloadedAndThenReadsAsEmpty)
{
    m_files.add("a.qvml", "key: 1\n");
    const ConfigPtr config = m_configs.load("/a.qvml");
    EXPECT_EQ(m_configs.create("/a.qvml"), config);
    EXPECT_EQ(m_configs.get("a.qvml"), nullptr);
    EXPECT_TRUE(m_configs.unload("/a.qvml"));
    EXPECT_FALSE(m_configs.unload("/a.qvml"));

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
    EXPECT_EQ(m_configs.loadSettings("/settings.qvml"), nullptr);
    EXPECT_EQ(m_configs.loadSettings(""), nullptr);
    m_configs.getSettings()->setValue("key", "1");
    m_configs.create("/other.qvml")->setValue("key", "1");
    m_configs.terminate();

    EXPECT_EQ(m_files.written.read("settings.qvml"), "key: 1\n");
    EXPECT_EQ(m_files.written.read("other.qvml"), "\n");
    EXPECT_THAT(m_log.errors(), ElementsAre("Must provide a configuration file to load."));
}

TEST_F(ConfigTest, DamagedFileIsBackedUpOnceBeforeItIsOverwritten)
{
    m_files.written.write("created.qvml", damaged);
    m_files.written.write("settings.qvml", damaged);
    ASSERT_TRUE(m_configs.create("created.qvml")->save());
    EXPECT_EQ(m_configs.loadSettings("/settings.qvml"), nullptr);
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
    m_files.written.makeDir("a.qvml.bak");
    EXPECT_FALSE(m_configs.create("/a.qvml")->save());
    EXPECT_EQ(m_files.written.read("a.qvml"), damaged);
}

TEST_F(ConfigTest, RelativeNameFindsWhatWasSavedUnderIt)
{
    g_resources.setScriptDirectoryProvider([] { return "/modules/chat"; });
    const ConfigPtr config = m_configs.create("chat.qvml");
    config->setValue("key", "kept");
    ASSERT_TRUE(config->save());

    EXPECT_EQ(ConfigManager().create("chat.qvml")->getValue("key"), "kept");
    m_files.add("modules/chat/chat.qvml", "key: shipped\n");
    EXPECT_EQ(ConfigManager().create("chat.qvml")->getValue("key"), "shipped");
    g_resources.setScriptDirectoryProvider(nullptr);
}

TEST_F(ConfigTest, StartupFileIsOptionalAndSurvivesBadLines)
{
    m_configs.loadStartupConfig("config.ini");
    EXPECT_THAT(m_log.errors(), ElementsAre(StartsWith("Failed to parse public config 'config.ini': ")));

    m_log.clear();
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
