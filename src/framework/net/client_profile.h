#pragma once

#include <string>

/// What the framing has to know of the game session, which calls the setters whenever a value changes.
/// Logic thread only.
namespace net {

void setClientVersion(int version);
void setWorldName(std::string name);
const std::string& getWorldName();

/// From version 1200 a connection opens with the world's name, and frames are numbered.
bool sendsWorldName();

/// From version 1405 a frame's size counts 8-byte blocks, and a padding count replaces the inner length.
bool usesBlockFrames();

} // namespace net
