#include "framework/html/html_manager.h"

#include "framework/html/builder/widget_builder.h"
#include "framework/html/css/query.h"
#include "framework/html/layout/task_queue.h"
#include "framework/resources/resource_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/scope_exit.h"
#include "framework/util/strings.h"

HtmlManager g_html;

void HtmlManager::terminate()
{
    m_documents.clear();
    g_htmlTasks.clear();
}

uint32_t HtmlManager::load(const std::string& moduleName, const std::string& fileName, const UIWidgetPtr& parent)
{
    const HtmlNodePtr root = HtmlNode::parse(readModuleFile(moduleName, fileName));
    // There is no root widget any more while the program shuts down.
    const UIWidgetPtr host = parent ? parent : g_ui.getRootWidget();
    if (root->getChildren().empty() || !host)
        return 0;

    const auto document = std::make_shared<HtmlDocument>();
    document->id = ++m_lastHtmlId;
    document->root = root;
    document->moduleName = moduleName;
    document->fileName = fileName;
    m_documents[document->id] = document;

    // After a failure the script never learns the id, so it could not destroy the document.
    stdext::scope_exit unregister([&] { m_documents.erase(document->id); });
    WidgetBuilder(*document, host).build(*root);
    unregister.dismiss();
    return document->id;
}

UIWidgetPtr HtmlManager::createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent, uint32_t htmlId)
{
    const std::shared_ptr<HtmlDocument> document = findHtml(htmlId);
    if (!document || !parent || !parent->isOnHtml())
        return nullptr;

    std::string text(stdext::trimmed(html));
    if (!text.starts_with("<html>"))
        text = "<html>" + text + "</html>";
    const HtmlNodePtr fragment = HtmlNode::parse(text);
    HtmlDocument workingCopy = *document;
    return WidgetBuilder(workingCopy, parent).build(*fragment);
}

void HtmlManager::destroy(uint32_t htmlId)
{
    const std::shared_ptr<HtmlDocument> document = findHtml(htmlId);
    if (!document)
        return;

    UIWidgetList widgets;
    if (const HtmlNodePtr html = querySelector(document->root, "html")) {
        for (const HtmlNodePtr& child : html->getChildren())
            widgets.push_back(child->widget);
    }
    for (const auto& [name, group] : document->radioGroups)
        widgets.push_back(group);

    for (const UIWidgetPtr& widget : widgets) {
        if (widget && !widget->isDestroyed())
            widget->destroy();
    }
    m_documents.erase(htmlId);
    g_htmlTasks.forgetDocument(htmlId);
}

void HtmlManager::addGlobalStyle(const std::string& path)
{
    m_globalStyleSheets.push_back(css::parse(g_resources.readFileContents(path)));
}

UIWidgetPtr HtmlManager::getRootWidget(uint32_t htmlId) const
{
    const std::shared_ptr<HtmlDocument> document = findHtml(htmlId);
    const HtmlNodePtr node = document ? querySelector(document->root, "html > :first") : nullptr;
    return node ? node->widget : nullptr;
}

std::shared_ptr<HtmlDocument> HtmlManager::findHtml(uint32_t htmlId) const
{
    const auto entry = m_documents.find(htmlId);
    return entry != m_documents.end() ? entry->second : nullptr;
}
