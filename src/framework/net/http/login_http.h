#pragma once

#include "framework/core/lua_object.h"

#include <cstdint>

/// The account login over HTTP. Logic thread only.
class LoginHttp final : public LuaObject {
public:
    /// Aborts the logins that are running or queued, without a callback.
    static void abortAll();

    /// `trustedRoots` is a PEM file of certificates to trust in place of the system's.
    explicit LoginHttp(std::string trustedRoots = {}) : m_trustedRoots(std::move(trustedRoots)) {}

    /// Logs in on the thread pool, over HTTPS unless `plainHttp`, and ends in one call of "loginSuccess" or
    /// "loginFailed" of the script table "EnterGame". A login does not depend on this object, nor on other logins.
    void httpLogin(const std::string& host, const std::string& path, uint16_t port, const std::string& email,
                   const std::string& password, int requestId, bool plainHttp, const std::string& authenticatorToken);

private:
    std::string m_trustedRoots;
};
