#pragma once

#include <memory>

class AnimatedTexture;
class CoordsBuffer;
class FrameBuffer;
class Image;
class PainterShaderProgram;
class Texture;

using AnimatedTexturePtr = std::shared_ptr<AnimatedTexture>;
using CoordsBufferPtr = std::shared_ptr<CoordsBuffer>;
using FrameBufferPtr = std::shared_ptr<FrameBuffer>;
using ImagePtr = std::shared_ptr<Image>;
using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;
using TexturePtr = std::shared_ptr<Texture>;
