#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/reading.h"

namespace {

enum TrackerKind : uint8_t { OneMission, AllMissions };

bool namesQuestsInTracker()
{
    return clientVersion() >= 1410;
}

/// The id comes first on the wire and last for the scripts.
auto readMission(InputMessage& message)
{
    const auto id = readFieldIf<uint16_t>(message, clientVersion() >= 1200);
    return std::tuple{message.getString(), message.getString(), id};
}

auto readTrackedMission(InputMessage& message)
{
    const uint16_t missionId = message.getU16();
    return std::tuple{readFieldIf<uint16_t>(message, namesQuestsInTracker()), missionId, message.getString(),
                      message.getString(), message.getString()};
}

} // namespace

void parseQuestLog(InputMessage& message)
{
    fireGameEvent("onQuestLog", readList(message, message.getU16(), readTuple<uint16_t, std::string, bool>));
}

void parseQuestLine(InputMessage& message)
{
    const uint16_t questId = message.getU16();
    fireGameEvent("onQuestLine", questId, readList(message, message.getU8(), readMission));
}

void parseQuestTracker(InputMessage& message)
{
    const uint8_t kind = message.getU8();
    if (kind == OneMission) {
        const auto questId = readFieldIf<uint16_t>(message, namesQuestsInTracker());
        const uint16_t missionId = message.getU16();
        const auto questName = readFieldIf<std::string>(message, namesQuestsInTracker());
        const auto [name, description] = readTuple<std::string, std::string>(message);
        fireGameEvent("onUpdateQuestTracker", questId, missionId, questName, name, description);
    } else if (kind == AllMissions) {
        const uint8_t freePlaces = message.getU8();
        fireGameEvent("onQuestTracker", freePlaces, readList(message, message.getU8(), readTrackedMission));
    }
}
