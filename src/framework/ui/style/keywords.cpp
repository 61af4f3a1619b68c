/*
 * Translates the words of a style into framework enums, and the attributes of an image element
 * into style keys. Each parser brings the text into the spelling of its table, looks it up with
 * `findKeyword` and falls back to a fixed value on a miss. The parsers differ in how much white
 * space they forgive, so the rows of a table have to be written the way its parser leaves the
 * text.
 */
#include "framework/ui/style/keywords.h"

#include "framework/util/strings.h"

namespace {

// The rows hold no blanks, since the lookup removes them: "Top Left" becomes "topleft" and
// matches. A hyphen is kept, so "top-left" misses here.
constexpr Keyword<Fw::AlignmentFlag> alignments[] = {
    {"topleft", Fw::AlignTopLeft},         {"topright", Fw::AlignTopRight},   {"bottomleft", Fw::AlignBottomLeft},
    {"bottomright", Fw::AlignBottomRight}, {"left", Fw::AlignLeftCenter},     {"right", Fw::AlignRightCenter},
    {"top", Fw::AlignTopCenter},           {"bottom", Fw::AlignBottomCenter}, {"center", Fw::AlignCenter},
};

// These words keep their hyphens, and the centred sides are accepted in both orders. The empty row
// makes an empty value mean no alignment instead of the fallback for unknown words.
constexpr Keyword<Fw::AlignmentFlag> placements[] = {
    {"", Fw::AlignNone},
    {"auto", Fw::AlignNone},
    {"top-left", Fw::AlignTopLeft},
    {"top-right", Fw::AlignTopRight},
    {"bottom-left", Fw::AlignBottomLeft},
    {"bottom-right", Fw::AlignBottomRight},
    {"left-center", Fw::AlignLeftCenter},
    {"center-left", Fw::AlignLeftCenter},
    {"right-center", Fw::AlignRightCenter},
    {"center-right", Fw::AlignRightCenter},
    {"top-center", Fw::AlignTopCenter},
    {"center-top", Fw::AlignTopCenter},
    {"bottom-center", Fw::AlignBottomCenter},
    {"center-bottom", Fw::AlignBottomCenter},
    {"center", Fw::AlignCenter},
    {"middle", Fw::AlignCenter},
};

constexpr Keyword<Fw::AnchorEdge> anchorEdges[] = {
    {"top", Fw::AnchorTop},
    {"bottom", Fw::AnchorBottom},
    {"left", Fw::AnchorLeft},
    {"right", Fw::AnchorRight},
    {"verticalcenter", Fw::AnchorVerticalCenter},
    {"horizontalcenter", Fw::AnchorHorizontalCenter},
};

constexpr Keyword<Fw::WidgetState> widgetStates[] = {
    {"active", Fw::ActiveState},   {"focus", Fw::FocusState},         {"hover", Fw::HoverState},
    {"pressed", Fw::PressedState}, {"disabled", Fw::DisabledState},   {"checked", Fw::CheckedState},
    {"on", Fw::OnState},           {"first", Fw::FirstState},         {"middle", Fw::MiddleState},
    {"last", Fw::LastState},       {"alternate", Fw::AlternateState}, {"dragging", Fw::DraggingState},
    {"hidden", Fw::HiddenState},   {"mobile", Fw::MobileState},
};

constexpr Keyword<Fw::AutoFocusPolicy> autoFocusPolicies[] = {{"first", Fw::AutoFocusFirst},
                                                              {"last", Fw::AutoFocusLast}};

// Rows match exactly as written, letter case included. "*src" needs a row of its own because the
// star is not split off before the lookup.
constexpr Keyword<std::string_view> imageAttributes[] = {
    {"offset-x", "image-offset-x"},
    {"offset-y", "image-offset-y"},
    {"offset", "image-offset"},
    {"width", "image-width"},
    {"height", "image-height"},
    {"size", "image-size"},
    {"rect", "image-rect"},
    {"clip", "image-clip"},
    {"fixed-ratio", "image-fixed-ratio"},
    {"repeated", "image-repeated"},
    {"smooth", "image-smooth"},
    {"color", "image-color"},
    {"border-top", "image-border-top"},
    {"border-right", "image-border-right"},
    {"border-bottom", "image-border-bottom"},
    {"border-left", "image-border-left"},
    {"border", "image-border"},
    {"auto-resize", "image-auto-resize"},
    {"individual-animation", "image-individual-animation"},
    {"src", "image-source"},
    {"*src", "*image-source"},
};

std::string squeezed(std::string_view text)
{
    std::string word = stdext::lowercase(text);
    stdext::erase_whitespace(word);
    return word;
}

} // namespace

std::string normalisedWord(std::string_view text)
{
    // Only the ends are trimmed; white space inside the text stays and makes a lookup miss.
    return stdext::lowercase(stdext::trimmed(text));
}

Fw::AlignmentFlag parseAlignmentKeyword(std::string_view text)
{
    return findKeyword(alignments, squeezed(text)).value_or(Fw::AlignNone);
}

Fw::AlignmentFlag parsePlacementKeyword(std::string_view text)
{
    return findKeyword(placements, stdext::lowercase(text)).value_or(Fw::AlignTopLeft);
}

Fw::AnchorEdge parseAnchorEdgeKeyword(std::string_view text)
{
    return findKeyword(anchorEdges, squeezed(text)).value_or(Fw::AnchorNone);
}

Fw::WidgetState parseWidgetStateKeyword(std::string_view text)
{
    return findKeyword(widgetStates, normalisedWord(text)).value_or(Fw::InvalidState);
}

Fw::AutoFocusPolicy parseAutoFocusPolicyKeyword(std::string_view text)
{
    return findKeyword(autoFocusPolicies, normalisedWord(text)).value_or(Fw::AutoFocusNone);
}

std::string_view imageAttributeToStyleKey(std::string_view attribute)
{
    // On a miss the result views the caller's own text, so it lasts no longer than that text does.
    // A match views a literal.
    return findKeyword(imageAttributes, attribute).value_or(attribute);
}
