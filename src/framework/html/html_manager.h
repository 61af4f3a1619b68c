#pragma once

#include "framework/html/css/style_sheet.h"
#include "framework/ui/declarations.h"

#include <cstdint>
#include <map>
#include <unordered_map>

class HtmlNode;

/// By the "name" of their inputs. Null where the scripts gave no group.
using RadioGroups = std::map<std::string, UIWidgetPtr>;

struct HtmlDocument {
    uint32_t id = 0;
    std::shared_ptr<HtmlNode> root;
    std::string moduleName;
    /// As the module names it, for messages about the page.
    std::string fileName;
    std::vector<css::StyleSheet> styleSheets;
    RadioGroups radioGroups;
};

/// Turns HTML files and texts into widgets, and keeps the documents that they belong to. Script thread only.
/// The widgets get their places at the end of the turn.
class HtmlManager {
public:
    /// Forgets the documents and the waiting layout work; the widgets go with the root widget.
    void terminate();

    /// Builds "/modules/<moduleName>/<fileName>" under `parent`, or else under the root widget. Gives the id of the
    /// new document, or 0 for an empty one. Throws when a file cannot be read or a widget cannot be made; the widgets
    /// made by then stay.
    uint32_t load(const std::string& moduleName, const std::string& fileName, const UIWidgetPtr& parent);
    /// Builds a fragment under a widget that was itself built from HTML, and gives its last top-level widget.
    /// The fragment's own sheets and new radio groups are not kept in the document.
    UIWidgetPtr createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent, uint32_t htmlId);
    void destroy(uint32_t htmlId);
    /// The sheet styles whatever is built from now on, ahead of a document's own sheets.
    void addGlobalStyle(const std::string& path);

    /// The widget of the last element in "html".
    UIWidgetPtr getRootWidget(uint32_t htmlId) const;
    std::shared_ptr<HtmlDocument> findHtml(uint32_t htmlId) const;
    const std::vector<css::StyleSheet>& getGlobalStyleSheets() const { return m_globalStyleSheets; }

private:
    // Shared, because a script may destroy a document that is being built.
    std::unordered_map<uint32_t, std::shared_ptr<HtmlDocument>> m_documents;
    uint32_t m_lastHtmlId = 0;
    std::vector<css::StyleSheet> m_globalStyleSheets;
};

extern HtmlManager g_html;
