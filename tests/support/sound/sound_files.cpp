/*
 * Makes sound data for tests by feeding raw samples or text through command line tools. Both
 * encoders build a shell command and give it to pipeThrough(), which exchanges input and output
 * with the tool as files in a temporary directory. The catalogue's JSON names the encoded bank
 * that is mounted beside it.
 */
#include "support/sound/sound_files.h"

#include "support/util/project_paths.h"

#include <fmt/core.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace {

std::string pipeThrough(const std::string& command, std::string_view input)
{
    const TempDir dir;
    if (std::system(fmt::format("{} <'{}' >'{}'", command, dir.write("in", input), dir.path("out")).c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    return dir.read("out");
}

} // namespace

std::string encodeTone(const Tone& tone)
{
    std::string samples;
    for (long frame = 0; frame < std::lround(tone.seconds * tone.rate); ++frame) {
        const double phase = 2 * std::numbers::pi * tone.hertz * static_cast<double>(frame) / tone.rate;
        const long sample = std::lround(16384 * std::sin(phase));
        // Each channel gets the same 16-bit sample, low byte first: 16384 is 0x4000 and gives 0x00
        // 0x40, and -1 gives 0xff 0xff.
        for (int channel = 0; channel < tone.channels; ++channel)
            samples += {static_cast<char>(sample & 0xff), static_cast<char>(sample >> 8)};
    }
    return pipeThrough(fmt::format("oggenc -Q -q 6 --serial 1 -r -C {} -R {} -", tone.channels, tone.rate), samples);
}

std::string encodeSoundBank(const std::string& text)
{
    return pipeThrough(fmt::format("protoc --encode=quorvane.protobuf.sounds.Sounds -I'{}' sounds.proto",
                                   sourcePath("src/framework/sound/proto")),
                       text);
}

void addSoundCatalog(const MountedResources& files, const std::string& bankText)
{
    files.add("/catalog/catalog-sound.json", R"([{"type": "sounds", "file": "bank.dat"}])");
    files.add("/catalog/bank.dat", encodeSoundBank(bankText));
}
