#include "targets.h"

#include "framework/config/config.h"
#include "framework/qvml/qvml_document.h"
#include "support/core/log_capture.h"
#include "support/resources/mounted_resources.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

/// Pieces that the reader treats apart, so that random texts meet its rules often.
constexpr std::string_view pieces[] = {"a",  "b",  " ", "\t", "\n", "\r", ":",  ": ",      "#",   "//",
                                       "-",  "~",  "|", "|+", "[",  "]",  "\"", "\\",      "\\t", "\\n",
                                       "$a", "&a", "'", ",",  "\v", "  ", "x:", "http://", "h:1", ":\t"};

/// Reads the choices from the input; once it runs out, every choice is the first.
class Choices {
public:
    explicit Choices(std::string_view input) : m_input(input) {}

    bool empty() const { return m_input.empty(); }
    unsigned next(unsigned count) { return takeByte(m_input) % count; }

    std::string text(unsigned mostPieces)
    {
        std::string text;
        for (unsigned count = next(mostPieces + 1); count > 0; --count)
            text += pieces[next(std::size(pieces))];
        return text;
    }

    /// Built through `addChild`, as every tree is, so that it obeys the rules of repeated tags.
    QVMLNodePtr node(int depth)
    {
        const unsigned flags = next(4);
        QVMLNodePtr node = QVMLNode::create(text(3));
        node->setValue(text(4));
        node->setUnique((flags & 1) != 0);
        node->setNull(depth > 0 && (flags & 2) != 0);
        for (unsigned count = depth < 3 ? next(4) : 0; count > 0; --count)
            node->addChild(this->node(depth + 1));
        return node;
    }

private:
    std::string_view m_input;
};

bool sameState(const QVMLNodePtr& expected, const QVMLNodePtr& stored)
{
    return expected ? stored && sameShape(*expected, *stored) : !stored;
}

/// Variables are not resolved below a null node, so a text that reads as a reference could be written there as it is;
/// the emitter refuses such a text wherever it stands, which loses nothing that a settings file needs.
bool holdsChildrenOfNull(const QVMLNode& node)
{
    return (node.isNull() && node.size() > 0) || std::ranges::any_of(node.allChildren(), [](const QVMLNodePtr& child) {
               return holdsChildrenOfNull(*child);
           });
}

/// Whether the node would read back as it stands, and without a complaint, from a file that holds only it.
bool readsBackAlone(const QVMLNodePtr& node, const LogCapture& log)
{
    if (holdsChildrenOfNull(*node))
        return false;
    const QVMLDocumentPtr document = QVMLDocument::create();
    document->addChild(node);
    const size_t errors = log.errors().size();
    try {
        const QVMLDocumentPtr loaded = QVMLDocument::parseText(document->emit(), "alone");
        return loaded->size() == 1 && sameShape(*node, *loaded->allChildren().front()) && log.errors().size() == errors;
    } catch (const std::exception&) {
        return false;
    }
}

constexpr std::string_view refusal = "Unable to store key";

/// Each change either stores what it was given or is refused with a logged error and leaves its key as it was; and
/// it is refused only when the file could not give its node back.
void applyChanges(Config& config, Choices& choices, std::set<std::string>& keys, const LogCapture& log)
{
    for (int changes = 0; changes < 24 && !choices.empty(); ++changes) {
        const unsigned kind = choices.next(4);
        std::string key = choices.text(3);
        if (key.empty())
            key = "k";
        keys.insert(key);
        const QVMLNodePtr stored = config.getNode(key);
        const QVMLNodePtr before = stored ? stored->clone() : nullptr;
        const int refusals = log.count(refusal);
        // What the key holds once the change is taken; merging has rules of its own, so it is checked only by the
        // round trip.
        QVMLNodePtr expected;
        if (kind == 0) {
            const std::string value = choices.text(6);
            if (!value.empty())
                expected = QVMLNode::createKey(key, value);
            config.setValue(key, value);
        } else if (kind == 1) {
            std::vector<std::string> list(choices.next(4));
            for (std::string& item : list)
                item = choices.text(4);
            if (!list.empty()) {
                expected = QVMLNode::createKey(key);
                for (const std::string& item : list)
                    expected->appendValue(item);
            }
            config.setList(key, list);
        } else if (kind == 2) {
            const QVMLNodePtr node = choices.node(0);
            expected = node->clone();
            expected->setTag(key);
            expected->setUnique(true);
            config.setNode(key, node);
        } else {
            config.mergeNode(key, choices.node(0));
        }
        const bool refused = log.count(refusal) > refusals;
        if (refused && !sameState(before, config.getNode(key)))
            throw std::logic_error("a refused change of the key '" + key + "' changed it");
        if (refused && expected && readsBackAlone(expected, log))
            throw std::logic_error("a change of the key '" + key + "' was refused although it reads back");
        if (!refused && kind != 3 && !sameState(expected, config.getNode(key)))
            throw std::logic_error("the key '" + key + "' does not hold what it was set to");
    }
}

} // namespace

bool sameShape(const QVMLNode& saved, const QVMLNode& loaded)
{
    if (saved.tag() != loaded.tag() || saved.isNull() != loaded.isNull() || saved.size() != loaded.size() ||
        (!saved.isNull() && saved.value() != loaded.value()))
        return false;
    for (size_t index = 0; index < saved.size(); ++index) {
        if (!sameShape(*saved.allChildren()[index], *loaded.allChildren()[index]))
            return false;
    }
    return true;
}

/// Settings changed by random keys and values, saved and loaded again: each key reads back as it was stored, or was
/// refused where it was set.
FuzzTarget makeSettingsTarget()
{
    struct Fixture {
        MountedResources files;
        LogCapture log;
    };
    const auto fixture = std::make_shared<Fixture>();
    const auto run = [fixture](std::string_view input) {
        fixture->log.clear();
        Choices choices(input);
        std::set<std::string> keys;
        Config saved;
        saved.load("/settings.qvml");
        saved.clear();
        applyChanges(saved, choices, keys, fixture->log);
        if (!saved.save())
            throw std::logic_error("the settings could not be saved");

        QVMLDocumentPtr loaded;
        try {
            loaded = QVMLDocument::parse("/settings.qvml");
        } catch (const std::exception& failure) {
            throw std::logic_error(std::string("saved settings do not load: ") + failure.what());
        }
        size_t stored = 0;
        for (const std::string& key : keys)
            stored += saved.exists(key) ? 1 : 0;
        if (loaded->size() != stored)
            throw std::logic_error("saved settings load with another number of keys");
        for (const QVMLNodePtr& node : loaded->allChildren()) {
            const QVMLNodePtr original = saved.getNode(node->tag());
            if (!keys.contains(node->tag()) || !original || !sameShape(*original, *node))
                throw std::logic_error("the key '" + node->tag() + "' loads back as something else");
        }
    };
    // Plain changes of each kind, then keys and values that need care.
    return {run,
            {std::string("\x00\x01\x00\x01\x01\x00\x02\x01\x01\x01\x03\x02\x00\x00\x00\x01\x01\x01\x00", 19),
             std::string("\x00\x01\x02\x01\x11\x02\x04\x08\x09\x03\x01\x1b\x01\x00\x02\x02\x01\x03\x16\x00"
                         "\x02\x01\x1d\x02\x00\x02\x01\x13\x00\x01\x02",
                         31)}};
}
