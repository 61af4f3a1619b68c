#include "framework/bindings/framework_bindings.h"
#include "framework/net/connection.h"
#include "framework/net/output_message.h"
#include "framework/net/protocol.h"
#include "framework/script/lua_binder.h"

void bindProtocol(LuaInterface& lua)
{
    lua.bindClass<Protocol>("Protocol")
        .constructor<Protocol>()
        .method<&Protocol::connect>("connect")
        .method<&Protocol::disconnect>("disconnect")
        .method<&Protocol::isConnected>("isConnected")
        .method<&Protocol::isConnecting>("isConnecting")
        .method<&Protocol::getConnection>("getConnection")
        .method<&Protocol::setConnection>("setConnection")
        .method<&Protocol::send>("send")
        .method<&Protocol::recv>("recv")
        .method<&Protocol::setXteaKey>("setXteaKey")
        .method<&Protocol::getXteaKey>("getXteaKey")
        .method<&Protocol::generateXteaKey>("generateXteaKey")
        .method<&Protocol::enableXteaEncryption>("enableXteaEncryption")
        .method<&Protocol::enabledSequencedPackets>("enabledSequencedPackets")
        .method<&Protocol::enableChecksum>("enableChecksum");
}
