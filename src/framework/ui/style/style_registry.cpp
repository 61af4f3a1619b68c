/*
 * Keeps the named styles flat: a declaration is merged onto a copy of its base, which already
 * carries the keys of its own bases, so a lookup walks no chain. A base must therefore be known
 * before a style derives from it, and replacing the base later leaves the derived style as it was.
 */
#include "framework/ui/style/style_registry.h"

#include "framework/qvml/qvml_node.h"
#include "framework/util/strings.h"

QVMLNodePtr StyleRegistry::find(std::string_view name)
{
    if (const auto entry = m_styles.find(name); entry != m_styles.end())
        return entry->second;
    if (!name.starts_with("UI"))
        return nullptr;

    // The new style is stored like a declared one, so later calls get the same node.
    QVMLNodePtr style = QVMLNode::create(std::string(name));
    style->addChild(QVMLNode::createKey("__class", style->tag()));
    store(style->tag(), style);
    return style;
}

void StyleRegistry::declare(const QVMLNodePtr& declaration)
{
    const std::vector<std::string> pieces = stdext::split(declaration->tag(), "<");
    if (pieces.size() != 2)
        throw QVMLException(declaration, "not a valid style declaration");
    std::string name(stdext::trimmed(pieces[0]));
    const std::string_view baseName = stdext::trimmed(pieces[1]);

    const bool unique = name.starts_with('#');
    if (unique) {
        name.erase(0, 1);
        declaration->addChild(QVMLNode::createKey("__unique", "true"));
    }
    // This makes the entry, so a name whose declaration fails below is not taken for a class either.
    const QVMLNodePtr former = m_styles[name];
    // A plain declaration of a protected name is passed over without an error.
    if (former && !unique && former->valueAt<bool>("__unique", false))
        return;

    const QVMLNodePtr base = find(baseName);
    if (!base)
        throw stdext::exception("base style '{}', is not defined", baseName);
    const QVMLNodePtr style = base->clone();
    style->merge(declaration);
    style->setTag(name);
    store(name, style);
}

void StyleRegistry::store(const std::string& name, const QVMLNodePtr& style)
{
    // Both spellings share one node, so a change to it shows under either name.
    m_styles[name] = style;
    m_styles[stdext::lowercase(name)] = style;
}
