#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The values are OpenGL's.
enum class ShaderType : uint32_t { Fragment = 0x8B30, Vertex = 0x8B31 };

/// One OpenGL shader object. Main thread only, except for its destruction.
class Shader {
public:
    explicit Shader(ShaderType type);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    /// The source may use the precision qualifiers of OpenGL ES.
    bool compileSourceCode(std::string_view source);
    bool compileSourceFile(const std::string& path);
    /// What the compiler had to say.
    std::string log() const;
    uint32_t getId() const { return m_id; }

private:
    const uint32_t m_id;
};
