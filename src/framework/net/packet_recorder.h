#pragma once

#include "framework/core/lua_object.h"
#include "framework/net/wire.h"

#include <iosfwd>

class PacketRecorder;
using PacketRecorderPtr = std::shared_ptr<PacketRecorder>;

/// Writes the bodies that a protocol sends and receives to a file in "records". Logic thread only.
class PacketRecorder final : public LuaObject {
public:
    /// Replaces an existing file and makes the folders of the name. When the file cannot be created, logs why and
    /// records nothing.
    explicit PacketRecorder(std::string_view name);
    ~PacketRecorder() override;

    void addInputPacket(net::ByteView body);

    /// The first framed message is the login, so it and everything before it are left out.
    void addOutputPacket(net::ByteView body, bool framed);

    /// Leaves out what is sent up to and including the next framed message.
    void expectCredentials() { m_expectsCredentials = true; }

private:
    void writeLine(std::string_view direction, net::ByteView body);

    int64_t m_startTime;
    std::unique_ptr<std::ofstream> m_file;
    bool m_expectsCredentials = true;
};
