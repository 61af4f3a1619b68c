#pragma once

#include "framework/core/lua_object.h"
#include "framework/graphics/shader/shader.h"

#include <memory>
#include <vector>

/// An OpenGL program with its shaders. Main thread only, except for `getUniqueId` and its destruction.
class ShaderProgram : public LuaObject {
public:
    ShaderProgram();
    ~ShaderProgram() override;

    /// A failure is logged.
    bool addShaderFromSourceCode(ShaderType type, std::string_view source);
    bool addShaderFromSourceFile(ShaderType type, const std::string& path);

    /// Whether the program is usable. A failure is logged once, and stands until another shader is added.
    bool link();
    /// Makes the program current, linking it first. False when it was current already or does not link.
    bool bind();
    /// Leaves no program current.
    static void release();

    /// Unlike the OpenGL name, it is never used again.
    uint64_t getUniqueId() const { return m_uniqueId; }

protected:
    virtual void beforeLink() {}
    virtual void afterLink() {}
    uint32_t getProgramId() const { return m_programId; }

private:
    enum class LinkState : uint8_t { Pending, Linked, Failed };

    bool attach(std::unique_ptr<Shader> shader, bool compiled);

    const uint32_t m_programId;
    const uint64_t m_uniqueId;
    LinkState m_linkState = LinkState::Failed; ///< Without shaders there is nothing to link.
    std::vector<std::unique_ptr<Shader>> m_shaders;
};
