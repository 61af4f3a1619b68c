/*
 * Handles the two kinds of style key that arrange widgets: "layout", which creates or styles the
 * widget's own layout, and "anchors.", which ties the widget to others inside its parent's layout.
 * `applyLayoutKey` sorts a key by its tag and tells the caller whether it was one of these.
 * Mistakes in a style are thrown as `QVMLException` together with the key at fault.
 */
#include "framework/ui/layout/anchor_layout.h"
#include "framework/ui/layout/box_layout.h"
#include "framework/ui/layout/grid_layout.h"
#include "framework/ui/style/keywords.h"
#include "framework/ui/style/widget_keys.h"
#include "framework/util/strings.h"

namespace {

constexpr std::string_view anchorPrefix = "anchors.";

template<class Layout>
UILayoutPtr makeLayout(const UIWidgetPtr& parent)
{
    return std::make_shared<Layout>(parent);
}

// Names are matched with their letter case, so "verticalbox" is an unknown type and throws.
constexpr Keyword<UILayoutPtr (*)(const UIWidgetPtr&)> layoutTypes[] = {
    {"horizontalBox", makeLayout<UIHorizontalLayout>},
    {"verticalBox", makeLayout<UIVerticalLayout>},
    {"grid", makeLayout<UIGridLayout>},
    {"anchor", makeLayout<UIAnchorLayout>},
};

/// Without a type, the nested keys go to the layout that the widget has.
void applyLayout(UIWidget& widget, const QVMLNodePtr& key)
{
    // A value on the key itself wins: with "layout: grid" a nested "type" is not looked at.
    const std::string type = key->hasValue() ? key->value() : key->valueAt("type", "");
    if (!type.empty()) {
        const auto make = findKeyword(layoutTypes, type);
        if (!make)
            throw QVMLException(key, "cannot determine layout type");
        // The new layout has to be in place before the nested keys are applied below, or they
        // would go to the one it replaces.
        widget.setLayout((*make)(widget.asUIWidget()));
    }
    if (const UILayoutPtr layout = widget.getLayout())
        layout->applyStyle(key);
}

/// The value is "none", or a target and its edge such as "prev.bottom".
void applyEdgeAnchor(UIWidget& widget, const QVMLNode& key, Fw::AnchorEdge edge)
{
    const std::string value = key.value();
    if (value == "none")
        return widget.removeAnchor(edge);

    const std::vector<std::string> target = stdext::split(value, ".");
    if (target.size() != 2)
        throw QVMLException(key, "invalid anchor description");
    if (edge == Fw::AnchorNone)
        throw QVMLException(key, "invalid anchor edge");
    const Fw::AnchorEdge targetEdge = parseAnchorEdgeKeyword(target[1]);
    if (targetEdge == Fw::AnchorNone)
        throw QVMLException(key, "invalid anchor target edge");
    widget.addAnchor(edge, target[0], targetEdge);
}

void applyAnchor(UIWidget& widget, const QVMLNode& key)
{
    if (!widget.getParent()) {
        // A widget that was taken out of the tree is restyled too, and that is no mistake of its style.
        if (widget.isFirstOnStyle())
            throw QVMLException(key, "cannot create anchor, there is no parent widget!");
        return;
    }
    if (!widget.hasAnchoredLayout())
        throw QVMLException(key, "cannot create anchor, the parent widget doesn't use anchor layout!");

    // "anchors.top" leaves "top". "fill" and "centerIn" must be spelt exactly so, while the edge
    // names ignore letter case.
    const std::string edge = key.tag().substr(anchorPrefix.size());
    if (edge == "fill")
        widget.fill(key.value());
    else if (edge == "centerIn")
        widget.centerIn(key.value());
    else
        applyEdgeAnchor(widget, key, parseAnchorEdgeKeyword(edge));
}

} // namespace

// True means that the key belongs here, even if it changed nothing, as with an anchor on a
// restyled widget that has no parent.
bool applyLayoutKey(UIWidget& widget, const QVMLNodePtr& key)
{
    if (key->tag() == "layout")
        applyLayout(widget, key);
    else if (key->tag().starts_with(anchorPrefix))
        applyAnchor(widget, *key);
    else
        return false;
    return true;
}
