local eof = "InputMessage eof reached"
local full = "OutputMessage max buffer size reached"

local function input(bytes)
    local message = InputMessage.create()
    message:setBuffer(bytes)
    return message
end

test("values are little-endian and strings are counted", function()
    local bytes = "\1" .. "\52\18" .. "\120\86\52\18" .. "\1\0\0\0\0\1\0\0" .. "\2\0hi" .. "\0\0"
    local output = OutputMessage.create()
    output:addU8(1)
    output:addU16(0x1234)
    output:addU32(0x12345678)
    output:addU64(2 ^ 40 + 1)
    output:addString("hi\0 and what follows a zero")
    output:addString("")
    expectEqual(output:getBuffer(), bytes)

    local message = input(bytes)
    expectEqual({ message:peekU8(), message:getU8(), message:peekU16(), message:getU16() }, { 1, 1, 0x1234, 0x1234 })
    expectEqual({ message:peekU32(), message:getU32() }, { 0x12345678, 0x12345678 })
    expectEqual({ message:peekU64(), message:getU64() }, { 2 ^ 40 + 1, 2 ^ 40 + 1 })
    expectEqual({ message:getReadSize(), message:getUnreadSize(), message:eof() }, { 15, 6, false })
    expectEqual({ message:getString(), message:getString(), message:eof() }, { "hi", "", true })
end)

test("raw bytes keep their zeros", function()
    local message = OutputMessage.create()
    message:setBuffer("a\0b")
    message:addBytes("\0c")
    message:addPaddingBytes(2, 33)
    message:addPaddingBytes(-5, 33)
    expectEqual(message:getBuffer(), "a\0b\0c!!")
end)

test("a failed read leaves the position", function()
    local message = input("\9\0a")
    expectError(eof, message.getU32, message)
    expectError(eof, message.getString, message)
    expectEqual(message:getU16(), 9)
end)

test("skipping is unchecked and can step back", function()
    local message = input("abc")
    message:skipBytes(10)
    expectEqual({ message:eof(), message:getUnreadSize() }, { true, -7 })
    expectError(eof, message.getU8, message)
    message:skipBytes(-9)
    expectEqual(message:getU8(), 98)
    message:skipBytes(65535)
    expectEqual(message:getU8(), 98)
end)

test("the buffer's last byte does not wrap a position", function()
    local content = string.rep("x", 65527) .. "z"
    local message = input(content)
    message:skipBytes(65527)
    expectEqual({ message:getU8(), message:eof() }, { 122, true })
    expectError(eof, message.getU8, message)
    message:setBuffer(content)
    message:skipBytes(#content)
    expectEqual(message:eof(), true)
    expectError("InputMessage max buffer size reached", message.setBuffer, message, content .. "!")

    local output = OutputMessage.create()
    output:setBuffer(content)
    expectError(full, output.addU8, output, 1)
    expectEqual(output:getBuffer() == content, true)
end)

test("a string that does not fit writes nothing", function()
    local message = OutputMessage.create()
    expectError("string length > 65536", message.addString, message, string.rep("x", 65537))
    expectError(full, message.addString, message, string.rep("x", 65527))
    expectEqual({ message:getMessageSize(), message:getWritePos() }, { 0, 8 })
end)

test("positions set by hand never lead outside the buffer", function()
    local message = OutputMessage.create()
    local protocol = Protocol.create()
    message:setMessageSize(65535)
    expectError(full, message.getBuffer, message)
    expectError(full, protocol.send, protocol, message)

    protocol:enableXteaEncryption()
    message:setMessageSize(65528)
    expectError(full, protocol.send, protocol, message)
    expectEqual(message:getMessageSize(), 65528)

    message:setWritePos(65530)
    expectError(full, message.addU64, message, 1)
end)

test("send ignores what is no message, and empties one that has nowhere to go", function()
    local protocol = Protocol.create()
    protocol:send(nil)
    protocol:send(InputMessage.create())
    local message = OutputMessage.create()
    message:addU8(1)
    protocol:send(message)
    expectEqual({ message:getMessageSize(), message:getWritePos() }, { 0, 8 })
end)

test("RSA works on one block in place, and never pretends", function()
    local plain = "\0fifteen bytes.."
    local cipher = "\158\189\15\184\9\107\238\159\243\246\209\143\83\6\49\55"
    local message = OutputMessage.create()
    message:addBytes("head" .. plain)
    expectError("rsa encryption failed", message.encryptRsa, message)

    g_crypt.rsaSetPublicKey("340282366920938463271989637667031613459", "65537")
    message:encryptRsa()
    expectEqual(message:getBuffer(), "head" .. cipher)
    message:setWritePos(3)
    expectError(full, message.encryptRsa, message)
    message:setBuffer("short")
    expectError("insufficient bytes in buffer to encrypt", message.encryptRsa, message)

    -- The private key is still missing, so the leading zero proves nothing.
    expectEqual(input(plain):decryptRsa(16), false)
    expectEqual(input(plain):decryptRsa(15), true)

    g_crypt.rsaSetPrivateKey("2305843009213693951", "147573952589676412909", "120989055251105605500273182169947257073")
    local received = input(cipher)
    expectEqual({ received:decryptRsa(16), received:getReadSize(), received:getBuffer() }, { true, 1, plain })
    expectError(eof, received.decryptRsa, received, 16)
end)
