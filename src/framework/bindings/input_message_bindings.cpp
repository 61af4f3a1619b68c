/*
 * Gives scripts the InputMessage class, with which they read a message piece by piece as strings
 * or as unsigned integers of 8 to 64 bits.
 */
#include "framework/bindings/framework_bindings.h"
#include "framework/net/input_message.h"
#include "framework/script/lua_binder.h"

void bindInputMessage(LuaInterface& lua)
{
    // The bound constructor lets a script make a message of its own and fill it through setBuffer.
    // Peeking is offered for the four integer widths but not for strings.
    lua.bindClass<InputMessage>("InputMessage")
        .constructor<InputMessage>()
        .method<&InputMessage::setBuffer>("setBuffer")
        .method<&InputMessage::getBuffer>("getBuffer")
        .method<&InputMessage::skipBytes>("skipBytes")
        .method<&InputMessage::getU8>("getU8")
        .method<&InputMessage::getU16>("getU16")
        .method<&InputMessage::getU32>("getU32")
        .method<&InputMessage::getU64>("getU64")
        .method<&InputMessage::getString>("getString")
        .method<&InputMessage::peekU8>("peekU8")
        .method<&InputMessage::peekU16>("peekU16")
        .method<&InputMessage::peekU32>("peekU32")
        .method<&InputMessage::peekU64>("peekU64")
        .method<&InputMessage::decryptRsa>("decryptRsa")
        .method<&InputMessage::getReadSize>("getReadSize")
        .method<&InputMessage::getUnreadSize>("getUnreadSize")
        .method<&InputMessage::getMessageSize>("getMessageSize")
        .method<&InputMessage::eof>("eof");
}
