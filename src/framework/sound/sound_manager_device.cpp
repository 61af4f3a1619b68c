/*
 * Opens, changes and closes the output device. Every way of opening ends in the init() that takes
 * a device, which stores it, reads the sound settings and asks for the ambient sounds. A change of
 * device is first tried in place; failing that, everything tied to the old device is released
 * before the new one is opened.
 */
#include "framework/core/logger.h"
#include "framework/sound/al_calls.h"
#include "framework/sound/audio_device.h"
#include "framework/sound/sound_effect.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/sound_source.h"

void SoundManager::init()
{
    openDevice("Unable to open audio device");
}

void SoundManager::init(AudioDevicePtr device)
{
    m_device = std::move(device);
    if (m_device) {
        refreshProtocolSoundSettings();
        requestAmbientRebuild();
    }
}

void SoundManager::openDevice(const char* failureMessage)
{
    AudioDevice::Handle device = AudioDevice::open(m_audioDevice);
    if (!device && !m_audioDevice.empty()) {
        g_logger.warning("Unable to open audio device '{}', falling back to default", m_audioDevice);
        // Cleared before the retry, so that the default is what gets opened and what
        // getAudioDevice() then reports.
        m_audioDevice.clear();
        device = AudioDevice::open(m_audioDevice);
    }

    if (device)
        init(AudioDevice::create(std::move(device)));
    else
        g_logger.error(failureMessage);
}

// The order matters. Sources are stopped and pending loads waited for, then sources are released
// ahead of the buffers, since OpenAL refuses to delete a buffer that a source still uses. The
// device reference goes last.
void SoundManager::closeDevice()
{
    stopSources();
    finishPendingLoads();
    m_sources.clear();
    m_buffers.clear();
    m_device.reset();
}

void SoundManager::reopenDevice(const std::string& name)
{
    closeDevice();
    m_audioDevice = name;
    openDevice("Unable to open fallback audio device");
}

std::vector<std::string> SoundManager::getAudioDevices() const
{
    return AudioDevice::listNames();
}

bool SoundManager::setAudioDevice(const std::string& name)
{
    // The default device is stored as an empty name, whichever of its two spellings comes in.
    const std::string wanted = name == "(auto-select)" || name == "auto" ? "" : name;
    if (!m_device) {
        m_audioDevice = wanted;
        init();
    } else if (wanted == m_audioDevice || m_device->switchInPlace(wanted)) {
        m_audioDevice = wanted;
    } else {
        // Worth a warning only where switching in place is supported; elsewhere reopening is the
        // normal way.
        if (m_device->canSwitchInPlace())
            g_logger.warning("alcReopenDeviceSOFT failed for device '{}'", name);
        reopenDevice(wanted);
    }
    return m_device != nullptr;
}

bool SoundManager::isEaxEnabled() const
{
    return SoundEffect::hasEaxReverb();
}

void SoundManager::setPosition(const Point& position)
{
    if (m_device)
        alListener3f(AL_POSITION, static_cast<float>(position.x), static_cast<float>(position.y), 0);
}

SoundEffectPtr SoundManager::createSoundEffect() const
{
    return std::make_shared<SoundEffect>(m_device);
}

SoundSourcePtr SoundManager::createEmptySource() const
{
    auto source = std::make_shared<SoundSource>(m_device);
    return m_device && source->isInert() ? nullptr : source;
}
