#include "framework/net/http/web_socket_handshake.h"

#include "framework/util/strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <ranges>

namespace {

constexpr std::string_view deflateName = "permessage-deflate";

/// The elements of a list separated by `separator`, trimmed, empty ones left out. A lenient reader that stops at the
/// first character that it cannot read would miss any name behind it; here a malformed element is kept whole, and so
/// matches only a name spelt the same way. Separators inside a quoted string do not separate.
std::vector<std::string_view> listElements(std::string_view value, char separator = ',')
{
    std::vector<std::string_view> elements;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || (!quoted && value[i] == separator)) {
            if (const std::string_view element = stdext::trimmed(value.substr(start, i - start)); !element.empty())
                elements.push_back(element);
            start = i + 1;
        } else if (value[i] == '"') {
            quoted = !quoted;
        } else if (quoted && value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
    }
    return elements;
}

/// An element of an extension list names its extension before any parameters.
std::string_view extensionName(std::string_view element)
{
    return stdext::trimmed(element.substr(0, element.find(';')));
}

bool isDeflate(std::string_view element)
{
    return stdext::equals_ignore_case(extensionName(element), deflateName);
}

/// A parameter's value may be a quoted string, which stands for its content.
std::string unquoted(std::string_view value)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::string(value);
    std::string content;
    for (size_t i = 1; i + 1 < value.size(); ++i)
        content += value[i] == '\\' && i + 2 < value.size() ? value[++i] : value[i];
    return content;
}

ExtensionParameters parametersOf(std::string_view element)
{
    ExtensionParameters parameters;
    const std::vector<std::string_view> pieces = listElements(element, ';');
    for (size_t i = 1; i < pieces.size(); ++i) {
        const size_t equals = pieces[i].find('=');
        std::optional<std::string> value;
        if (equals != std::string_view::npos)
            value = unquoted(stdext::trimmed(pieces[i].substr(equals + 1)));
        parameters.emplace_back(stdext::trimmed(pieces[i].substr(0, equals)), std::move(value));
    }
    return parameters;
}

/// A permessage-deflate offer or answer as read. A window named without a size, which only an offer may do, is 0.
struct DeflateParameters {
    std::optional<int> serverMaxWindowBits;
    std::optional<int> clientMaxWindowBits;
    bool serverNoContextTakeover = false;
    bool clientNoContextTakeover = false;
};

struct DeflateParameter {
    std::string_view name;
    bool DeflateParameters::*flag;
    std::optional<int> DeflateParameters::*window;
    bool offerMayLeaveOutTheSize;
};

constexpr DeflateParameter deflateParameters[] = {
    {"server_no_context_takeover", &DeflateParameters::serverNoContextTakeover, nullptr, false},
    {"client_no_context_takeover", &DeflateParameters::clientNoContextTakeover, nullptr, false},
    {"server_max_window_bits", nullptr, &DeflateParameters::serverMaxWindowBits, false},
    {"client_max_window_bits", nullptr, &DeflateParameters::clientMaxWindowBits, true},
};

/// A window size is a decimal from 8 to 15 without leading zeros; 0 when the text is not one.
int windowBits(std::string_view text)
{
    if (text.size() == 1 && (text[0] == '8' || text[0] == '9'))
        return text[0] - '0';
    if (text.size() == 2 && text[0] == '1' && text[1] >= '0' && text[1] <= '5')
        return 10 + text[1] - '0';
    return 0;
}

/// Reads the parameters of a permessage-deflate element into `read`. Says how they break its grammar, or nothing.
std::string readDeflateParameters(const ExtensionParameters& parameters, bool isAnswer, DeflateParameters& read)
{
    for (const auto& [name, value] : parameters) {
        const auto known = std::ranges::find_if(deflateParameters, [&](const DeflateParameter& parameter) {
            return stdext::equals_ignore_case(name, parameter.name);
        });
        if (known == std::end(deflateParameters))
            return fmt::format("the unknown parameter {}", name);
        if (known->flag) {
            if (std::exchange(read.*known->flag, true))
                return fmt::format("the parameter {} twice", name);
            if (value)
                return fmt::format("{}={}, which takes no value", name, *value);
            continue;
        }
        std::optional<int>& window = read.*known->window;
        if (window)
            return fmt::format("the parameter {} twice", name);
        if (!value && (isAnswer || !known->offerMayLeaveOutTheSize))
            return fmt::format("{} without a window size", name);
        window = value ? windowBits(*value) : 0;
        if (value && *window == 0)
            return fmt::format("{}={}, which is not a window size from 8 to 15", name, *value);
    }
    return {};
}

DeflateTerms termsOf(const DeflateParameters& answer)
{
    return {answer.serverMaxWindowBits.value_or(15), answer.clientMaxWindowBits.value_or(15),
            answer.serverNoContextTakeover, answer.clientNoContextTakeover};
}

/// Why the answer does not keep to the offer, as what it was answered with; empty when it keeps to it.
std::string breachOf(const DeflateParameters& offer, const DeflateParameters& answer)
{
    // The client's own window may be limited only where the offer let it, and never above a size it gave.
    if (answer.clientMaxWindowBits && !offer.clientMaxWindowBits)
        return "client_max_window_bits, which was not offered";
    if (offer.clientMaxWindowBits > 0 && answer.clientMaxWindowBits > offer.clientMaxWindowBits)
        return fmt::format("client_max_window_bits={}, above the {} offered", *answer.clientMaxWindowBits,
                           *offer.clientMaxWindowBits);
    // Nor may the server's window be larger than the offer asked for, which it must then name.
    if (offer.serverMaxWindowBits && !answer.serverMaxWindowBits)
        return fmt::format("no server_max_window_bits, where {} was offered", *offer.serverMaxWindowBits);
    if (offer.serverMaxWindowBits && answer.serverMaxWindowBits > offer.serverMaxWindowBits)
        return fmt::format("server_max_window_bits={}, above the {} offered", *answer.serverMaxWindowBits,
                           *offer.serverMaxWindowBits);
    if (offer.serverNoContextTakeover && !answer.serverNoContextTakeover)
        return "no server_no_context_takeover, which was offered";
    return {};
}

/// Settles the terms of a permessage-deflate answer. Says why it keeps to none of the offers.
std::string judgeDeflate(std::span<const std::string_view> offered, std::string_view element, HandshakeVerdict& verdict)
{
    DeflateParameters answer;
    if (std::string fault = readDeflateParameters(parametersOf(element), true, answer); !fault.empty())
        return fmt::format("the server answered permessage-deflate with {}", fault);
    std::string firstBreach;
    for (const std::string_view offer : offered | std::views::filter(isDeflate)) {
        DeflateParameters terms;
        std::string breach = readDeflateParameters(parametersOf(offer), false, terms);
        if (!breach.empty())
            breach = fmt::format("the server chose permessage-deflate, offered with {}", breach);
        else if (breach = breachOf(terms, answer); !breach.empty())
            breach = fmt::format("the server answered permessage-deflate with {}", breach);
        if (breach.empty()) {
            // The answer does not say which offer it took, and the server may hold the client to the promises of
            // any that it keeps to.
            verdict.deflate = termsOf(answer);
            verdict.promisedNoContextTakeover |= terms.clientNoContextTakeover;
            if (terms.clientMaxWindowBits > 0)
                verdict.promisedClientMaxWindowBits =
                    std::min(verdict.promisedClientMaxWindowBits, *terms.clientMaxWindowBits);
        } else if (firstBreach.empty()) {
            firstBreach = std::move(breach);
        }
    }
    return verdict.deflate ? std::string() : firstBreach;
}

} // namespace

bool offersDeflate(const HttpHeaders& request)
{
    return std::ranges::any_of(listElements(headerValue(request, "Sec-WebSocket-Extensions")), isDeflate);
}

HandshakeVerdict judgeHandshakeAnswer(const HttpHeaders& request, std::span<const std::string_view> extensionFields,
                                      std::span<const std::string_view> protocolFields)
{
    HandshakeVerdict verdict;
    const std::vector<std::string_view> offered = listElements(headerValue(request, "Sec-WebSocket-Extensions"));
    for (const std::string_view field : extensionFields) {
        for (const std::string_view element : listElements(field)) {
            const std::string_view name = extensionName(element);
            if (std::ranges::none_of(offered, [&](std::string_view offer) {
                    return stdext::equals_ignore_case(extensionName(offer), name);
                })) {
                verdict.refusal = fmt::format("the server chose the extension {}, which was not offered", name);
                return verdict;
            }
            if (!isDeflate(element))
                continue;
            verdict.refusal = verdict.deflate ? "the server chose permessage-deflate more than once"
                                              : judgeDeflate(offered, element, verdict);
            if (!verdict.refusal.empty())
                return verdict;
        }
    }

    const std::vector<std::string_view> asked = listElements(headerValue(request, "Sec-WebSocket-Protocol"));
    int chosen = 0;
    for (const std::string_view field : protocolFields) {
        for (const std::string_view subprotocol : listElements(field)) {
            if (++chosen > 1)
                verdict.refusal = "the server chose more than one subprotocol";
            else if (std::ranges::find(asked, subprotocol) == asked.end())
                verdict.refusal =
                    fmt::format("the server chose the subprotocol {}, which was not asked for", subprotocol);
            if (!verdict.refusal.empty())
                return verdict;
        }
    }
    return verdict;
}

std::optional<DeflateTerms> answeredDeflateTerms(const ExtensionParameters& parameters)
{
    DeflateParameters answer;
    if (!readDeflateParameters(parameters, true, answer).empty())
        return std::nullopt;
    return termsOf(answer);
}
