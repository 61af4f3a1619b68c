#include "framework/net/packet_recorder.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/net/record_file.h"
#include "framework/util/strings.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

PacketRecorder::PacketRecorder(std::string_view name)
    : m_startTime(g_clock.millis()), m_file(std::make_unique<std::ofstream>())
{
    const std::filesystem::path path = net::getRecordPath(name);
    if (path.empty()) {
        g_logger.error("Unable to record to '{}': a record's name must not be absolute or contain '..'", name);
        return;
    }
    // The folders of a name are made below "records" alone, since the name cannot climb out of it.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        g_logger.error("Unable to record to '{}': {}", path.string(), error.message());
        return;
    }
    m_file->open(path, std::ios::binary);
    if (!m_file->is_open())
        g_logger.error("Unable to record to '{}': {}", path.string(), std::strerror(errno));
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
