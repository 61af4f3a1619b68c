#pragma once

#include "framework/core/frame_counter.h"
#include "framework/core/spin_lock.h"

#include <atomic>
#include <string>
#include <string_view>

/// The application's names, life-cycle flags and switches: what every layer may read without knowing the application
/// object, which sits on top of them all. Any thread may call anything.
class AppState {
public:
    std::string getName() const { return read(m_name); }
    std::string getCompactName() const { return read(m_compactName); }
    std::string getOrganizationName() const { return read(m_organizationName); }
    /// The arguments after the program path, each with a blank in front.
    std::string getStartupOptions() const { return read(m_startupOptions); }
    void setName(std::string name);
    void setCompactName(std::string name) { write(m_compactName, name); }
    void setOrganizationName(std::string name) { write(m_organizationName, name); }
    void setStartupOptions(std::string options) { write(m_startupOptions, options); }

    std::string_view getVersion() const { return "4.x"; }
    std::string_view getOs() const { return "linux"; }
    std::string_view getBuildArch() const { return "x64"; }
    std::string_view getBuildCompiler() const;
    std::string_view getBuildDate() const;
    /// The build number with three decimals.
    std::string getBuildRevision() const;
    std::string_view getBuildCommit() const;
    std::string_view getBuildType() const;
    bool isEncrypted() const { return false; }

    /// True while the two loops run.
    bool isRunning() const { return m_running; }
    bool isStopping() const { return m_stopping; }
    bool isTerminated() const { return m_terminated; }
    /// True while an input event, a resize or a close request is being handled.
    bool isOnInputEvent() const { return m_onInputEvent; }
    void setRunning(bool running) { m_running = running; }
    void setStopping(bool stopping) { m_stopping = stopping; }
    void setTerminated(bool terminated) { m_terminated = terminated; }
    void setOnInputEvent(bool handling) { m_onInputEvent = handling; }

    bool isOptimizing() const { return m_optimize; }
    bool isForcingEffectOptimization() const { return m_forceEffectOptimization; }
    bool isDrawingEffectsOnTop() const { return m_drawEffectOnTop; }
    bool isDrawingTexts() const { return m_drawTexts; }
    bool isLoadingAsyncTexture() const { return m_loadingAsyncTexture; }
    void optimize(bool enable) { m_optimize = enable; }
    void forceEffectOptimization(bool enable) { m_forceEffectOptimization = enable; }
    void setDrawEffectOnTop(bool enable) { m_drawEffectOnTop = enable; }
    void setDrawTexts(bool enable) { m_drawTexts = enable; }
    /// Only stores the flag; `g_app.setLoadingAsyncTexture` also consults and tells the client.
    void storeLoadingAsyncTexture(bool enable) { m_loadingAsyncTexture = enable; }

    float getCreatureInformationScale() const { return m_creatureInformationScale; }
    float getAnimatedTextScale() const { return m_animatedTextScale; }
    float getStaticTextScale() const { return m_staticTextScale; }
    void setCreatureInformationScale(float scale) { m_creatureInformationScale = scale; }
    void setAnimatedTextScale(float scale) { m_animatedTextScale = scale; }
    void setStaticTextScale(float scale) { m_staticTextScale = scale; }

    uint16_t getFps() const { return m_graphicsFrames.getFps(); }
    uint16_t getProcessingFps() const { return m_processingFrames.getFps(); }
    uint16_t getMaxFps() const { return m_graphicsFrames.getMaxFps(); }
    uint16_t getTargetFps() const { return m_graphicsFrames.getTargetFps(); }
    void setMaxFps(uint16_t fps) { m_graphicsFrames.setMaxFps(fps); }
    void setTargetFps(uint16_t fps) { m_graphicsFrames.setTargetFps(fps); }
    void resetTargetFps() { setTargetFps(0); }
    FrameCounter& graphicsFrames() { return m_graphicsFrames; }
    FrameCounter& processingFrames() { return m_processingFrames; }

private:
    std::string read(const std::string& text) const;
    void write(std::string& text, std::string& value);

    mutable SpinLock m_textLock;
    std::string m_organizationName = "qvtz";
    std::string m_name = "Quorvane - Kestrova";
    std::string m_compactName = "quorvane";
    std::string m_startupOptions;

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_onInputEvent{false};

    std::atomic<bool> m_optimize{true};
    std::atomic<bool> m_forceEffectOptimization{true};
    std::atomic<bool> m_drawEffectOnTop{false};
    std::atomic<bool> m_drawTexts{true};
    std::atomic<bool> m_loadingAsyncTexture{false};
    std::atomic<float> m_creatureInformationScale{1.0F};
    std::atomic<float> m_animatedTextScale{1.0F};
    std::atomic<float> m_staticTextScale{1.0F};

    FrameCounter m_graphicsFrames;
    FrameCounter m_processingFrames;
};

extern AppState g_appState;
