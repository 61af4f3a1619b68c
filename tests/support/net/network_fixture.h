#pragma once

#include "framework/net/protocol.h"
#include "support/core/log_capture.h"
#include "support/core/running_dispatchers.h"
#include "support/net/loopback.h"
#include "support/script/script_engine.h"

#include <gtest/gtest.h>

using Texts = std::vector<std::string>;

/// The script engine and the dispatchers, and a shutdown of the network like the application's.
class NetworkTest : public testing::Test {
protected:
    NetworkTest();
    ~NetworkTest() override;

    /// Pumps until the engine has recorded so many events, and returns all of them.
    Texts awaitEvents(size_t count);

    RunningDispatchers dispatchers;
    ScriptEngine lua;
    LogCapture log;
};

/// A protocol that notes what it gets, and asks for the next message after each.
class ListeningProtocol : public Protocol {
public:
    using Protocol::sendCredentials;

    void sendBody(const std::string& body, bool raw = false);

    Texts bodies;
    std::vector<std::error_code> errors;

private:
    void onRecv(const std::shared_ptr<InputMessage>& message) override;
    void onError(const std::error_code& error) override { errors.push_back(error); }
};
