#pragma once

#include "framework/sound/declarations.h"
#include "framework/util/handle.h"

#include <AL/alc.h>

#include <string>
#include <vector>

/// An open output device with its context, which is current for as long as it lives. Only one may exist at a time.
class AudioDevice {
public:
    using Handle = stdext::unique_handle<ALCdevice, alcCloseDevice>;

    static std::vector<std::string> listNames();
    /// The empty name is the default device. Null when it cannot be opened.
    static Handle open(const std::string& name);
    /// Logs why and gives null when the device gets no context.
    static AudioDevicePtr create(Handle device, const ALCint* attributes = nullptr);

    AudioDevice(Handle device, ALCcontext* context);
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice();

    bool hasExtension(const char* name) const;
    void process() const;

    bool canSwitchInPlace() const { return findReopenFunction() != nullptr; }
    /// Moves the output to another device, keeping all sources and buffers.
    bool switchInPlace(const std::string& name) const;

private:
    /// Older OpenAL headers do not declare this extension.
    using ReopenFunction = ALCboolean (*)(ALCdevice*, const ALCchar*, const ALCint*);

    ReopenFunction findReopenFunction() const;

    Handle m_device;
    stdext::unique_handle<ALCcontext, alcDestroyContext> m_context;
};
