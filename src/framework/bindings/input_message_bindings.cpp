#include "framework/bindings/framework_bindings.h"
#include "framework/net/input_message.h"
#include "framework/script/lua_binder.h"

void bindInputMessage(LuaInterface& lua)
{
    lua.bindClass<InputMessage>("InputMessage")
        .constructor<InputMessage>()
        .method("setBuffer", &InputMessage::setBuffer)
        .method("getBuffer", &InputMessage::getBuffer)
        .method("skipBytes", &InputMessage::skipBytes)
        .method("getU8", &InputMessage::getU8)
        .method("getU16", &InputMessage::getU16)
        .method("getU32", &InputMessage::getU32)
        .method("getU64", &InputMessage::getU64)
        .method("getString", &InputMessage::getString)
        .method("peekU8", &InputMessage::peekU8)
        .method("peekU16", &InputMessage::peekU16)
        .method("peekU32", &InputMessage::peekU32)
        .method("peekU64", &InputMessage::peekU64)
        .method("decryptRsa", &InputMessage::decryptRsa)
        .method("getReadSize", &InputMessage::getReadSize)
        .method("getUnreadSize", &InputMessage::getUnreadSize)
        .method("getMessageSize", &InputMessage::getMessageSize)
        .method("eof", &InputMessage::eof);
}
