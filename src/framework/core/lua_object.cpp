#include "framework/core/lua_object.h"

LuaObject::Attachment::~Attachment() = default;

LuaObject::LuaObject(const LuaObject& other) noexcept : enable_shared_from_this(other) {}

// NOLINTNEXTLINE(bugprone-unhandled-self-assignment): nothing is assigned
LuaObject& LuaObject::operator=(const LuaObject& /*other*/) noexcept
{
    return *this;
}

LuaObject::~LuaObject() = default;

int LuaObject::getSharedOwnerCount() const
{
    return static_cast<int>(weak_from_this().use_count());
}
