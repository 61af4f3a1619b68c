/*
 * Applies the "image-" keys of a style node to a widget in two passes over the same node.
 * `applyStyleKeys` ignores keys that its table lacks, so each pass picks out its own. Most rows
 * hand the converted value straight to a setter; only the source needs code of its own.
 */
#include "framework/ui/style/widget_keys.h"
#include "framework/util/strings.h"

namespace {

/// A path from the file that holds the key, "base64:data", or "none".
void applySource(UIWidget& widget, const QVMLNode& key)
{
    const std::vector<std::string> pieces = stdext::split(key.value(), ":");
    // A lone "base64" without a colon is taken as a path, so the second piece exists whenever this
    // flag is set.
    const bool base64 = pieces.size() >= 2 && pieces[0] == "base64";
    // The empty test must come first, since the other one indexes the pieces. Both "none" and
    // "base64:none" clear the image.
    if (pieces.empty() || pieces[base64 ? 1 : 0] == "none")
        widget.setImageSource("");
    else if (base64)
        widget.setImageSource(pieces[1], true);
    else
        widget.setImageSource(stdext::resolve_path(pieces[0], key.source()));
}

constexpr WidgetKey filterKeys[] = {{"image-smooth", setter<&UIWidget::setImageSmooth>}};

// "image-smooth" is left out here because its own table has already applied it.
constexpr WidgetKey imageKeys[] = {
    {"image-source", applySource},
    {"image-offset-x", setter<&UIWidget::setImageOffsetX>},
    {"image-offset-y", setter<&UIWidget::setImageOffsetY>},
    {"image-offset", setter<&UIWidget::setImageOffset>},
    {"image-width", setter<&UIWidget::setImageWidth>},
    {"image-height", setter<&UIWidget::setImageHeight>},
    {"image-size", setter<&UIWidget::setImageSize>},
    {"image-rect", setter<&UIWidget::setImageRect>},
    {"image-clip", setter<&UIWidget::setImageClip>},
    {"image-fixed-ratio", setter<&UIWidget::setImageFixedRatio>},
    {"image-repeated", setter<&UIWidget::setImageRepeated>},
    {"image-color", setter<&UIWidget::setImageColor>},
    {"image-border-top", setter<&UIWidget::setImageBorderTop>},
    {"image-border-right", setter<&UIWidget::setImageBorderRight>},
    {"image-border-bottom", setter<&UIWidget::setImageBorderBottom>},
    {"image-border-left", setter<&UIWidget::setImageBorderLeft>},
    {"image-border", setter<&UIWidget::setImageBorder>},
    {"image-auto-resize", setter<&UIWidget::setImageAutoResize>},
    {"image-individual-animation", setter<&UIWidget::setImageIndividualAnimation>},
};

} // namespace

void parseImageStyle(UIWidget& widget, const QVMLNode& style)
{
    // The filter is chosen when the texture is loaded, wherever its key stands.
    applyStyleKeys(filterKeys, widget, style);
    applyStyleKeys(imageKeys, widget, style);
}
