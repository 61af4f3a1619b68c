#pragma once

#include "framework/html/dom/html_node.h"
#include "framework/html/html_manager.h"

#include <optional>

/// Finishes one widget of a build: what the cascade recorded on its node becomes its style, and the attributes that
/// mean nothing to the engine go to the scripts.
class StyleApplication {
public:
    StyleApplication(HtmlDocument& document, UIWidgetPtr widget, HtmlNodePtr node);

    /// Ends with "onCreateByHTML", unless a script destroys the widget before.
    void run();

private:
    void readOwnDeclarations();
    /// Gives the declarations that hold in every state.
    PropertyMap<StyleEntry> mergeDeclarations() const;
    void joinRadioGroup() const;
    std::string translateAttributeName(std::string_view name) const;
    void applyAttribute(const HtmlAttribute& attribute);
    void announceCreation();
    const std::string& getMarkup();

    HtmlDocument& m_document;
    UIWidgetPtr m_widget;
    HtmlNodePtr m_node;
    std::vector<std::string_view> m_consumedAttributes;
    std::string m_markup;
    std::optional<uint64_t> m_markupEditCount;
};
