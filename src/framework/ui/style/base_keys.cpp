/*
 * Applies a style node to a widget, key by key. Script handlers are handled in a first pass; in a
 * second one a key is offered to the layout, box, look and behaviour tables in turn, and what they
 * leave goes to the CSS keys. The two tables here map the name of a key to a setter, or to a small
 * function where the value needs more than a plain conversion.
 */
#include "framework/ui/style/keywords.h"
#include "framework/ui/style/widget_keys.h"
#include "framework/util/strings.h"

namespace {

constexpr Keyword<WidgetEvents> listeners[] = {{"text-click", TextClickEvent}, {"text-hover", TextHoverEvent}};

// The path is resolved with the source of the key, so the same text in two styles may name
// different files.
void applyIcon(UIWidget& widget, const QVMLNode& key)
{
    widget.setIcon(stdext::resolve_path(key.value(), key.source()));
}

void applyEvents(UIWidget& widget, const QVMLNode& key)
{
    for (const std::string& name : stdext::split(key.value())) {
        // Names outside the table are passed over without an error.
        if (const auto listener = findKeyword(listeners, name))
            widget.setEventListener(*listener);
    }
}

void applyInheritText(UIWidget& widget, const QVMLNode& key)
{
    // Without HTML hooks, or with a false value, the widget keeps its text and its children.
    const HtmlHooksPtr hooks = widget.getHtmlHooks();
    if (!key.value<bool>() || !hooks)
        return;
    // The hooks give the text while the children still exist; they are destroyed only afterwards.
    widget.setText(hooks->inheritText());
    widget.destroyChildren();
}

constexpr WidgetKey lookKeys[] = {
    {"color", setter<&UIWidget::setColor>},
    {"shader", setter<&UIWidget::setShader>},
    {"opacity", setter<&UIWidget::setOpacity>},
    {"rotation", setter<&UIWidget::setRotation>},
    {"clipping", setter<&UIWidget::setClipping>},
    {"background", setter<&UIWidget::setBackgroundColor>},
    {"background-color", setter<&UIWidget::setBackgroundColor>},
    {"background-offset-x", setter<&UIWidget::setBackgroundOffsetX>},
    {"background-offset-y", setter<&UIWidget::setBackgroundOffsetY>},
    {"background-offset", setter<&UIWidget::setBackgroundOffset>},
    {"background-width", setter<&UIWidget::setBackgroundWidth>},
    {"background-height", setter<&UIWidget::setBackgroundHeight>},
    {"background-size", setter<&UIWidget::setBackgroundSize>},
    {"background-rect", setter<&UIWidget::setBackgroundRect>},
    {"icon", applyIcon},
    {"icon-source", applyIcon},
    {"icon-color", setter<&UIWidget::setIconColor>},
    {"icon-offset-x", setter<&UIWidget::setIconOffsetX>},
    {"icon-offset-y", setter<&UIWidget::setIconOffsetY>},
    {"icon-offset", setter<&UIWidget::setIconOffset>},
    {"icon-width", setter<&UIWidget::setIconWidth>},
    {"icon-height", setter<&UIWidget::setIconHeight>},
    {"icon-size", setter<&UIWidget::setIconSize>},
    {"icon-rect", setter<&UIWidget::setIconRect>},
    {"icon-clip", setter<&UIWidget::setIconClip>},
    {"icon-align", translated<&UIWidget::setIconAlign, parseAlignmentKeyword>},
    {"background-draw-order", setter<&UIWidget::setBackgroundDrawOrder>},
    {"border-draw-order", setter<&UIWidget::setBorderDrawOrder>},
    {"icon-draw-order", setter<&UIWidget::setIconDrawOrder>},
    {"image-draw-order", setter<&UIWidget::setImageDrawOrder>},
    {"text-draw-order", setter<&UIWidget::setTextDrawOrder>},
};

// The CSS spellings compare the exact text: `visibility` hides on whatever is not "visible", and
// `pointer-events` makes a phantom for "none" alone, so "auto" takes that back.
constexpr WidgetKey behaviourKeys[] = {
    {"enabled", setter<&UIWidget::setEnabled>},
    {"visible", setter<&UIWidget::setVisible>},
    {"visibility", [](UIWidget& widget, const QVMLNode& key) { widget.setVisible(key.value() == "visible"); }},
    {"checked", setter<&UIWidget::setChecked>},
    {"on", setter<&UIWidget::setOn>},
    {"draggable", setter<&UIWidget::setDraggable>},
    {"focusable", setter<&UIWidget::setFocusable>},
    {"auto-focus", translated<&UIWidget::setAutoFocusPolicy, parseAutoFocusPolicyKeyword>},
    {"phantom", setter<&UIWidget::setPhantom>},
    {"pointer-events", [](UIWidget& widget, const QVMLNode& key) { widget.setPhantom(key.value() == "none"); }},
    {"click-sound", setter<&UIWidget::setClickSound>},
    {"display-sound", [](UIWidget& widget, const QVMLNode& key) { widget.addSound(ShowSound, key.value<int>()); }},
    {"events", applyEvents},
    {"inherit-text", applyInheritText},
};

} // namespace

void parseBaseStyle(UIWidget& widget, const QVMLNode& style)
{
    const QVMLNodeSnapshot keys = style.childrenSnapshot();
    // The handlers come first, so that they hear of what the other keys do.
    for (const QVMLNodePtr& key : keys)
        applyScriptKey(widget, *key);

    // What one key sets off may destroy the widget, so this is asked again before the next. With
    // "color", "size" and "opacity" in that order on an HTML widget, the colour is set, but
    // neither the size nor the opacity.
    for (const QVMLNodePtr& key : keys) {
        // On an HTML widget "size" ends the reading, and the styles that documents use are written for that.
        if (widget.isDestroyed() || (widget.isOnHtml() && key->tag() == "size"))
            return;
        // The first table that takes a key ends the search, so this order decides if two know the
        // same name. The answer of the CSS table is dropped: a key unknown there too passes
        // silently.
        if (applyLayoutKey(widget, key) || applyBoxKey(widget, *key) || applyStyleKey(lookKeys, widget, *key) ||
            applyStyleKey(behaviourKeys, widget, *key))
            continue;
        applyCssKey(widget, *key);
    }
}
