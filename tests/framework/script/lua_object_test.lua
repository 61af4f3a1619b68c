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
