/*
 * Lets a test drive a protocol on the real script engine and dispatchers, which as members exist
 * before the constructor binds the class and outlive the network shutdown in the destructor.
 */
#include "support/net/network_fixture.h"

#include "framework/net/connection.h"
#include "framework/net/http/http.h"
#include "framework/net/http/login_http.h"
#include "framework/net/input_message.h"
#include "framework/net/output_message.h"
#include "framework/net/proxy/proxy_manager.h"
#include "framework/script/lua_binder.h"

NetworkTest::NetworkTest()
{
    g_lua.bindClass<ListeningProtocol, Protocol>("ListeningProtocol");
}

NetworkTest::~NetworkTest()
{
    Connection::terminate();
    LoginHttp::abortAll();
    g_proxy.terminate();
    g_http.terminate();
    net::setClientVersion(0);
    net::setWorldName("");
}

Texts NetworkTest::awaitEvents(size_t count)
{
    Texts events;
    // Taking the events empties the recorder, so each pass adds to `events`; the result can exceed
    // `count`, or fall short when the pumping gives up.
    pumpUntil([&] {
        for (std::string& event : lua.takeEvents())
            events.push_back(std::move(event));
        return events.size() >= count;
    });
    return events;
}

void ListeningProtocol::sendBody(const std::string& body, bool raw)
{
    const OutputMessagePtr message = OutputMessage::create();
    message->addBytes(body);
    send(message, raw);
}

void ListeningProtocol::onRecv(const InputMessagePtr& message)
{
    bodies.emplace_back(stdext::as_text(message->getUnreadBytes()));
    recv();
}
