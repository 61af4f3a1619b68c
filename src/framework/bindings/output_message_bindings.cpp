#include "framework/bindings/framework_bindings.h"
#include "framework/net/output_message.h"
#include "framework/script/lua_binder.h"

void bindOutputMessage(LuaInterface& lua)
{
    lua.bindClass<OutputMessage>("OutputMessage")
        .constructor<OutputMessage>()
        .method<&OutputMessage::setBuffer>("setBuffer")
        .method<&OutputMessage::getBuffer>("getBuffer")
        .method<&OutputMessage::reset>("reset")
        .method<&OutputMessage::addU8>("addU8")
        .method<&OutputMessage::addU16>("addU16")
        .method<&OutputMessage::addU32>("addU32")
        .method<&OutputMessage::addU64>("addU64")
        .method<&OutputMessage::addString>("addString")
        .method<&OutputMessage::addBytes>("addBytes")
        .method<&OutputMessage::addPaddingBytes>("addPaddingBytes")
        .method<&OutputMessage::encryptRsa>("encryptRsa")
        .method<&OutputMessage::getMessageSize>("getMessageSize")
        .method<&OutputMessage::setMessageSize>("setMessageSize")
        .method<&OutputMessage::getWritePos>("getWritePos")
        .method<&OutputMessage::setWritePos>("setWritePos");
}
