/*
 * Turns a protobuf sound bank into maps keyed by id, from which the lookups answer. forEachBank
 * finds the bank files in a JSON index, and loadBank converts the messages through the toRecord
 * overloads. It also builds an index from appearance to ambient streams, made of raw pointers into
 * m_ambienceObjectStreams. These hold because std::map does not move its elements on insertion, so
 * the two containers must be cleared and refilled together.
 */
#include "framework/sound/sound_catalog.h"

#include "framework/util/exception.h"
#include "sounds.pb.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

namespace schema = quorvane::protobuf::sounds;

NumericSoundEffectInfo toRecord(const schema::NumericSoundEffect& effect)
{
    const auto& randomIds = effect.random_sound_effect().random_sound_id();
    return {.type = static_cast<ClientSoundType>(effect.numeric_sound_type()),
            .pitchMin = effect.random_pitch().min_value(),
            .pitchMax = effect.random_pitch().max_value(),
            .volumeMin = effect.random_volume().min_value(),
            .volumeMax = effect.random_volume().max_value(),
            .simpleSoundId = effect.simple_sound_effect().sound_id(),
            .randomSoundIds = {randomIds.begin(), randomIds.end()}};
}

AmbienceStreamInfo toRecord(const schema::AmbienceStream& stream)
{
    AmbienceStreamInfo record;
    record.loopingSoundId = stream.looping_sound_id();
    for (const auto& effect : stream.delayed_effects())
        record.delayedEffects.push_back({effect.numeric_sound_effect_id(), effect.delay_seconds()});
    return record;
}

AmbienceObjectStreamInfo toRecord(const schema::AmbienceObjectStream& stream)
{
    AmbienceObjectStreamInfo record;
    record.id = stream.id();
    // A number that is absent from the message reads as 0, which leaves the default distance in
    // place.
    if (stream.max_sound_distance() != 0)
        record.maxSoundDistance = stream.max_sound_distance();
    for (const auto& level : stream.sound_effects())
        record.soundEffects.push_back({level.looping_sound_id(), level.count()});
    return record;
}

MusicTemplateInfo toRecord(const schema::MusicTemplate& music)
{
    return {music.sound_id(), static_cast<uint32_t>(music.music_type())};
}

/// The first record of an id wins.
template<class Record, class Messages>
void replaceRecords(std::map<uint32_t, Record>& records, const Messages& messages)
{
    records.clear();
    for (const auto& message : messages)
        records.try_emplace(message.id(), toRecord(message));
}

} // namespace

uint32_t AmbienceObjectStreamInfo::getLoopingSoundId(uint32_t itemCount) const
{
    // Levels may come in any order. With levels {11, 1} and {12, 5}, a count of 4 gives sound 11,
    // a count of 5 gives 12 and a count of 0 gives 0. Of two levels with the same minimum the
    // later one wins.
    Level best{0, 0};
    for (const Level& level : soundEffects) {
        if (level.minimumCount <= itemCount && level.minimumCount >= best.minimumCount)
            best = level;
    }
    return best.loopingSoundId;
}

void SoundCatalog::forEachBank(const std::string& index, const std::function<void(const std::string&)>& visit)
{
    const auto entries = nlohmann::json::parse(index);
    // A JSON object passes too; the loop then goes over its values. Entries ahead of a malformed
    // one have already been visited when the exception leaves.
    if (!entries.is_structured())
        throw stdext::exception("the catalogue is not a list");
    for (const nlohmann::json& entry : entries) {
        if (!entry.is_object())
            throw stdext::exception("an entry of the catalogue is not an object");
        // Entries of another type are skipped, but a "sounds" entry whose file is missing or not a
        // string throws.
        if (const auto type = entry.find("type"); type != entry.end() && *type == "sounds")
            visit(entry.at("file").get_ref<const std::string&>());
    }
}

void SoundCatalog::loadBank(const std::string& bytes)
{
    // Parsing into a local message comes before any member is touched, so a failure leaves the
    // loaded catalogue as it was.
    schema::Sounds bank;
    if (!bank.ParseFromString(bytes))
        throw stdext::exception("parsing the sound bank failed");

    // Unlike the other records, a later file name replaces an earlier one of the same id.
    for (const auto& sound : bank.sound())
        m_audioFileNames[sound.id()] = sound.filename();
    replaceRecords(m_numericSoundEffects, bank.numeric_sound_effect());
    replaceRecords(m_ambienceStreams, bank.ambience_stream());
    replaceRecords(m_musicTemplates, bank.music_template());

    // The pointers go before the records they point to.
    m_appearanceAmbienceStreams.clear();
    m_ambienceObjectStreams.clear();
    m_maxAmbientDistance = 0;
    for (const auto& stream : bank.ambience_object_stream()) {
        const auto [entry, isFirst] = m_ambienceObjectStreams.try_emplace(stream.id(), toRecord(stream));
        // A repeated id is skipped whole; otherwise its appearances would be tied to the first
        // record's sounds.
        if (!isFirst)
            continue;
        // The largest distance of the streams that were kept, rebuilt from 0 for each bank.
        m_maxAmbientDistance = std::max(m_maxAmbientDistance, entry->second.maxSoundDistance);
        for (const uint32_t appearanceId : stream.counted_appearance_types())
            m_appearanceAmbienceStreams[appearanceId].push_back(&entry->second);
    }
}

std::string SoundCatalog::getAudioFileName(uint32_t id) const
{
    const std::string* name = find(m_audioFileNames, id);
    return name ? *name : std::string();
}

std::span<const AmbienceObjectStreamInfo* const> SoundCatalog::getStreamsCounting(uint32_t appearanceId) const
{
    if (const auto* streams = find(m_appearanceAmbienceStreams, appearanceId))
        return *streams;
    return {};
}
