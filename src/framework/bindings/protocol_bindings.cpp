#include "framework/bindings/framework_bindings.h"
#include "framework/net/connection.h"
#include "framework/net/output_message.h"
#include "framework/net/protocol.h"
#include "framework/script/lua_binder.h"

void bindProtocol(LuaInterface& lua)
{
    lua.bindClass<Protocol>("Protocol")
        .constructor<Protocol>()
        .method("connect", &Protocol::connect)
        .method("disconnect", &Protocol::disconnect)
        .method("isConnected", &Protocol::isConnected)
        .method("isConnecting", &Protocol::isConnecting)
        .method("getConnection", &Protocol::getConnection)
        .method("setConnection", &Protocol::setConnection)
        .method("send", &Protocol::send)
        .method("recv", &Protocol::recv)
        .method("setXteaKey", &Protocol::setXteaKey)
        .method("getXteaKey", &Protocol::getXteaKey)
        .method("generateXteaKey", &Protocol::generateXteaKey)
        .method("enableXteaEncryption", &Protocol::enableXteaEncryption)
        .method("enabledSequencedPackets", &Protocol::enabledSequencedPackets)
        .method("enableChecksum", &Protocol::enableChecksum);
}
