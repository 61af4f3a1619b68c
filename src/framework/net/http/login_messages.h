#pragma once

#include <string>
#include <string_view>
#include <variant>

struct HttpResponse;

/// The JSON that the client and the login service exchange.
namespace login {

struct Credentials {
    std::string email;
    std::string password;
    std::string authenticatorToken;
};

/// Each is compact JSON text with sorted keys.
struct Success {
    std::string session;
    std::string worlds;
    std::string characters;
};

struct Failure {
    std::string message;
    int code = 0;
};

using Result = std::variant<Success, Failure>;

/// A credential that is not valid UTF-8 is taken as Latin-1.
std::string makeRequestBody(const Credentials& credentials, bool secure);

/// Reads a response that arrived, whatever its status.
Result readResponse(const HttpResponse& response);

/// A body as the log may show it: without passwords, and with no more than the ends of session values.
std::string maskBody(std::string_view body, bool isRequest);

} // namespace login
