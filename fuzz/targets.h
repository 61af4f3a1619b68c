#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// One way in which bytes from outside reach the client. A process runs one target only.
struct FuzzTarget {
    /// Must return for any bytes: refusing them is fine, a crash, a hang or a leak is not.
    std::function<void(std::string_view input)> run;
    /// Well-formed inputs for the fuzzer to start from.
    std::vector<std::string> seeds;
};

std::vector<std::string> fuzzTargetNames();

/// The target owns its fixtures.
FuzzTarget makeFuzzTarget(std::string_view name);

// framework_targets.cpp
FuzzTarget makeFramesTarget();
FuzzTarget makeRelayTarget();
FuzzTarget makeRecordingTarget();
FuzzTarget makeQvmlTarget();
FuzzTarget makeHtmlTarget();
FuzzTarget makeImageTarget();
FuzzTarget makeArchiveTarget();

// settings_target.cpp
FuzzTarget makeSettingsTarget();

class QVMLNode;
/// Whether a tree read back from what the other was written as holds the same tags, text values and children.
/// Uniqueness is left out: the reader takes every tagged value as a key, which changes nothing unless siblings share
/// the tag, and then the shape differs.
bool sameShape(const QVMLNode& saved, const QVMLNode& loaded);

// client_targets.cpp
FuzzTarget makeMessagesTarget();
FuzzTarget makeLegacyAssetsTarget();
FuzzTarget makeCatalogAssetsTarget();
FuzzTarget makeMinimapTarget();

// web_socket_target.cpp
FuzzTarget makeWebSocketTarget();

/// What the client made of what a server sent, as the web_socket target serves it.
struct WebSocketOutcome {
    bool opened = false;
    std::vector<std::string> messages;
    std::string failure; ///< Empty where the socket closed.
};

/// Serves an input of the web_socket target to a client. Throws where the client broke its promises.
WebSocketOutcome serveWebSocket(std::string_view input);

/// Takes the first byte off an input, to choose a variant with; 0 when there is none.
inline unsigned takeByte(std::string_view& input)
{
    if (input.empty())
        return 0;
    const auto byte = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);
    return byte;
}
