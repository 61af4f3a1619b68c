#pragma once

#include "framework/html/dom/html_node.h"
#include "framework/html/html_manager.h"

/// Throws when the file cannot be read.
std::string readModuleFile(const std::string& moduleName, const std::string& fileName);

/// One build: makes a widget for each element and text, styles them all, and tells the scripts about each.
/// The script hooks may edit or destroy any widget and any document meanwhile.
class WidgetBuilder {
public:
    /// The build adds its sheets and radio groups to `document`, which must outlive it.
    WidgetBuilder(HtmlDocument& document, UIWidgetPtr parent);

    /// `root` is the document's own, or that of a fragment, whose nodes then move below the parent's node.
    /// Gives the last top-level widget, or null when there is none.
    UIWidgetPtr build(HtmlNode& root);

private:
    struct Script {
        std::string text;
        std::string markup;
    };

    void readTopLevelNode(HtmlNode& node);
    void createTopLevelWidgets(const HtmlNode& html);
    void inheritFromParent(HtmlNode& node) const;
    /// True when the node has gone to the scripts, and gets no widget.
    bool handToScripts(HtmlNode& node, UIWidget& parent) const;
    UIWidgetPtr createWidgetForNode(const HtmlNodePtr& node, const UIWidgetPtr& parent, int index = -1);
    UIWidgetPtr getResult() const;
    void attachFragmentNodes() const;
    void styleCreatedWidgets();

    HtmlDocument& m_document;
    UIWidgetPtr m_parent;
    int m_insertIndex; ///< Of the first top-level widget; negative to append.
    bool m_isFragment = false;
    Script m_script;
    UIWidgetList m_topLevel;
    UIWidgetList m_created; ///< Each before its children.
};
