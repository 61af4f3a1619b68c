/*
 * Checks that QVML trees survive being written and read again, and how documents are saved to
 * files. The emitter tests write a tree, parse the text and compare; where a tree has no form that
 * reads back, qvml::findUnwritable must say so, and it is held to the actual result in both
 * directions. The saving tests work on mounted directories and look at what is on disk after a
 * write that succeeds, fails halfway or is refused.
 */
#include "framework/qvml/qvml_document.h"
#include "framework/qvml/qvml_emitter.h"
#include "support/core/log_capture.h"
#include "support/resources/mounted_resources.h"
#include "support/util/thrown_message.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// The value is given raw, as it would stand in a file: within double quotes its escapes are still
// to be resolved.
QVMLDocumentPtr documentWith(const std::string& rawValue)
{
    QVMLDocumentPtr document = QVMLDocument::create();
    document->addChild(QVMLNode::createKey("a", rawValue));
    return document;
}

TEST(QVMLEmitter, WritesBackWhatIsAlreadyInItsOwnForm)
{
    // These texts must come back unchanged, so they show the form the emitter chooses: two spaces
    // for a level, a block for a text of several lines, and a final line break.
    for (const char* text : {"\n", "a: 1\nb\n  c: 2\nd:\ne: ~\n- ~\n- x\n-\n  f\n",
                             "p\n  a: |-\n    x\n    y\n  b: |\n    x\n", "a: |+\n  x\n  \n"})
        EXPECT_EQ(QVMLDocument::parseText(text, "")->emit(), text);
}

TEST(QVMLEmitter, ProtectsOnlyTheTextsThatNeedIt)
{
    // Quotes are dropped where the bare text reads the same, and a text of several lines becomes a
    // block. Quotes stay where the text would be taken for something else, such as a null mark, a
    // block mark, a list or a variable, or would lose blanks at its ends. A list with a backslash
    // goes into a block, since in quotes its \t would become a tab.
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
        {"x\n    \ny", R"("x\n    \ny")"},
        {"x\n\t\r", "\"x\\n\t\r\""},
        {"$x", R"("$x")"},
        {" $x\ny", R"(" $x\ny")"},
    };
    for (const auto& [raw, written] : cases)
        EXPECT_EQ(documentWith(raw)->emit(), "a: " + written + "\n");
}

TEST(QVMLEmitter, EveryShortTextLoadsBackTheSame)
{
    constexpr std::string_view alphabet = "\n \"\\t~|[]";
    // The characters that have a meaning to the reader, and t, which makes a tab of the backslash
    // before it.
    Texts raws{""};
    // The list grows while it is walked. Its entries are in order of length, so at the first one
    // of four characters all shorter ones have been extended: 1 + 9 + 81 + 729 + 6561 = 7381
    // texts.
    for (size_t next = 0; raws[next].size() < 4; ++next) {
        for (const char c : alphabet)
            raws.push_back(raws[next] + c);
    }
    raws.insert(raws.end(), {"x\r\n\r\ny", "\"\"x\ny\"\"", R"("\"x\ny\"")", "\"\"\\\n\"\""});

    Texts withoutForm;
    for (const std::string& raw : raws) {
        const QVMLDocumentPtr document = documentWith(raw);
        // What cannot be written is set aside and compared as a whole at the end, so one refusal
        // too many fails as well.
        if (qvml::findUnwritable(*document->requireChild("a"))) {
            withoutForm.push_back(raw);
            continue;
        }
        const QVMLDocumentPtr loaded = QVMLDocument::parseText(document->emit(), "");
        // The defaults differ on purpose: a key that was lost or read as null gives "null" and
        // cannot pass for an empty text.
        ASSERT_EQ(loaded->valueAt("a", "null"), document->valueAt("a", "")) << testing::PrintToString(raw);
    }
    // A line of blanks needs quotes, and within quotes "\t" is always a tab.
    EXPECT_EQ(withoutForm, (Texts{" \n\\t", "\\t\n "}));
}

TEST(QVMLEmitter, ChildrenOfAMultiLineValueStayChildren)
{
    // Written as a block, the value would be followed by the child's line at the same indentation,
    // which would be read as a further line of the text.
    const QVMLDocumentPtr document = documentWith("x\ny");
    document->requireChild("a")->addChild(QVMLNode::createKey("b", "1"));
    const QVMLNodePtr loaded = QVMLDocument::parseText(document->emit(), "")->requireChild("a");
    EXPECT_EQ(loaded->value(), "x\ny");
    EXPECT_EQ(loaded->valueAt<int>("b", 0), 1);
}

/// The tag, the text value and the child count of the first node read back from what the node is written as;
/// "unreadable" when the text does not parse.
std::string readBack(const QVMLNodePtr& node)
{
    const QVMLDocumentPtr document = QVMLDocument::create();
    document->addChild(node);
    try {
        // The list is copied because the document it comes from lives only until the end of this
        // statement.
        const QVMLNodeList loaded = QVMLDocument::parseText(document->emit(), "")->allChildren();
        if (loaded.empty())
            return "nothing";
        return fmt::format("{}={}/{}", loaded.front()->tag(), loaded.front()->value(), loaded.size());
    } catch (const QVMLException&) {
        return "unreadable";
    }
}

TEST(QVMLEmitter, FindsEveryTagThatWouldNotReadBackAsItself)
{
    const struct {
        std::string tag, value;
        bool unique;
        std::string readsAs; ///< What the written line would be read as, where the tag cannot be held.
    } cases[] = {
        {"a", "1", true, ""},
        {"a b", "1", true, ""},
        {"~", "[1]", true, ""},
        {"a\rb", "1", true, ""},
        {"&a", "1", true, ""},
        {" a", "1", true, "unreadable"},
        {"  a", "1", true, "unreadable"},
        {"\ta", "1", true, "unreadable"},
        {"a ", "1", true, "a=1/1"},
        {"a\t", "", true, "a=/1"},
        {"a\nb", "1", true, "a=/2"},
        {"#a", "1", true, "nothing"},
        {"//a", "1", true, "nothing"},
        {"-a", "1", true, "=a: 1/1"},
        {"a: b", "1", true, "a=b: 1/1"},
        {"a:b", "", false, "a=b/1"},
        {"a:", "", true, "a=:/1"},
        {"http://h:80/x", "1", true, ""},
        {"http://h:80/x", "", false, ""},
        {"http://h: x", "", true, ""},
        {"http://h:\tx", "1", true, ""},
        {"http://h: x", "1", true, "http://h=x: 1/1"},
        {"http://h: x", "", false, "http://h=x/1"},
        {"http://h:\tx", "", false, "http://h=x/1"},
        {"http://h:", "", false, "http://h=/1"},
        {"http://h:", "1", true, ""},
    };
    for (const auto& [tag, value, unique, readsAs] : cases) {
        // A node that is not unique is written without the colon after its tag, which changes how
        // a tag with a colon in it is read.
        const QVMLNodePtr node = unique ? QVMLNode::createKey(tag, value) : QVMLNode::create(tag);
        node->setValue(value);
        const std::string shown = testing::PrintToString(tag) + " " + value;
        EXPECT_EQ(qvml::findUnwritable(*node).has_value(), !readsAs.empty()) << shown;
        // A tag that can be held must give itself, its value and a single node, as in "a b=1/1".
        EXPECT_EQ(readBack(node), readsAs.empty() ? fmt::format("{}={}/1", tag, value) : readsAs) << shown;
    }
}

/// Whether the tree reads back from its written form with the same tags, text values, null marks and shape.
bool readsBackTheSame(const QVMLNodePtr& node)
{
    // The lambda is handed to itself as an argument, since it has no name to call itself by.
    const auto same = [](const auto& self, const QVMLNode& written, const QVMLNode& read) -> bool {
        // The value of a null node is not compared, as only the null mark is written for it. The
        // sizes must be equal before the children are compared by index below.
        if (written.tag() != read.tag() || written.isNull() != read.isNull() || written.size() != read.size() ||
            (!written.isNull() && written.value() != read.value()))
            return false;
        for (size_t index = 0; index < written.size(); ++index) {
            if (!self(self, *written.allChildren()[index], *read.allChildren()[index]))
                return false;
        }
        return true;
    };
    const QVMLDocumentPtr document = QVMLDocument::create();
    document->addChild(node);
    try {
        const QVMLDocumentPtr loaded = QVMLDocument::parseText(document->emit(), "");
        // The count is tested first: a tag with a line break may give two nodes, and one read as a
        // comment gives none, which would leave front() without an element.
        return loaded->size() == 1 && same(same, *node, *loaded->allChildren().front());
    } catch (const QVMLException&) {
        return false;
    }
}

TEST(QVMLEmitter, RefusesATagExactlyWhenItWouldNotReadBack)
{
    // The pieces that the reader treats apart, joined two at a time, alone and behind a URL's scheme.
    constexpr std::string_view pieces[] = {"a", " ", "\t", ":", ": ", ":\t", "#", "//", "-", "~", "&", "\r", "x:"};
    // The empty tag, 13 single pieces and 169 pairs make 183 tags, doubled to 366 by the URL
    // scheme. In 8 shapes that is 2928 nodes.
    Texts tags{""};
    for (const std::string_view first : pieces) {
        tags.emplace_back(first);
        for (const std::string_view second : pieces)
            tags.push_back(std::string(first).append(second));
    }
    // The count is taken before the loop, which adds to the same list and would otherwise never
    // reach its end.
    for (size_t count = tags.size(), index = 0; index < count; ++index)
        tags.push_back("http://" + tags[index]);

    // How the line goes on after the tag: nothing, a bare separator, a raw value that is written as nothing, a
    // value, a null mark, a value that needs quotes, nested lines.
    const std::function<QVMLNodePtr(const std::string&)> shapes[] = {
        [](const std::string& tag) { return QVMLNode::create(tag); },
        [](const std::string& tag) { return QVMLNode::createKey(tag); },
        [](const std::string& tag) { return QVMLNode::createKey(tag, "\""); },
        [](const std::string& tag) { return QVMLNode::createKey(tag, "\"\""); },
        [](const std::string& tag) { return QVMLNode::createKey(tag, "1"); },
        [](const std::string& tag) { return QVMLNode::createKey(tag, "y:"); },
        [](const std::string& tag) {
            // Its line goes on with a null mark in place of a value.
            QVMLNodePtr node = QVMLNode::createKey(tag);
            node->setNull(true);
            return node;
        },
        [](const std::string& tag) {
            // Its line ends right after the tag, with no colon, and the child follows on a line of
            // its own.
            QVMLNodePtr node = QVMLNode::create(tag);
            node->addChild(QVMLNode::createKey("c", "1"));
            return node;
        },
    };
    for (const std::string& tag : tags) {
        for (size_t shape = 0; shape < std::size(shapes); ++shape) {
            const QVMLNodePtr node = shapes[shape](tag);
            // Fails both for a tag refused without need and for one accepted that reads back
            // differently.
            EXPECT_EQ(qvml::findUnwritable(*node).has_value(), !readsBackTheSame(node))
                << testing::PrintToString(tag) << " in shape " << shape;
        }
    }
}

TEST(QVMLEmitter, ProtectsAValueThatWouldEndAUrlLine)
{
    // A URL line that ends in a colon is read as a tag up to that colon. With the value in quotes
    // the line ends in a quote instead, and the separator after x is found.
    const QVMLNodePtr node = QVMLNode::createKey("http://h/x", "y:");
    EXPECT_EQ(node->emit(), R"(http://h/x: "y:")");
    EXPECT_EQ(readBack(node), "http://h/x=y:/1");
}

TEST(QVMLEmitter, FindsRepeatedTagsThatWouldFoldIntoOneKey)
{
    // Each sibling tagged b: without value, with a value, or null.
    const std::pair<Texts, bool> cases[] = {
        {{"", "", ""}, true}, {{"1"}, true}, {{"", "1"}, false}, {{"1", ""}, false}, {{"", "~"}, false},
    };
    // A sibling with a value or a null mark is written with a colon and so read as a unique key,
    // which takes its namesakes' place. {"", "1"} is written as two b's and read as one. Without
    // values all of them stay, and a single b has no namesake to lose.
    for (const auto& [values, writable] : cases) {
        const QVMLNodePtr parent = QVMLNode::create("p");
        for (const std::string& value : values) {
            // Not unique, so that the parent takes all of them side by side and the folding can
            // only happen on reading.
            const QVMLNodePtr child = QVMLNode::create("b");
            child->setNull(value == "~");
            child->setValue(value == "~" ? "" : value);
            child->addChild(QVMLNode::createKey("c", "1"));
            parent->addChild(child);
        }
        // An item without a tag is no namesake of the others and must survive in each case; it is
        // the 1 added to the count below.
        parent->appendValue("x");
        const QVMLDocumentPtr document = QVMLDocument::create();
        document->addChild(parent);
        const size_t loaded = QVMLDocument::parseText(document->emit(), "")->requireChild("p")->size();
        EXPECT_EQ(qvml::findUnwritable(*parent).has_value(), !writable) << testing::PrintToString(values);
        EXPECT_EQ(loaded == values.size() + 1, writable) << testing::PrintToString(values);
    }
}

// GoogleTest makes a new fixture for each test, so the files and the captured log of one test are
// not seen by the next.
class QVMLSaving : public testing::Test {
protected:
    // Declared before the log, so the files are mounted first and taken down last.
    MountedResources files;
    LogCapture log;
};

TEST_F(QVMLSaving, ASavedFileLoadsUnderItsResolvedName)
{
    // The leading backslash is taken as a path separator and does not become part of the file's
    // name. Reading by the bare name resolves to the same file, and the resolved name is what
    // sources and errors show.
    ASSERT_TRUE(documentWith("1")->save("\\settings.qvml"));
    EXPECT_EQ(files.written.files(), Texts{"settings.qvml"});
    EXPECT_EQ(QVMLDocument::parse("settings.qvml")->requireChild("a")->source(), "/settings.qvml:1");
    EXPECT_EQ(thrownMessage([] { QVMLDocument::parse("other.qvml"); }), "unable to open file '/other.qvml': not found");
}

TEST_F(QVMLSaving, AFailedWriteLeavesTheDirectoryAsItWas)
{
    files.written.write("settings.qvml", "a: earlier\n");
    {
        // The limit holds within this block only. Both documents exceed it, one over an existing
        // file and one under a new name, so neither the old content nor a stray new file may be
        // touched or left.
        const FileSizeLimit limit(100);
        EXPECT_FALSE(documentWith(std::string(1000, 'x'))->save("settings.qvml"));
        EXPECT_FALSE(documentWith(std::string(1000, 'x'))->save("new.qvml"));
    }
    EXPECT_EQ(log.errors(), Texts(2, "File too large"));
    // The list would also show a file left over from an unfinished write.
    EXPECT_EQ(files.written.files(), Texts{"settings.qvml"});
    EXPECT_EQ(files.written.read("settings.qvml"), "a: earlier\n");
}

TEST_F(QVMLSaving, KeepsALinkAndTheModeOfItsTarget)
{
    // The link lies in the written directory, its target in another one, so saving has to follow
    // the link to get at the file.
    const std::string target = files.home.write("real.qvml", "a: earlier\n");
    fs::permissions(target, fs::perms(0640));
    fs::create_symlink(target, files.written.path("link.qvml"));

    ASSERT_TRUE(documentWith("1")->save("link.qvml"));
    EXPECT_TRUE(fs::is_symlink(files.written.path("link.qvml")));
    // Read through the target's own path: had the link been replaced by a new file, the earlier
    // text would still be here.
    EXPECT_EQ(readRealFile(target), "a: 1\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
}

TEST_F(QVMLSaving, RefusesNamesOutsideOrInAMissingDirectory)
{
    // Leads up and out of the written directory, then down into one with the home directory's
    // name. The other two names are one in a directory that does not exist and the empty one.
    const std::string outside = "../" + fs::path(files.home.path()).filename().string() + "/a.qvml";
    for (const std::string& name : {outside, std::string("missing/a.qvml"), std::string()}) {
        const QVMLDocumentPtr document = documentWith("1");
        EXPECT_FALSE(document->save(name)) << name;
        // The document takes the name it was to be saved under even though the saving failed.
        EXPECT_EQ(document->source(), name);
    }
    EXPECT_EQ(log.errors().size(), 3U);
    EXPECT_EQ(files.home.files(), Texts{});
}

TEST_F(QVMLSaving, RefusesAReadOnlyFile)
{
    fs::permissions(files.written.write("settings.qvml", "a: earlier\n"), fs::perms(0444));
    // The directory is open to everyone, so the refusal has to come from the mode of the file. A
    // rename over the file would need write access to the directory alone and would succeed.
    fs::permissions(files.written.path(), fs::perms::all);

    // Root may write to anything.
    constexpr uid_t nobody = 65534;
    // For root the read-only mode means nothing, so the test gives up its effective user for the
    // one call. If that fails, there is nothing to learn and the test is skipped.
    const uid_t user = geteuid();
    if (user == 0 && seteuid(nobody) != 0)
        GTEST_SKIP() << "cannot give up root";
    // An expectation, not an assertion: if it fails, the test must still go on to the next line
    // and take its user back. For a user other than root, that line sets the user it already has.
    EXPECT_FALSE(documentWith("1")->save("settings.qvml"));
    ASSERT_EQ(seteuid(user), 0);
    EXPECT_EQ(files.written.read("settings.qvml"), "a: earlier\n");
}

} // namespace
