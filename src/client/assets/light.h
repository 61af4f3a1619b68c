#pragma once

#include "framework/util/point.h"

#include <cstdint>

class LuaFields;
class LuaRecord;

/// A light source. The default gives no light.
struct Light {
    uint8_t intensity = 0;
    /// An index into the 8-bit palette.
    uint8_t color = 215;

    bool operator==(const Light&) const = default;
};

/// Receives the lights of whatever is being drawn; the map's light view is one.
class LightSink {
public:
    virtual void addLightSource(const Point& center, const Light& light) = 0;

protected:
    ~LightSink() = default;
};

void describe(LuaRecord& table, const Light& light);
void readFields(const LuaFields& table, Light& light);
