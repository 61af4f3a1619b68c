/*
 * Reads a CSS length from text: a whole word or the ending gives the unit, the digits a rounded
 * whole number.
 */
#include "framework/ui/style/css.h"

#include "framework/util/cast.h"

SizeUnit parseSizeUnit(std::string_view text)
{
    if (text == "auto")
        return SizeUnit::Auto;
    if (text == "fit-content")
        return SizeUnit::FitContent;
    // "rem" ends this way too, and so counts as ems.
    if (text.ends_with("em"))
        return SizeUnit::Em;
    return text.ends_with('%') ? SizeUnit::Percent : SizeUnit::Px;
}

SizeSpec parseLength(std::string_view text)
{
    // The number reader passes over the unit.
    return {.unit = parseSizeUnit(text), .value = stdext::saturate_cast<int>(stdext::to_int_rounded(text))};
}
