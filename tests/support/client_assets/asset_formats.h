#pragma once

#include "client/assets/sprite_layout.h"
#include "framework/graphics/image/image.h"
#include "framework/util/rect.h"

#include <string>
#include <utility>
#include <vector>

// Writers of the asset formats. The legacy ones follow the current client version and features.

/// The low `width` bytes of each value, little-endian.
std::string littleEndian(int width, std::initializer_list<int64_t> values);

void fillRect(Image& image, const Rect& area, Color color);
Color colorAt(const Image& image, int x, int y);

/// A frame group from its width on. The ids count up from 1 unless they are given.
std::string makeLegacyGroup(const SpriteLayout& layout, const std::vector<uint32_t>& sprites = {},
                            const std::string& animatorBlock = {});
/// Items start at id 100, the others at 1. A record is its attributes, the byte 255 and its groups.
std::string makeDatFile(const std::vector<std::string>& items, const std::vector<std::string>& creatures = {},
                        const std::vector<std::string>& effects = {}, const std::vector<std::string>& missiles = {});
inline constexpr uint32_t testDatSignature = 0xA1B2C3D4;

/// The runs of an SPR record.
std::string encodeRuns(const Image& sprite);
/// Sprite ids start at 1; empty runs give the address 0.
std::string makeSprFile(const std::vector<std::string>& runsOfSprites);
inline constexpr uint32_t testSprSignature = 0x11223344;

/// Pairs of an entry's name and its bytes.
std::string makeCwmFile(const std::vector<std::pair<std::string, std::string>>& entries);

/// The BMP file of a 384 by 384 image.
std::string makeSheetBitmap(const Image& sheet, uint32_t pixelOffset = 122);
/// liblzma's raw LZMA1 stream, with the end marker.
std::string compressRawLzma(const std::string& bytes);
std::string makeSheetFile(const std::string& bitmap, size_t padding = 24);

/// protoc's encoding of a message in text format; `message` is like "appearances.Appearances".
std::string encodeProtobuf(const std::string& message, const std::string& text);

std::string catalogEntry(const std::string& type, const std::string& file);
std::string catalogSheet(const std::string& file, int layout, int64_t firstId, int64_t lastId);
std::string makeCatalog(const std::vector<std::string>& entries);
