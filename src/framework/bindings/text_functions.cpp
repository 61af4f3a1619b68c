#include "framework/bindings/text_functions.h"

#include "framework/util/cast.h"
#include "framework/util/handle.h"
#include "framework/util/strings.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

constexpr size_t maxMatches = 10'000;
constexpr uint32_t backtrackingLimitKiB = 256 * 1024;

/// Bytes, and as close to ECMAScript as the library comes.
constexpr uint32_t patternOptions =
    PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UTF;

PCRE2_SPTR bytesOf(std::string_view text)
{
    return reinterpret_cast<PCRE2_SPTR>(text.data());
}

std::vector<std::string> groupsOf(pcre2_match_data* match, std::string_view subject)
{
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(match);
    std::vector<std::string> groups(pcre2_get_ovector_count(match));
    for (size_t group = 0; group < groups.size(); ++group) {
        const PCRE2_SIZE start = offsets[2 * group];
        const PCRE2_SIZE end = offsets[2 * group + 1];
        if (start < end)
            groups[group] = subject.substr(start, end - start);
    }
    return groups;
}

} // namespace

Color colorOrWhite(std::string_view text)
{
    try {
        return stdext::cast_or_default(text, Color::white);
    } catch (const std::exception&) {
        return Color::white;
    }
}

std::string capitalizeWords(std::string text)
{
    bool atWordStart = true;
    for (char& byte : text) {
        if (atWordStart)
            byte = stdext::to_upper(byte);
        atWordStart = stdext::is_space(byte);
    }
    return text;
}

std::vector<std::vector<std::string>> regexMatch(const std::string& text, const std::string& pattern)
{
    if (text.empty() || pattern.empty())
        return {};

    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    const stdext::unique_handle<pcre2_code, pcre2_code_free> code(
        pcre2_compile(bytesOf(pattern), pattern.size(), patternOptions, &error, &errorOffset, nullptr));
    if (!code)
        return {};
    const stdext::unique_handle<pcre2_match_data, pcre2_match_data_free> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    const stdext::unique_handle<pcre2_match_context, pcre2_match_context_free> limits(
        pcre2_match_context_create(nullptr));
    if (!match || !limits)
        return {};
    pcre2_set_heap_limit(limits.get(), backtrackingLimitKiB);

    std::vector<std::vector<std::string>> matches;
    std::string_view rest = text;
    while (matches.size() < maxMatches &&
           pcre2_match(code.get(), bytesOf(rest), rest.size(), 0, 0, match.get(), limits.get()) > 0) {
        matches.push_back(groupsOf(match.get(), rest));
        rest.remove_prefix(pcre2_get_ovector_pointer(match.get())[1]);
    }
    return matches;
}
