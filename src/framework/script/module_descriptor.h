#pragma once

#include "framework/platform/device.h"

#include <string>
#include <vector>

class QVMLNode;

/// What a "qvmod" file says about its module.
struct ModuleDescriptor {
    /// Script code that stands in the descriptor itself.
    struct Hook {
        std::string chunkName;
        std::string source;
    };

    /// Reads the "Module" node. Throws when the name is missing or a key does not convert.
    static ModuleDescriptor read(const QVMLNode& node);

    bool supports(Device device) const;

    std::string name;
    std::string description;
    std::string author;
    std::string website;
    std::string version;
    bool enabled = true;
    bool autoLoad = false;
    bool reloadable = true;
    bool sandboxed = false;
    int autoLoadPriority = 9999;
    /// Empty for all devices. In an entry, `None` matches anything.
    std::vector<Device> devices;
    std::vector<std::string> dependencies;
    /// Absolute paths without their extension.
    std::vector<std::string> scripts;
    std::vector<std::string> loadLater;
    Hook onLoad;
    Hook onUnload;
};
