#pragma once

#include "framework/html/dom/html_node.h"
#include "framework/html/html_manager.h"

#include <optional>
#include <unordered_map>

/// The style nodes that one build made from its nodes' cascaded declarations. The rows of a long table are styled
/// alike, and a node whose declarations equal those of one styled before takes the node made then, which reads the
/// same keys in the same order. Only nodes that no style application can change are kept: none with a value that
/// names a QVML variable (each resolution logs its own errors) or a key that runs script, and none that reached a
/// widget other than a plain one or one with a script handler of its style.
class StyleNodeShelf {
public:
    /// Off, every widget gets a node made for it alone, so that tests can compare both ways.
    static void setEnabled(bool enabled);
    static bool isEnabled();

    /// What a style node made from a node's declarations holds, in the order in which it holds it.
    struct Item {
        enum class Kind : uint8_t { StateBlock, PlainKeys, Key } kind;
        std::string name;
        std::string value;
    };
    struct Outline {
        size_t hash = 0;
        std::vector<Item> items;
    };

    /// Null when a node made from these declarations must not be shared.
    static std::optional<Outline> outline(const NodeStyles& styles);
    /// A node made before from declarations equal to these, or null.
    QVMLNodePtr find(const NodeStyles& styles) const;
    void keep(Outline outline, QVMLNodePtr node);
    /// Drops a node that may have been changed by where it went.
    void forget(const QVMLNodePtr& node);

private:
    struct Kept {
        std::vector<Item> items;
        QVMLNodePtr node;
    };

    std::unordered_multimap<size_t, Kept> m_kept;
};

/// Finishes one widget of a build: what the cascade recorded on its node becomes its style, and the attributes that
/// mean nothing to the engine go to the scripts.
class StyleApplication {
public:
    StyleApplication(HtmlDocument& document, UIWidgetPtr widget, HtmlNodePtr node, StyleNodeShelf& shelf);

    /// Ends with "onCreateByHTML", unless a script destroys the widget before.
    void run();

private:
    void readOwnDeclarations();
    /// Gives, for each inherited value that holds in every state and came from an ancestor, that ancestor's HTML id.
    std::map<std::string, std::string> mergeDeclarations() const;
    QVMLNodePtr makeStyleNode(PropertyMap<StyleEntry>& plain) const;
    bool sharesStyleNodes() const;
    void joinRadioGroup() const;
    std::string translateAttributeName(std::string_view name) const;
    void applyAttribute(const HtmlAttribute& attribute);
    void announceCreation();
    const std::string& getMarkup();

    HtmlDocument& m_document;
    UIWidgetPtr m_widget;
    HtmlNodePtr m_node;
    StyleNodeShelf& m_shelf;
    std::vector<std::string_view> m_consumedAttributes;
    std::string m_markup;
    std::optional<uint64_t> m_markupEditCount;
};
