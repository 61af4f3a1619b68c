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

test('a handle that a script gives another metatable is looked up by that metatable', function()
    local function given(metatable, object)
        debug.setmetatable(object, metatable or nil)
        for _ = 1, 3 do local _ = Square_mt.__index(object, 'getSide'), Square_mt.__index(object, 'getId') end
        return object
    end
    local function lookups(object)
        return {Square_mt.__index(object, 'getSide') == nil, Square_mt.__index(object, 'getId') == nil}
    end
    for _, case in ipairs({
        {'used, then another class', used(Square.create()), Shape_mt, {true, false}},
        {'fresh, then another class', Square.create(), Shape_mt, {true, false}},
        {'used, then none', used(Square.create()), false, {true, true}},
        {'used, then back to its own', given(Shape_mt, used(Square.create())), Square_mt, {false, false}},
    }) do
        local name, object, metatable, expected = unpack(case)
        expectEqual({name, lookups(given(metatable, object))}, {name, expected})
        -- Only its own metatable's finaliser releases the object.
        debug.setmetatable(object, Square_mt)
    end

    local borrowed = used(Square.create())
    debug.setmetatable(borrowed, {__index = Square_mt.__index})
    for _ = 1, 3 do
        expectError('attempt to index a nil value', function() return borrowed.getSide end)
    end
    debug.setmetatable(borrowed, Square_mt)
end)

test('every kind of handle keeps the order getter, field, method', function()
    local released = used(Square.create())
    Square_mt.__gc(released)
    local kinds = {fresh = Square.create(), used = used(Square.create()), released = released}
    for kind, object in pairs(kinds) do
        local live = kind ~= 'released'
        object.getSide = live and 'own' or nil
        expectEqual(object.getSide, live and 'own' or Square.getSide)
        function Square_fieldmethods.get_getSide() return 'getter' end
        expectEqual(object.getSide, 'getter')
        Square_fieldmethods.get_getSide = nil
        object.getSide = nil
        expectEqual(object.getSide, Square.getSide)
    end
end)

test('a used object sees class tables changed without their metamethods', function()
    local object = used(Square.create())
    local getSide = rawget(Square, 'getSide')
    rawset(Square_fieldmethods, 'get_getSide', function() return function() return 'getter' end end)
    local fromGetter = object:getSide()
    rawset(Square_fieldmethods, 'get_getSide', nil)
    rawset(Square, 'getSide', nil)
    local withoutMethod = object.getSide
    rawset(Square, 'getSide', getSide)
    local methods = Square_mt.methods
    Square_mt.methods = {getSide = function() return 'replaced' end}
    local fromReplaced = object:getSide()
    Square_mt.methods = methods
    expectEqual({fromGetter, withoutMethod, fromReplaced, object:getSide()}, {'getter', nil, 'replaced', 3})
end)

test('a used handle that a finaliser brings back holds no object', function()
    local object, found = used(Square.create()), {}
    object.own = 1
    local function keepUntilCollected(handle)
        local keeper = newproxy(true)
        getmetatable(keeper).__gc = function() found.handle = handle end
    end
    keepUntilCollected(object)
    object = nil
    collectgarbage()
    collectgarbage()
    local back = used(found.handle)
    -- New objects may take the old one's address.
    for _ = 1, 20 do used(Square.create()).own = 2 end
    expectEqual({back.own, back:getSide(), back.getSide == Square.getSide}, {nil, 0, true})
end)

test('handles that were used and dropped leave the heap as it was', function()
    local function churn()
        for _ = 1, 5 do
            for _ = 1, 10000 do used(Square.create()) end
            collectgarbage()
        end
        collectgarbage()
        return collectgarbage('count')
    end
    local settled = churn()
    expectEqual(churn() - settled < 16, true)
end)

-- They take note of changes to class tables for the lookups; scripts still see the library's own functions.
test('setmetatable and getmetatable raise their own errors at the line that calls them', function()
    local function errorOf(call)
        local ok, problem = pcall(call)
        assert(not ok and problem:find('^[^:]*lua_object_test%.lua:%d+: '), problem)
        return (problem:gsub('^[^:]*lua_object_test%.lua:%d+: ', ''))
    end
    local locked = setmetatable({}, {__metatable = 'locked'})
    local cases = {
        {function() local _ = setmetatable(nil, {}) end, "bad argument #1 to 'setmetatable' (table expected, got nil)"},
        {function() local _ = setmetatable({}, 5) end, "bad argument #2 to 'setmetatable' (nil or table expected)"},
        {function() local _ = setmetatable({}) end, "bad argument #2 to 'setmetatable' (nil or table expected)"},
        {function() local _ = setmetatable() end, "bad argument #1 to 'setmetatable' (table expected, got no value)"},
        {function() local _ = setmetatable(locked, {}) end, 'cannot change a protected metatable'},
        {function() local _ = getmetatable() end, "bad argument #1 to 'getmetatable' (value expected)"},
        {function() local _ = debug.getmetatable() end, "bad argument #1 to 'getmetatable' (value expected)"},
    }
    for index, case in ipairs(cases) do
        expectEqual({index, errorOf(case[1])}, {index, case[2]})
    end
    local plain = {}
    expectEqual({setmetatable(plain, Square_mt) == plain, getmetatable(plain) == Square_mt, getmetatable(locked),
                 debug.getmetatable(locked).__metatable}, {true, true, 'locked', 'locked'})
    expectEqual({select('#', getmetatable(nil)), select('#', debug.getmetatable(nil))}, {1, 1})
end)
