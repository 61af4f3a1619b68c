/*
 * Loads the received packets of a record into a queue and replays them through callbacks. Each
 * step delivers what is due and schedules another for the next packet. m_step doubles as the sign
 * that a playback is running: stop clears it, and process checks it after every callback.
 * Delivered packets leave the queue, so a second start continues with the rest.
 */
#include "framework/net/packet_player.h"

#include "framework/core/clock.h"
#include "framework/core/event_dispatcher.h"
#include "framework/net/network_error.h"
#include "framework/net/record_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace {

constexpr int firstStepDelay = 50;
constexpr uint8_t logoutOpcode = 20;

/// As lenient as records edited by hand need: a last single digit is a byte, and a pair is read as far as it is
/// hexadecimal.
net::SharedBytes parseBody(std::string_view digits)
{
    // Rounded up for an odd digit: "abc" gives the bytes ab and 0c. A pair that starts with no
    // hexadecimal digit stays 0.
    std::vector<uint8_t> bytes((digits.size() + 1) / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const std::string_view pair = digits.substr(2 * i, 2);
        std::from_chars(pair.data(), pair.data() + pair.size(), bytes[i], 16);
    }
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

} // namespace

PacketPlayer::PacketPlayer(std::string_view name)
{
    std::ifstream file(net::getRecordPath(name));
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string direction;
        int64_t time = 0;
        // Blank lines are skipped, while a line without a readable time ends the loading; packets
        // before it are kept.
        if (!(fields >> direction))
            continue;
        if (!(fields >> time))
            break;
        std::string digits;
        // Missing digits leave the string empty, which makes an empty body.
        fields >> digits;
        if (direction == net::receivedMark)
            m_packets.push_back({std::max<int64_t>(time, 0), parseBody(digits)});
    }
}

PacketPlayer::~PacketPlayer()
{
    stop();
}

void PacketPlayer::start(PacketCallback onPacket, CloseCallback onClose)
{
    stop();
    m_startTime = g_clock.millis();
    m_onPacket = std::move(onPacket);
    m_onClose = std::move(onClose);
    scheduleStep(firstStepDelay);
}

void PacketPlayer::stop()
{
    // Cleared before the cancel, so the playback already counts as ended.
    if (const auto step = std::exchange(m_step, nullptr))
        step->cancel();
}

void PacketPlayer::onOutputPacket(net::ByteView body)
{
    // Without a running step the playback is over, and a logout must not report its end again.
    if (m_step && !body.empty() && body.front() == logoutOpcode)
        finish();
}

void PacketPlayer::scheduleStep(int64_t delay)
{
    const auto milliseconds = static_cast<int>(std::min<int64_t>(delay, std::numeric_limits<int>::max()));
    m_step = g_dispatcher.scheduleEvent([this] { process(); }, milliseconds);
}

void PacketPlayer::process()
{
    // A callback may stop this player, or drop it.
    const auto self = shared_from_this();
    while (m_step && !m_packets.empty()) {
        // A packet recorded at 1000 ms, with 940 ms elapsed, waits another 60. One that is overdue
        // or at most 1 ms early is delivered now.
        const int64_t delay = m_packets.front().time - (g_clock.millis() - m_startTime);
        if (delay > 1) {
            scheduleStep(delay);
            return;
        }
        // Taken off the queue before the callback, which may then stop or restart the player
        // without touching this packet.
        const net::SharedBytes body = std::move(m_packets.front().body);
        m_packets.pop_front();
        m_onPacket(body);
    }
    if (m_step)
        finish();
}

void PacketPlayer::finish()
{
    // Stopped first, so that the close callback finds no step pending.
    stop();
    m_onClose(net::endOfFile());
}
