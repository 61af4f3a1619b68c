test('a getter comes before a field, and a field before a method', function()
    local one, other = Square.create(), Square.create()
    one.getId, one.area = 5, 1
    expectEqual({one.getId, other:getId(), one.area}, {5, 7, 1})

    function Shape_fieldmethods.get_area(self) return self:getSide() ^ 2 end
    expectEqual(one.area, 9)
end)

test('a setter takes the assignment', function()
    local object, seen = Square.create()
    function LuaObject_fieldmethods.set_weight(_, value) seen = value end
    object.weight = 12
    expectEqual(seen, 12)
    expectEqual(object:getFieldsTable(), nil)
end)

test('number keys are texts, and nil removes a field', function()
    local object = Shape.create()
    object[1], object.gone = 'one', true
    object.gone = nil
    expectEqual(object:getFieldsTable(), {['1'] = 'one'})
    expectEqual(object[1], 'one')
end)

test('accessors are still found after very many different keys', function()
    local object = Shape.create()
    function Shape_fieldmethods.get_answer() return 42 end
    for i = 1, 20000 do
        assert(object['key' .. i] == nil and object.answer == 42)
    end
end)

test('class tables chain to the tables of their base', function()
    expectEqual({Square.__name, Square.__baseName, Shape_mt.__baseName}, {'Square', 'Shape', 'LuaObject'})
    assert(getmetatable(Square).__index == Shape and getmetatable(LuaObject) == nil)
    assert(getmetatable(square) == Square_mt and Square_mt.methods == Square)
    assert(rawget(Square, 'getCorners') == nil)

    function LuaObject:late() return self:getClassName() end
    expectEqual(square:late(), 'Square')
end)

test('metamethods ignore what is no object', function()
    for _, odd in ipairs({5, 'text', {}, io.stdout, newproxy(true)}) do
        expectEqual(Square_mt.__index(odd, 'getId'), nil)
        Square_mt.__newindex(odd, 'key', 1)
        Square_mt.__gc(odd)
        expectEqual(Square_mt.__eq(odd, odd), false)
        expectError('attempt to cast', LuaObject.getFieldsTable, odd)
    end
    assert(io.type(io.stdout) == 'file')
end)

test('a released handle holds no object', function()
    local object = Square.create()
    Square_mt.__gc(object)
    Square_mt.__gc(object)
    object.key = 1
    expectEqual({object:getSide(), object.key, object:getFieldsTable()}, {0})
end)

-- The cases below read each object a few times first, so that its lookups no longer need native code.
local function used(object)
    for _ = 1, 3 do local _ = object.getId, object.unknownKey end
    return object
end

test('a used handle that is released holds no object', function()
    local object = used(Square.create())
    object.key = 1
    used(object)
    Square_mt.__gc(object)
    expectEqual({object:getSide(), object.key, object.getSide == Square.getSide}, {0, nil, true})
end)

test('a used object sees methods, fields and getters that scripts add later', function()
    local one, other = used(Square.create()), used(Square.create())
    local original = Square.getSide
    function Square:getSide() return 99 end
    expectEqual({one:getSide(), other:getSide()}, {99, 99})
    Square.getSide = original

    one.getSide = function() return 5 end
    expectEqual({one:getSide(), other:getSide()}, {5, 3})

    function Shape_fieldmethods.get_getId() return function() return 11 end end
    expectEqual({one:getId(), other:getId()}, {11, 11})
    Shape_fieldmethods.get_getId = nil
    expectEqual(other:getId(), 7)
end)

test('a used object honours a metatable on its fields table', function()
    local object = used(Square.create())
    object.own = 1
    setmetatable(object:getFieldsTable(), {__index = function(_, key) return 'meta ' .. key end})
    expectEqual({object.own, object.anything, used(object).other}, {1, 'meta anything', 'meta other'})
end)

test('number keys of a used object are texts', function()
    local object = used(Shape.create())
    object['1'] = 'text'
    expectEqual({object[1], object['1']}, {'text', 'text'})
    object[2] = 'number'
    expectEqual({object['2'], object[2]}, {'number', 'number'})
end)

test('the lookup of one class answers for no other operand', function()
    local shape, square = used(Shape.create()), used(Square.create())
    shape.own = 'shape'
    expectEqual({Square_mt.__index(shape, 'own'), Square_mt.__index(shape, 'getSide')}, {'shape', nil})
    expectEqual(Shape_mt.__index(square, 'getSide'), Square.getSide)
    for _, odd in ipairs({5, 'text', {}, newproxy(true)}) do
        expectEqual(Square_mt.__index(odd, 'getId'), nil)
    end
end)

test('a used object whose metatable hides itself is still found', function()
    local object = used(Square.create())
    Square_mt.__metatable = 'hidden'
    local found = object:getSide()
    Square_mt.__metatable = nil
    expectEqual(found, 3)
end)
