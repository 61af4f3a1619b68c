#include "framework/qvml/qvml_document.h"
#include "support/core/log_capture.h"
#include "support/resources/mounted_resources.h"
#include "support/util/thrown_message.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

QVMLDocumentPtr documentWith(const std::string& rawValue)
{
    QVMLDocumentPtr document = QVMLDocument::create();
    document->addChild(QVMLNode::createKey("a", rawValue));
    return document;
}

TEST(QVMLEmitter, WritesBackWhatIsAlreadyInItsOwnForm)
{
    for (const char* text : {"\n", "a: 1\nb\n  c: 2\nd:\ne: ~\n- ~\n- x\n-\n  f\n",
                             "p\n  a: |-\n    x\n    y\n  b: |\n    x\n", "a: |+\n  x\n  \n"})
        EXPECT_EQ(QVMLDocument::parseText(text, "")->emit(), text);
}

TEST(QVMLEmitter, ProtectsOnlyTheTextsThatNeedIt)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"("plain\tx")", "plain\tx"},
        {R"("x\ny")", "|-\n  x\n  y"},
        {"~", R"("~")"},
        {"|+", R"("|+")"},
        {"[1, 2]", R"("[1, 2]")"},
        {" x", R"(" x")"},
        {R"("\"x\"")", R"("\"x\"")"},
        {R"("x\t")", R"("x\t")"},
        {R"([C:\temp])", "|-\n  [C:\\temp]"},
    };
    for (const auto& [raw, written] : cases)
        EXPECT_EQ(documentWith(raw)->emit(), "a: " + written + "\n");
}

TEST(QVMLEmitter, EveryShortTextLoadsBackTheSame)
{
    constexpr std::string_view alphabet = "\n \"\\t~|[]";
    Texts raws{""};
    for (size_t next = 0; raws[next].size() < 4; ++next) {
        for (const char c : alphabet)
            raws.push_back(raws[next] + c);
    }
    raws.insert(raws.end(), {"x\r\n\r\ny", "\"\"x\ny\"\"", R"("\"x\ny\"")", "\"\"\\\n\"\""});

    for (const std::string& raw : raws) {
        const QVMLDocumentPtr document = documentWith(raw);
        const QVMLDocumentPtr loaded = QVMLDocument::parseText(document->emit(), "");
        ASSERT_EQ(loaded->valueAt("a", "null"), document->valueAt("a", "")) << testing::PrintToString(raw);
    }
}

TEST(QVMLEmitter, ChildrenOfAMultiLineValueStayChildren)
{
    const QVMLDocumentPtr document = documentWith("x\ny");
    document->requireChild("a")->addChild(QVMLNode::createKey("b", "1"));
    const QVMLNodePtr loaded = QVMLDocument::parseText(document->emit(), "")->requireChild("a");
    EXPECT_EQ(loaded->value(), "x\ny");
    EXPECT_EQ(loaded->valueAt<int>("b", 0), 1);
}

class QVMLSaving : public testing::Test {
protected:
    MountedResources files;
    LogCapture log;
};

TEST_F(QVMLSaving, ASavedFileLoadsUnderItsResolvedName)
{
    ASSERT_TRUE(documentWith("1")->save("\\settings.qvml"));
    EXPECT_EQ(files.written.files(), Texts{"settings.qvml"});
    EXPECT_EQ(QVMLDocument::parse("settings.qvml")->requireChild("a")->source(), "/settings.qvml:1");
    EXPECT_EQ(thrownMessage([] { QVMLDocument::parse("other.qvml"); }), "unable to open file '/other.qvml': not found");
}

TEST_F(QVMLSaving, AFailedWriteLeavesTheDirectoryAsItWas)
{
    files.written.write("settings.qvml", "a: earlier\n");
    {
        const FileSizeLimit limit(100);
        EXPECT_FALSE(documentWith(std::string(1000, 'x'))->save("settings.qvml"));
        EXPECT_FALSE(documentWith(std::string(1000, 'x'))->save("new.qvml"));
    }
    EXPECT_EQ(log.errors(), Texts(2, "File too large"));
    EXPECT_EQ(files.written.files(), Texts{"settings.qvml"});
    EXPECT_EQ(files.written.read("settings.qvml"), "a: earlier\n");
}

TEST_F(QVMLSaving, KeepsALinkAndTheModeOfItsTarget)
{
    const std::string target = files.home.write("real.qvml", "a: earlier\n");
    fs::permissions(target, fs::perms(0640));
    fs::create_symlink(target, files.written.path("link.qvml"));

    ASSERT_TRUE(documentWith("1")->save("link.qvml"));
    EXPECT_TRUE(fs::is_symlink(files.written.path("link.qvml")));
    EXPECT_EQ(readRealFile(target), "a: 1\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
}

TEST_F(QVMLSaving, RefusesNamesOutsideOrInAMissingDirectory)
{
    const std::string outside = "../" + fs::path(files.home.path()).filename().string() + "/a.qvml";
    for (const std::string& name : {outside, std::string("missing/a.qvml"), std::string()}) {
        const QVMLDocumentPtr document = documentWith("1");
        EXPECT_FALSE(document->save(name)) << name;
        EXPECT_EQ(document->source(), name);
    }
    EXPECT_EQ(log.errors().size(), 3U);
    EXPECT_EQ(files.home.files(), Texts{});
}

TEST_F(QVMLSaving, RefusesAReadOnlyFile)
{
    fs::permissions(files.written.write("settings.qvml", "a: earlier\n"), fs::perms(0444));
    fs::permissions(files.written.path(), fs::perms::all);

    // Root may write to anything.
    constexpr uid_t nobody = 65534;
    const uid_t user = geteuid();
    if (user == 0 && seteuid(nobody) != 0)
        GTEST_SKIP() << "cannot give up root";
    EXPECT_FALSE(documentWith("1")->save("settings.qvml"));
    ASSERT_EQ(seteuid(user), 0);
    EXPECT_EQ(files.written.read("settings.qvml"), "a: earlier\n");
}

} // namespace
