#pragma once

#include <cstdint>

class InputMessage;
class ProtocolGame;

/// Gets the message just after the opcode, and must leave it just after the body. It throws to refuse a message.
using MessageReader = void (*)(ProtocolGame& protocol, InputMessage& message);

/// The reader that the current versions and features choose; null for an opcode that is not handled.
MessageReader findReader(uint8_t opcode);
