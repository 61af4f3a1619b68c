/*
 * Converts numbers, texts, geometry and colours between native values and the script stack, and
 * holds the table helpers that the header's templates build on. Everything works on the one stack
 * of g_lua, so a push leaves one value more and a read leaves the height unchanged. A LuaRecord
 * expects its table right below the value being stored; LuaFields and LuaTableWalk fix the table's
 * index before they push anything.
 */
#include "framework/script/lua_value.h"

#include "framework/script/lua_exception.h"
#include "framework/script/lua_internal.h"
#include "framework/script/lua_scalars.h"
#include "framework/util/cast.h"

#include <cmath>

namespace {

std::string join(const LuaTypeName& type)
{
    return fmt::format("{}{}{}", type.prefix, type.name, type.suffix);
}

/// The rule that geometry and colours share: a table, the text form, or nil for T{}.
template<class T, class FromTable>
bool readTableOrText(int index, T& value, FromTable fromTable)
{
    switch (g_lua.typeAt(index)) {
    case LuaType::Table: value = fromTable(LuaFields(index)); return true;
    case LuaType::Nil: value = T{}; return true;
    case LuaType::Number:
    case LuaType::String: break;
    default: return false;
    }

    // A copy, so that an error still reports a number as a number.
    lua_pushvalue(g_lua.state(), index);
    const std::string text = g_lua.popText();
    try {
        return stdext::try_cast(text, value);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool luabinder::readNumber(int index, double& value)
{
    return readNumber(g_lua.state(), index, value);
}

bool luabinder::readInteger(int index, int64_t& value)
{
    double number = 0;
    const bool accepted = readNumber(index, number);
    // Written even when the result is false, so callers test the result first, as
    // LuaValue<T>::read does with its local.
    value = luabinder::toInteger(number);
    return accepted;
}

bool luabinder::readUnsigned64(int index, uint64_t& value)
{
    double number = 0;
    // NaN fails because it differs from its own truncation, infinity fails the upper limit, and
    // 2^53 itself passes. The checks precede the cast because casting a double outside the range
    // of uint64_t is undefined.
    if (!readNumber(index, number) || number != std::trunc(number) || number < 0 || number > maxExactInteger)
        return false;
    value = static_cast<uint64_t>(number);
    return true;
}

void luabinder::storeElements(int count)
{
    // Each lua_rawseti pops the top, so the last element goes first. With a count of 2 the table
    // is at -3 for position 2, then at -2 for position 1; a count of 0 leaves it empty.
    for (int position = count; position > 0; --position)
        lua_rawseti(g_lua.state(), -position - 1, position);
}

void luabinder::throwBadCast(int index, const LuaTypeName& expected)
{
    throw LuaBadValueCastException(g_lua.luaTypeNameAt(index), join(expected));
}

void luabinder::popAndThrowBadCast(const LuaTypeName& expected)
{
    // Must come before the pop, after which -1 would name whatever lay beneath.
    const std::string_view found = g_lua.luaTypeNameAt(-1);
    g_lua.pop();
    throw LuaBadValueCastException(found, join(expected));
}

LuaRecord::LuaRecord(int fieldCount)
{
    g_lua.pushTable(0, fieldCount);
}

LuaRecord& LuaRecord::store(std::string_view key)
{
    g_lua.storeField(key);
    ++m_fieldCount;
    return *this;
}

// A relative -1 would mean the key as soon as pushField pushes it, hence the absolute form.
LuaFields::LuaFields(int index) : m_index(luainternal::absoluteIndex(g_lua.state(), index)) {}

std::string LuaFields::text(std::string_view key) const
{
    pushField(key);
    return g_lua.popText();
}

LuaType LuaFields::type(std::string_view key) const
{
    pushField(key);
    const LuaType type = g_lua.typeAt(-1);
    g_lua.pop();
    return type;
}

int64_t LuaFields::wideInteger(std::string_view key) const
{
    pushField(key);
    // lua_tonumber gives 0 for what is not numeric, so a missing field raises no error.
    const int64_t value = luabinder::toInteger(lua_tonumber(g_lua.state(), -1));
    g_lua.pop();
    return value;
}

void LuaFields::pushField(std::string_view key) const
{
    g_lua.pushText(key);
    // Replaces the key by the value, so one slot is left for the caller to pop.
    lua_gettable(g_lua.state(), m_index);
    // The table's "__index" may have been a script.
    g_lua.noteTableChange();
}

LuaTableWalk::LuaTableWalk(int index)
    : m_table(luainternal::absoluteIndex(g_lua.state(), index)), m_base(g_lua.stackSize())
{
    luaL_checkstack(g_lua.state(), LUA_MINSTACK, "tables nested too deeply");
    g_lua.pushNil();
}

bool LuaTableWalk::next()
{
    lua_State* state = g_lua.state();
    // Drops the value, the key copy and whatever the loop body left, but keeps the original key
    // that lua_next needs. With m_base 5 the key is at 6, the value at 7 and the copy at 8; the
    // last lua_next pops the key.
    lua_settop(state, m_base + 1);
    if (lua_next(state, m_table) == 0)
        return false;
    lua_pushvalue(state, m_base + 1);
    return true;
}

void LuaTableWalk::abandon() const
{
    lua_settop(g_lua.state(), m_base);
}

bool LuaValue<bool>::read(int index, bool& value)
{
    return luabinder::Scalar<bool>::read(g_lua.state(), index, value);
}

bool LuaValue<float>::read(int index, float& value)
{
    return luabinder::Scalar<float>::read(g_lua.state(), index, value);
}

bool LuaValue<std::string>::read(int index, std::string& value)
{
    value = g_lua.textViewAt(index);
    return true;
}

bool LuaValue<std::string_view>::read(int index, std::string_view& value)
{
    const std::string_view text = g_lua.textViewAt(index);
    // "ab\0cd" gives "ab"; without a zero byte find returns npos and substr keeps everything.
    value = text.substr(0, text.find('\0'));
    return true;
}

void LuaValue<Point>::push(const Point& value)
{
    LuaRecord(2).field("x", value.x).field("y", value.y);
}

bool LuaValue<Point>::read(int index, Point& value)
{
    return readTableOrText(index, value, [](const LuaFields& table) {
        return Point{table.integer("x"), table.integer("y")};
    });
}

void LuaValue<Size>::push(const Size& value)
{
    LuaRecord(2).field("width", value.width()).field("height", value.height());
}

bool LuaValue<Size>::read(int index, Size& value)
{
    return readTableOrText(index, value, [](const LuaFields& table) {
        return Size{table.integer("width"), table.integer("height")};
    });
}

Size LuaValue<Size>::missing()
{
    return {-1, -1};
}

void LuaValue<Rect>::push(const Rect& value)
{
    LuaRecord(4)
        .field("x", value.x())
        .field("y", value.y())
        .field("width", value.width())
        .field("height", value.height());
}

bool LuaValue<Rect>::read(int index, Rect& value)
{
    return readTableOrText(index, value, [](const LuaFields& table) {
        return Rect{table.integer("x"), table.integer("y"), table.integer("width"), table.integer("height")};
    });
}

void LuaValue<Color>::push(const Color& value)
{
    LuaRecord(4).field("r", value.r()).field("g", value.g()).field("b", value.b()).field("a", value.a());
}

bool LuaValue<Color>::read(int index, Color& value)
{
    return readTableOrText(index, value, [](const LuaFields& table) {
        // A table without "a" passes 0 for alpha, as absent fields read as 0.
        return Color{table.integer("r"), table.integer("g"), table.integer("b"), table.integer("a")};
    });
}
