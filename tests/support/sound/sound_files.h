#pragma once

#include "support/resources/mounted_resources.h"

/// A sine wave at half of full scale.
struct Tone {
    double seconds = 0.5;
    int hertz = 440;
    int rate = 44100;
    int channels = 1;
};

/// An Ogg Vorbis file, made by oggenc.
std::string encodeTone(const Tone& tone);

/// The bytes that protoc makes of a `Sounds` message in text form.
std::string encodeSoundBank(const std::string& text);

/// Writes a catalogue of that one bank into "/catalog/".
void addSoundCatalog(const MountedResources& files, const std::string& bankText);
