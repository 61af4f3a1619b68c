#include "framework/bindings/framework_bindings.h"
#include "framework/net/output_message.h"
#include "framework/script/lua_binder.h"

void bindOutputMessage(LuaInterface& lua)
{
    lua.bindClass<OutputMessage>("OutputMessage")
        .constructor<OutputMessage>()
        .method("setBuffer", &OutputMessage::setBuffer)
        .method("getBuffer", &OutputMessage::getBuffer)
        .method("reset", &OutputMessage::reset)
        .method("addU8", &OutputMessage::addU8)
        .method("addU16", &OutputMessage::addU16)
        .method("addU32", &OutputMessage::addU32)
        .method("addU64", &OutputMessage::addU64)
        .method("addString", &OutputMessage::addString)
        .method("addBytes", &OutputMessage::addBytes)
        .method("addPaddingBytes", &OutputMessage::addPaddingBytes)
        .method("encryptRsa", &OutputMessage::encryptRsa)
        .method("getMessageSize", &OutputMessage::getMessageSize)
        .method("setMessageSize", &OutputMessage::setMessageSize)
        .method("getWritePos", &OutputMessage::getWritePos)
        .method("setWritePos", &OutputMessage::setWritePos);
}
