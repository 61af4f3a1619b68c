#pragma once

#include "framework/graphics/declarations.h"
#include "framework/graphics/draw/matrix3.h"
#include "framework/graphics/shader/shader_program.h"
#include "framework/util/color.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>

/// A program that draws the painter's geometry. Main thread only, except where noted.
class PainterShaderProgram final : public ShaderProgram {
public:
    enum class Uniform : uint8_t {
        // Fed by the painter.
        TransformMatrix,
        ProjectionMatrix,
        TextureMatrix,
        Color,
        Opacity,
        Time,
        Resolution,
        Tex0,
        Tex1,
        Tex2,
        Tex3,
        // Fed by the game's drawing, once `bindUniformLocation` has looked them up.
        ItemId,
        OutfitId,
        MountId,
        MapZoom,
        WalkOffset,
        MapCenterCoord,
        MapGlobalCoord,
        TextOffset,
        TextCenter,
        Count,
    };

    static constexpr uint32_t vertexAttribute = 0;
    static constexpr uint32_t textureCoordAttribute = 1;

    explicit PainterShaderProgram(bool useFrameBuffer = false);

    // Any thread.

    /// Whether things drawn with this program go through an enlarged frame buffer, so that it can paint around them.
    bool useFrameBuffer() const { return m_useFrameBuffer; }
    /// The place in the shader manager's list, from 1; 0 for a program that has none.
    uint8_t getId() const { return m_id; }
    void setId(uint8_t id) { m_id = id; }
    /// Adds a smooth, repeating texture that the source reads as u_Tex1, u_Tex2 or u_Tex3.
    void addMultiTexture(const std::string& file);

    // The main thread.

    void bindUniformLocation(Uniform uniform);
    /// These make the program current. They do nothing for a uniform that it lacks or that was not looked up.
    void setUniformValue(Uniform uniform, int value);
    void setUniformValue(Uniform uniform, float value);
    void setUniformValue(Uniform uniform, float x, float y);

    /// These send a value only when it differs from the one sent before.
    void setTransformMatrix(const Matrix3& matrix);
    void setProjectionMatrix(const Matrix3& matrix);
    void setTextureMatrix(const Matrix3& matrix);
    void setColor(const Color& color);
    void setOpacity(float opacity);
    void setResolution(const Size& resolution);
    /// Sends the seconds since the program was linked.
    void updateTime();
    void bindMultiTextures();

private:
    struct SentValues {
        std::optional<uint64_t> transformMatrix;
        std::optional<uint64_t> projectionMatrix;
        std::optional<uint64_t> textureMatrix;
        std::optional<uint32_t> color;
        std::optional<float> opacity;
        std::optional<float> time;
        std::optional<Size> resolution;
    };

    void beforeLink() override;
    void afterLink() override;
    /// The location to send a value to, with the program made current; -1 when there is none.
    int prepare(Uniform uniform);
    void sendMatrix(Uniform uniform, const Matrix3& matrix);

    const bool m_useFrameBuffer;
    std::atomic<uint8_t> m_id = 0;
    int64_t m_startTime = 0;
    std::array<int, static_cast<std::size_t>(Uniform::Count)> m_locations{};
    SentValues m_sent;

    /// Slots are filled once, under the mutex, before the count takes them in; drawing reads them without a lock.
    std::array<TexturePtr, 3> m_multiTextures;
    std::atomic<std::size_t> m_multiTextureCount = 0;
    std::mutex m_multiTextureMutex;
};
