/*
 * Registers the game protocol with Lua as a constructible Protocol, adding one call that sends an
 * extended opcode.
 */
#include "client/script/client_bindings.h"

#include "client/protocol/protocol_game.h"
#include "framework/script/lua_binder.h"

void bindProtocolGame(LuaInterface& lua)
{
    lua.bindClass<ProtocolGame, Protocol>("ProtocolGame")
        .constructor<ProtocolGame>()
        .method("sendExtendedOpcode", [](ProtocolGame& protocol, uint8_t opcode, const std::string& buffer) {
            // The opcode is a uint8_t, so it spans 0 to 255. Nothing is returned to the script.
            protocol.sendExtendedOpcode(opcode, buffer);
        });
}
