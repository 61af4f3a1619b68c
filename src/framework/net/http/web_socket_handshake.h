#pragma once

#include "framework/net/http/http_headers.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// How the two ends compress their messages, as a server's permessage-deflate answer states it. A window is given in
/// bits; one the answer leaves out is the largest, 15.
struct DeflateTerms {
    int serverMaxWindowBits = 15;
    int clientMaxWindowBits = 15;
    bool serverNoContextTakeover = false;
    bool clientNoContextTakeover = false;

    bool operator==(const DeflateTerms&) const = default;
};

/// The parameters of one element of an extension list, values unquoted; a parameter without a value has none.
using ExtensionParameters = std::vector<std::pair<std::string, std::optional<std::string>>>;

/// What a server's answer to the handshake settled, or why the client must refuse it.
struct HandshakeVerdict {
    std::string refusal;                 ///< Empty when the answer is sound.
    std::optional<DeflateTerms> deflate; ///< Whether the server compresses, and how.
    /// An offer that the answer keeps to promised that the client would not keep its compression context from one
    /// message to the next, whatever the answer says.
    bool promisedNoContextTakeover = false;
    /// The smallest client window that such an offer promised, which holds also where the answer leaves it out.
    int promisedClientMaxWindowBits = 15;
};

/// Whether the request offers permessage-deflate.
bool offersDeflate(const HttpHeaders& request);

/// Checks the answer's Sec-WebSocket-Extensions and Sec-WebSocket-Protocol fields, each value as it came, against
/// the request: the server may only choose extensions that the request offered, permessage-deflate once and on terms
/// that one of its offers allows, and at most one of the subprotocols that it asked for, spelt as asked.
HandshakeVerdict judgeHandshakeAnswer(const HttpHeaders& request, std::span<const std::string_view> extensionFields,
                                      std::span<const std::string_view> protocolFields);

/// The terms of a permessage-deflate answer with these parameters; none when they break its grammar.
std::optional<DeflateTerms> answeredDeflateTerms(const ExtensionParameters& parameters);
