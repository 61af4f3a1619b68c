#pragma once

#include "framework/graphics/declarations.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// The programs that scripts make and name. Any thread may use it. The getters answer at once; everything else is
/// posted to the main thread, so a program cannot be looked up in the turn in which it was asked for.
class ShaderManager {
public:
    /// The first program of a name keeps it. A failure is logged and registers nothing.
    void createShader(const std::string& name, bool useFrameBuffer);
    /// The default extension is "frag".
    void createFragmentShader(const std::string& name, const std::string& file, bool useFrameBuffer);
    void createFragmentShaderFromCode(const std::string& name, const std::string& code, bool useFrameBuffer);

    /// These look up the uniforms that the game feeds to a program of that kind.
    void setupItemShader(const std::string& name);
    void setupOutfitShader(const std::string& name);
    void setupMountShader(const std::string& name);
    void setupMapShader(const std::string& name);
    void setupTextShader(const std::string& name);

    void addMultiTexture(const std::string& name, const std::string& file);
    /// The whole picture is drawn through this program; an unknown name removes it.
    void setScreenShader(const std::string& name);
    void clear();
    /// Forgets the programs at once, for when the dispatchers have stopped.
    void terminate();

    PainterShaderProgramPtr getShader(std::string_view name) const;
    /// Null for id 0 and for an id that no program has.
    PainterShaderProgramPtr getShaderById(uint8_t id) const;
    PainterShaderProgramPtr getScreenShader() const;

private:
    void registerShader(const std::string& name, const PainterShaderProgramPtr& program);

    mutable std::mutex m_mutex;
    std::map<std::string, PainterShaderProgramPtr, std::less<>> m_programs;
    std::vector<PainterShaderProgramPtr> m_programsById;
    PainterShaderProgramPtr m_screenShader;
};

extern ShaderManager g_shaders;
