#include "framework/net/packet_recorder.h"

#include "framework/core/clock.h"
#include "framework/net/record_file.h"
#include "framework/util/strings.h"

#include <fmt/core.h>

#include <filesystem>
#include <fstream>

PacketRecorder::PacketRecorder(std::string_view name) : m_startTime(g_clock.millis())
{
    std::error_code ignored;
    std::filesystem::create_directory(net::recordsDirectory, ignored);
    m_file = std::make_unique<std::ofstream>(net::getRecordPath(name), std::ios::binary);
}

PacketRecorder::~PacketRecorder() = default;

void PacketRecorder::addInputPacket(net::ByteView body)
{
    writeLine(net::receivedMark, body);
}

void PacketRecorder::addOutputPacket(net::ByteView body, bool framed)
{
    if (m_expectsCredentials)
        m_expectsCredentials = !framed;
    else
        writeLine(net::sentMark, body);
}

void PacketRecorder::writeLine(std::string_view direction, net::ByteView body)
{
    // Flushed line by line, since a record is most wanted when the session ended in a crash.
    *m_file << fmt::format("{} {} {}\n", direction, g_clock.millis() - m_startTime,
                           stdext::to_hex(stdext::as_text(body)))
            << std::flush;
}
