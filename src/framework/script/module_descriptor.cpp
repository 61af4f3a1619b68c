/*
 * Turns a module's markup node into a ModuleDescriptor and decides which devices it fits. Missing
 * optional entries become defaults, empty lists or empty hooks. Script paths lose their extension
 * on the way in, which lets a listed script and one found through "*" be compared as equal text.
 */
#include "framework/script/module_descriptor.h"

#include "framework/qvml/qvml_node.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/strings.h"

#include <algorithm>

namespace {

std::vector<std::string> readList(const QVMLNode& module, std::string_view key)
{
    std::vector<std::string> values;
    if (const QVMLNodePtr list = module.findChild(key)) {
        for (const QVMLNodePtr& item : list->children())
            values.push_back(item->value());
    }
    return values;
}

/// Entries are "device" or "device:system".
std::vector<Device> readDevices(const QVMLNode& module)
{
    std::vector<Device> devices;
    for (const std::string& entry : readList(module, "devices")) {
        const std::vector<std::string> pieces = stdext::split(entry, ":");
        // Guards pieces[0] against an entry that splits into nothing. Without a second piece the
        // system is None, which supports() takes as any.
        if (!pieces.empty())
            devices.push_back({deviceTypeByName(pieces[0]),
                               pieces.size() > 1 ? operatingSystemByName(pieces[1]) : OperatingSystem::None});
    }
    return devices;
}

std::string withoutExtension(std::string path)
{
    // Without a slash, npos + 1 wraps to 0. The dot must lie past the first character of the name,
    // so "/a.b/c" and "/a/.b" stay whole while "x.lua" becomes "x".
    const size_t nameStart = path.rfind('/') + 1;
    if (const size_t dot = path.rfind('.'); dot != std::string::npos && dot > nameStart)
        path.erase(dot);
    return path;
}

void addScriptsBelow(std::string directory, std::vector<std::string>& scripts)
{
    if (directory.ends_with('/'))
        directory.pop_back();
    for (const std::string& file : g_resources.listDirectoryFiles(directory, true, false, true)) {
        std::string script = withoutExtension(file);
        // The type is tested on the file, since script has lost its extension. Scripts listed
        // ahead of the "*" keep their earlier place, and Module::run follows this order.
        if (g_resources.isFileType(file, "lua") && std::find(scripts.begin(), scripts.end(), script) == scripts.end())
            scripts.push_back(std::move(script));
    }
}

/// An entry that ends in "*" stands for all scripts below a directory that are not listed yet.
std::vector<std::string> readScripts(const QVMLNode& module)
{
    std::vector<std::string> scripts;
    for (const std::string& entry : readList(module, "scripts")) {
        std::string path = withoutExtension(stdext::resolve_path(entry, module.requireChild("scripts")->source()));
        if (path.ends_with('*'))
            addScriptsBelow(path.substr(0, path.size() - 1), scripts);
        else
            scripts.push_back(std::move(path));
    }
    return scripts;
}

ModuleDescriptor::Hook readHook(const QVMLNode& module, std::string_view key)
{
    const QVMLNodePtr node = module.findChild(key);
    // The empty source tells Module::run that there is no hook to run.
    if (!node)
        return {};
    return {.chunkName = fmt::format("@{}:[{}]", node->source(), node->tag()), .source = node->value()};
}

} // namespace

ModuleDescriptor ModuleDescriptor::read(const QVMLNode& node)
{
    const ModuleDescriptor defaults;
    // Designated initialisers must follow the order in which the struct declares its members.
    return {
        .name = node.requireChild("name")->value(),
        .description = node.valueAt("description", "none"),
        .author = node.valueAt("author", "none"),
        .website = node.valueAt("website", "none"),
        .version = node.valueAt("version", "none"),
        .enabled = node.valueAt<bool>("enabled", defaults.enabled),
        .autoLoad = node.valueAt<bool>("autoload", defaults.autoLoad),
        .reloadable = node.valueAt<bool>("reloadable", defaults.reloadable),
        .sandboxed = node.valueAt<bool>("sandboxed", defaults.sandboxed),
        .autoLoadPriority = node.valueAt<int>("autoload-priority", defaults.autoLoadPriority),
        .devices = readDevices(node),
        .dependencies = readList(node, "dependencies"),
        .scripts = readScripts(node),
        .loadLater = readList(node, "load-later"),
        .onLoad = readHook(node, "@onLoad"),
        .onUnload = readHook(node, "@onUnload"),
    };
}

bool ModuleDescriptor::supports(Device device) const
{
    // With no devices listed, every device fits. Otherwise one entry must match in both type and
    // system, where None in the entry matches anything.
    return devices.empty() || std::any_of(devices.begin(), devices.end(), [device](Device entry) {
               return (entry.type == DeviceType::None || entry.type == device.type) &&
                      (entry.os == OperatingSystem::None || entry.os == device.os);
           });
}
