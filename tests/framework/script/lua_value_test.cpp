/*
 * Checks how values convert between Lua and C++. Most tests bind functions with `echo<T>`, so that
 * each argument is converted to T and its result back, and compare the printed result with the
 * expected text. A refused conversion surfaces as a script error, whose text `castError` builds
 * with type names in the MSVC spelling. Records, tuples and document nodes are also pushed
 * directly, to check the tables that scripts see.
 */
#include "script_fixture.h"

#include "framework/qvml/qvml_document.h"
#include "framework/util/color.h"
#include "framework/util/rect.h"

#include <map>
#include <optional>
#include <set>

namespace paint {

// The fixed underlying type makes each value from 0 to 255 valid, not just the enumerator, so 300
// can wrap to 44.
enum class Finish : uint8_t { Matt };
enum Flags : int32_t { AllFlags = -1 };

struct Tin {
    uint8_t shade = 215;
    std::string brand;
};

struct Shelf {
    std::vector<Tin> tins;
    bool open = false;
};

// Stands in the namespace of `Tin`, where argument-dependent lookup finds it from the templates
// that convert values.
void describe(LuaRecord& table, const Tin& tin)
{
    table.field("shade", tin.shade);
    // An empty brand is left out, so scripts read nil there and not an empty text.
    if (!tin.brand.empty())
        table.field("brand", tin.brand);
}

void readFields(const LuaFields& table, Tin& tin)
{
    // Assigns the whole tin, so nothing of its earlier contents, such as the default shade, is
    // left.
    tin = {table.integer<uint8_t>("shade"), table.text("brand")};
}

void describe(LuaRecord& table, const Shelf& shelf)
{
    // Covers three ways to nest: a list whose elements have a `describe` of their own, a table
    // filled in place with named and numbered keys, and a list whose rows are described on the
    // spot.
    table.field("tins", shelf.tins)
        .table("door", [&](LuaRecord& door) { door.field("open", shelf.open).element(4, "hinge"); })
        .array("shades", shelf.tins, [](LuaRecord& row, const Tin& tin) { row.field("value", tin.shade); });
}

} // namespace paint

namespace {

class Values : public ScriptTest {
protected:
    /// Binds a function that converts its argument to T and back.
    template<class T>
    static void echo(std::string_view name)
    {
        g_lua.bindGlobals().function(name, [](T value) { return value; });
    }
};

TEST_F(Values, IntegersWrapToTheirWidthAndRefuseWhatIsNoNumber)
{
    echo<int>("int");
    echo<int8_t>("int8");
    echo<uint16_t>("uint16");
    echo<uint32_t>("uint32");
    echo<uint64_t>("uint64");
    echo<float>("float");
    echo<paint::Finish>("finish");
    echo<paint::Flags>("flags");
    // Fractions are cut towards zero, then the integer wraps: 200 - 256 = -56 and 70000 - 65536 =
    // 4464. What does not fit 64 signed bits, such as 2^63, an infinity or NaN, gives 0. Nil and a
    // missing argument give 0 as well, but an empty text is refused.
    expectValues({
        {"int(3.7), int(-2.5), int('12'), int(nil), int()", "3, -2, 12, 0, 0"},
        {"int(2^32 + 5), int8(200), uint16(70000), uint16(-1), uint32(-1)", "5, -56, 4464, 65535, 4294967295"},
        {"int(0/0), int(1/0), uint32(-1/0), uint16(1e300), int(2^63)", "0, 0, 0, 0, 0"},
        {"finish(300), flags(-1), flags(2^20)", "44, -1, 1048576"},
        {"uint64(2^53), uint64('5'), uint64(nil), float('0.5')", "9007199254740992, 5, 0, 0.5"},
        {"int(false)", castError("boolean", "int")},
        {"int('')", castError("string", "int")},
        {"int8('abc')", castError("string", "signed char")},
        {"uint16({})", castError("table", "unsigned short")},
        {"uint32(square)", castError("userdata", "unsigned int")},
        {"float(print)", castError("function", "float")},
        {"finish(true)", castError("boolean", "enum paint::Finish")},
        {"uint64('')", castError("string", "unsigned __int64")},
    });
    // Unlike the narrower types, this one refuses instead of wrapping. Above 2^53 a Lua number can
    // no longer tell neighbouring integers apart, so larger ones are not accepted as exact.
    for (const std::string number : {"2.5", "-1", "2^53 + 2", "0/0", "1/0"})
        EXPECT_EQ(lua.eval("uint64(" + number + ")"), castError("number", "unsigned __int64")) << number;
}

TEST_F(Values, TextsAndBooleansNeverFail)
{
    echo<std::string>("text");
    echo<std::string_view>("view");
    echo<bool>("bool");
    // What is neither text nor number becomes an empty text. A view ends at the first zero byte,
    // while a string keeps all 3. Booleans follow Lua, where 0 and '' are true.
    expectValues({
        {"text(1.5), text(true), text({}), text(nil), view(12), view(square)", "'1.5', '', '', '', '12', ''"},
        {R"(#text('a\0b'), view('a\0b'))", "3, 'a'"},
        {"bool(0), bool(''), bool(nil), bool(false)", "true, true, false, false"},
    });
}

TEST_F(Values, GeometryAndColoursComeAsTablesTextsOrNil)
{
    echo<Point>("point");
    echo<Size>("size");
    echo<Rect>("rect");
    echo<Color>("color");
    // A field that does not convert counts as 0, but a wrong value for the whole is an error. A
    // colour table without `a` has alpha 0, while a nil colour is opaque white. Channels wrap to a
    // byte: 257 gives 1 and -1 gives 255. The large rectangle shows that x is kept although x +
    // width exceeds an int.
    expectValues({
        {"point({x = 1.9, y = '2'}), point('-3 4'), point(nil), point({x = true})",
         "{x=1, y=2}, {x=-3, y=4}, {x=0, y=0}, {x=0, y=0}"},
        {"point(setmetatable({}, {__index = {x = 5, y = 6}}))", "{x=5, y=6}"},
        {"size(nil), size('3 4')", "{height=0, width=0}, {height=4, width=3}"},
        {"rect({x = 10, y = 20, width = 30, height = 40})", "{height=40, width=30, x=10, y=20}"},
        {"rect({x = 2^31 - 1, width = 2^31 - 1}).x, rect(nil).width", "2147483647, 0"},
        {"color({r = 255}), color(nil)", "{a=0, b=0, g=0, r=255}, {a=255, b=255, g=255, r=255}"},
        {"color('#ff8000'), color({r = 257, a = -1})", "{a=255, b=0, g=128, r=255}, {a=255, b=0, g=0, r=1}"},
        {"point(5)", castError("number", "class TPoint<int>")},
        {"size(true)", castError("boolean", "class TSize<int>")},
        {"rect('1 2 3 4 ')", castError("string", "class TRect<int>")},
        {"color('#zzzzzz')", castError("string", "class Color")},
    });
}

TEST_F(Values, ContainersSkipOrBlankWhatDoesNotConvert)
{
    echo<std::vector<uint16_t>>("numbers");
    echo<Texts>("texts");
    echo<std::set<std::string>>("set");
    echo<std::vector<ShapePtr>>("shapes");
    echo<std::map<std::string, std::string>>("textMap");
    echo<std::map<uint16_t, uint8_t>>("numberMap");
    // Skipped elements leave no gap, so `numbers` gives {1, 3}. Of the three entries between the
    // squares, one leaves a blank and two are skipped, which puts the second square at 3. A map
    // drops an entry when either its key or its value does not convert.
    expectValues({
        {"numbers({1, 'a', 3, true})", "{1, 3}"},
        {"texts({'a', 5, true})", "{'a', '5', ''}"},
        {"set({'b', 'a', 'b', 5})", "{'5', 'a', 'b'}"},
        {"shapes({square, 5, io.stdout, Stranger.create(), square})", "{<Square>, [3]=<Square>}"},
        {"textMap({'x', 'y', a = 2})", "{1='x', 2='y', a='2'}"},
        {"numberMap({[0] = 1, [7] = 300, [8] = 'x', a = 1})", "{[0]=1, [7]=44}"},
    });
    // Nil is no empty container, although it is a valid point, colour or number.
    for (const std::string name : {"numbers", "texts", "set", "shapes", "textMap"})
        EXPECT_TRUE(lua.errorOf(name + "(nil)").find("attempt to cast a 'nil' lua value") != std::string::npos) << name;
}

TEST_F(Values, RecordsAndTuplesNest)
{
    echo<paint::Tin>("tin");
    lua.set("shelf", paint::Shelf{{{1, "a"}, {2, ""}}, true});
    // A tuple becomes a list by position, and its empty optional leaves a hole at 2. The first
    // number is above the range of a signed 32-bit integer.
    lua.set("rows", std::vector<std::tuple<uint32_t, std::optional<int>, std::string>>{{3'000'000'000, {}, "x"}});
    expectValues({
        {"shelf.tins", "{{brand='a', shade=1}, {shade=2}}"},
        {"shelf.door, shelf.shades", "{open=true, [4]='hinge'}, {{value=1}, {value=2}}"},
        {"rows", "{{3000000000, [3]='x'}}"},
        {"tin({shade = 258, brand = 5})", "{brand='5', shade=2}"},
        {"tin(nil)", castError("nil", "struct paint::Tin")},
    });
}

TEST_F(Values, NodeValuesTakeTheTypeThatTheyLookLike)
{
    // Only exact spellings count: `True` and `1-2` stay texts, and so does the quoted 12. The
    // value of `h` is 2^53 + 1, which a Lua number cannot hold, so it stays text instead of being
    // rounded. A tag without a value gives no entry, and items without a tag are numbered from 2.
    lua.set("node", QVMLNodePtr(QVMLDocument::parseText(R"(a: -12
b: 1-2
c: 3.5
d: True
e: false
f: -
g: 1735689600000
h: 9007199254740993
i: "12"
empty:
list:
  - x
  - y:1
- first
)",
                                                        "/test.qvml")));
    EXPECT_EQ(lua.eval("node"), "{a=-12, b='1-2', c=3.5, d='True', e=false, f='-', g=1735689600000, "
                                "h='9007199254740993', i='12', list={[2]='x', [3]='y:1'}, [2]='first'}");
}

TEST_F(Values, TablesBecomeNodesUnlessTheyHaveNoEnd)
{
    echo<QVMLNodePtr>("node");
    // Builds `depth` levels of tables. With `twice` each level refers to the one below two times,
    // so the tables stay few while the tree that they describe doubles at each level.
    lua.run(R"(
        function nested(depth, twice)
            local t = {leaf = 1}
            for _ = 2, depth do t = {a = t, b = twice and t or nil} end
            return t
        end
        cycle = {inner = {}}
        cycle.inner.back = cycle)");
    const std::string refused = castError("table", "class std::shared_ptr<class QVMLNode>");
    // Number keys become tags, while the value under `true` becomes an item without a tag. A depth
    // of 200 passes and 201 is refused. The shared tables are only 100 deep, but written out they
    // would have 2^99 leaves, so depth alone cannot be what is limited.
    expectValues({
        {"node({5, 6, on = true, [true] = 'item'})", "{1=5, 2=6, on=true, [2]='item'}"},
        {"node(nested(2, true))", "{a={leaf=1}, b={leaf=1}}"},
        {"type(node(nested(200)))", "'table'"},
        {"node(nested(201))", refused},
        {"node(cycle)", refused},
        {"node(nested(100, true))", refused},
    });
}

} // namespace
