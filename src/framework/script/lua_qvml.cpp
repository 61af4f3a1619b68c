// Markup nodes as script tables, which is how scripts read and write their settings.

#include "framework/qvml/qvml_node.h"
#include "framework/script/lua_internal.h"
#include "framework/script/lua_value.h"
#include "framework/util/cast.h"

#include <algorithm>
#include <charconv>

namespace {

/// Stored settings rely on this: the first child without a key stands at 2.
constexpr int firstListPosition = 2;

std::optional<double> numberIn(const std::string& text)
{
    if (text.find_first_not_of("0123456789", text.starts_with('-') ? 1 : 0) != std::string::npos) {
        double number = 0;
        return stdext::parse_double(text, number) ? std::optional(number) : std::nullopt;
    }

    // A whole number that a script number would round stays text.
    constexpr auto limit = static_cast<int64_t>(luabinder::maxExactInteger);
    int64_t whole = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), whole).ec != std::errc() || whole > limit ||
        whole < -limit)
        return std::nullopt;
    return static_cast<double>(whole);
}

void pushScalar(const QVMLNode& node)
{
    const std::string& text = node.rawValue();
    if (text == "true" || text == "false")
        g_lua.pushBoolean(text == "true");
    else if (const auto number = numberIn(text))
        g_lua.pushNumber(*number);
    else
        g_lua.pushText(node.value<std::string>());
}

/// Pops the child's value into the table below. A list item with a colon in it is unique, yet has no key.
void storeChild(const QVMLNode& child, int& position)
{
    if (child.isUnique() && !child.tag().empty())
        g_lua.storeField(child.tag());
    else
        g_lua.storeElement(position++);
}

/// The node's value, else the table of its children, else nil.
void pushQvmlNodeValue(const QVMLNode& node)
{
    if (node.hasValue()) {
        pushScalar(node);
        return;
    }

    g_lua.pushTable();
    bool stored = false;
    int position = firstListPosition;
    for (const QVMLNodePtr& child : node.children()) {
        pushQvmlNodeValue(*child);
        if (g_lua.typeAt(-1) == LuaType::Nil) {
            g_lua.pop();
            continue;
        }
        storeChild(*child, position);
        stored = true;
    }
    if (!stored) {
        g_lua.pop();
        g_lua.pushNil();
    }
}

class NodeReader {
public:
    /// False for a table that contains itself or is too deep or too large.
    bool readChildren(int index, const QVMLNodePtr& node)
    {
        const void* table = lua_topointer(g_lua.state(), index);
        if (m_open.size() >= maxDepth || std::find(m_open.begin(), m_open.end(), table) != m_open.end())
            return false;

        m_open.push_back(table);
        for (LuaTableWalk walk(index); walk.next();) {
            if (++m_nodeCount > maxNodes || !readChild(g_lua.textAt(walk.keyIndex()), walk.valueIndex(), *node)) {
                walk.abandon();
                return false;
            }
        }
        m_open.pop_back();
        return true;
    }

private:
    static constexpr size_t maxDepth = 200;
    /// A few tables that each hold the next one twice would otherwise unfold without bound.
    static constexpr size_t maxNodes = 1'000'000;

    bool readChild(const std::string& tag, int index, QVMLNode& parent)
    {
        const QVMLNodePtr child = tag.empty() ? QVMLNode::create() : QVMLNode::createKey(tag);
        const LuaType type = g_lua.typeAt(index);
        if (type == LuaType::Boolean)
            child->setValue(g_lua.booleanAt(index) ? "true" : "false");
        else if (type != LuaType::Table)
            child->setValue(g_lua.textAt(index));
        else if (!readChildren(index, child))
            return false;
        parent.addChild(child);
        return true;
    }

    std::vector<const void*> m_open;
    size_t m_nodeCount = 0;
};

} // namespace

void LuaValue<QVMLNodePtr>::push(const QVMLNodePtr& node)
{
    if (!node) {
        g_lua.pushNil();
        return;
    }

    // Unlike further down, an empty child still takes up its position here.
    g_lua.pushTable();
    int position = firstListPosition;
    for (const QVMLNodePtr& child : node->children()) {
        pushQvmlNodeValue(*child);
        storeChild(*child, position);
    }
}

bool LuaValue<QVMLNodePtr>::read(int index, QVMLNodePtr& node)
{
    node = QVMLNode::createKey("");
    return g_lua.typeAt(index) == LuaType::Table && NodeReader().readChildren(index, node);
}
