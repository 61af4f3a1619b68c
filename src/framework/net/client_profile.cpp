/*
 * Keeps the version and the world name in file-level state without a lock and derives both
 * protocol answers from the version, which starts at 0, so both are false until it is set.
 */
#include "framework/net/client_profile.h"

#include <utility>

namespace net {

namespace {

constexpr int worldNameVersion = 1200;
constexpr int blockFramesVersion = 1405;

int clientVersion = 0;
std::string worldName;

} // namespace

void setClientVersion(int version)
{
    clientVersion = version;
}

void setWorldName(std::string name)
{
    worldName = std::move(name);
}

const std::string& getWorldName()
{
    return worldName;
}

bool sendsWorldName()
{
    return clientVersion >= worldNameVersion;
}

bool usesBlockFrames()
{
    return clientVersion >= blockFramesVersion;
}

} // namespace net
