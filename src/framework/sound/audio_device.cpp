/*
 * Wraps the opening, listing and switching of OpenAL output devices. A device is opened first and
 * then passed to create, which adds the context and makes it current. From then on the object owns
 * both, and its destructor takes them down in the reverse order.
 */
#include "framework/sound/audio_device.h"

#include "framework/core/logger.h"

namespace {

const char* nameOrDefault(const std::string& name)
{
    // OpenAL takes a null name as the default device. The pointer is good only as long as `name`
    // lives.
    return name.empty() ? nullptr : name.c_str();
}

std::string lastErrorOf(ALCdevice* device)
{
    return alcGetString(device, alcGetError(device));
}

const char* deviceNameList()
{
    // The first extension lists all outputs; the older one is the fallback and may name fewer.
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE)
        return alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE)
        return alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    return nullptr;
}

} // namespace

std::vector<std::string> AudioDevice::listNames()
{
    std::vector<std::string> names;
    // The names lie end to end, each closed by a zero, with an empty one at the end. For "A", "BC"
    // the steps are 2 and 3 characters.
    for (const char* name = deviceNameList(); name && *name != '\0'; name += names.back().size() + 1)
        names.emplace_back(name);
    return names;
}

AudioDevice::Handle AudioDevice::open(const std::string& name)
{
    return Handle(alcOpenDevice(nameOrDefault(name)));
}

AudioDevicePtr AudioDevice::create(Handle device, const ALCint* attributes)
{
    ALCcontext* context = alcCreateContext(device.get(), attributes);
    if (!context) {
        g_logger.error("unable to create audio context: {}", lastErrorOf(device.get()));
        // `device` was taken by value, so returning here closes it.
        return nullptr;
    }
    return std::make_shared<AudioDevice>(std::move(device), context);
}

AudioDevice::AudioDevice(Handle device, ALCcontext* context) : m_device(std::move(device)), m_context(context)
{
    if (alcMakeContextCurrent(context) != ALC_TRUE)
        g_logger.error("unable to make context current: {}", lastErrorOf(m_device.get()));
}

AudioDevice::~AudioDevice()
{
    // A context must not be current when it is destroyed. The members follow after this body, the
    // context before the device, because it is declared later.
    alcMakeContextCurrent(nullptr);
}

bool AudioDevice::hasExtension(const char* name) const
{
    return alcIsExtensionPresent(m_device.get(), name) == ALC_TRUE;
}

void AudioDevice::process() const
{
    alcProcessContext(m_context.get());
}

bool AudioDevice::switchInPlace(const std::string& name) const
{
    const ReopenFunction reopen = findReopenFunction();
    // Without the extension there is no function to call, and the result is false.
    return reopen && reopen(m_device.get(), nameOrDefault(name), nullptr) == ALC_TRUE;
}

AudioDevice::ReopenFunction AudioDevice::findReopenFunction() const
{
    if (!hasExtension("ALC_SOFT_reopen_device"))
        return nullptr;
    return reinterpret_cast<ReopenFunction>(alcGetProcAddress(m_device.get(), "alcReopenDeviceSOFT"));
}
