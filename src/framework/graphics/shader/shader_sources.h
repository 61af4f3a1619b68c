#pragma once

#include <string_view>

/// The built-in GLSL sources. They carry no version line, and so compile as GLSL 1.10.
namespace shaderSources {

/// Scripts write their fragment shaders against this one.
constexpr std::string_view texturedVertex = R"(
    attribute highp vec2 a_Vertex;
    attribute highp vec2 a_TexCoord;
    uniform highp mat3 u_TransformMatrix;
    uniform highp mat3 u_ProjectionMatrix;
    uniform highp mat3 u_TextureMatrix;
    varying highp vec2 v_TexCoord;
    void main()
    {
        gl_Position = vec4(u_ProjectionMatrix * u_TransformMatrix * vec3(a_Vertex, 1.0), 1.0);
        v_TexCoord = (u_TextureMatrix * vec3(a_TexCoord, 1.0)).xy;
    })";

constexpr std::string_view plainVertex = R"(
    attribute highp vec2 a_Vertex;
    uniform highp mat3 u_TransformMatrix;
    uniform highp mat3 u_ProjectionMatrix;
    void main()
    {
        gl_Position = vec4(u_ProjectionMatrix * u_TransformMatrix * vec3(a_Vertex, 1.0), 1.0);
    })";

constexpr std::string_view texturedFragment = R"(
    varying mediump vec2 v_TexCoord;
    uniform sampler2D u_Tex0;
    uniform lowp vec4 u_Color;
    uniform lowp float u_Opacity;
    void main()
    {
        gl_FragColor = texture2D(u_Tex0, v_TexCoord) * vec4(u_Color.rgb, u_Color.a * u_Opacity);
    })";

// The clamp changes no pixel. It keeps Mesa's software renderer off its shortcut for constant colours, which draws
// nothing when the target is the window.
constexpr std::string_view solidColorFragment = R"(
    uniform lowp vec4 u_Color;
    uniform lowp float u_Opacity;
    void main()
    {
        gl_FragColor = vec4(u_Color.rgb, clamp(u_Color.a * u_Opacity, 0.0, 1.0));
    })";

constexpr std::string_view replaceColorFragment = R"(
    varying mediump vec2 v_TexCoord;
    uniform sampler2D u_Tex0;
    uniform lowp vec4 u_Color;
    uniform lowp float u_Opacity;
    void main()
    {
        bool covered = texture2D(u_Tex0, v_TexCoord).a > 0.01;
        gl_FragColor = covered ? vec4(u_Color.rgb, u_Color.a * u_Opacity) : vec4(0.0);
    })";

constexpr std::string_view lineFragment = R"(
    uniform lowp vec4 u_Color;
    void main()
    {
        gl_FragColor = u_Color;
    })";

} // namespace shaderSources
