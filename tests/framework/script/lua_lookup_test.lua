-- Runs in an engine of its own: what the lookups learn of the scripts' metatables lasts as long as the engine.

-- A handle's first reads are answered by native code and later ones may not be; a script must not see the change.
test('every read of a handle agrees with its first, whatever scripts put on the tables that it reads', function()
    local object, calls
    -- Positions in this file are left out, so that the expected texts hold wherever their lines stand; a position
    -- in any other chunk stays, since no script wrote it.
    local function firstLine(value)
        return type(value) == 'string' and value:match('[^\n]*'):gsub('^[^:]*lua_lookup_test%.lua:%d+: ', '') or value
    end
    local function outcome(read)
        calls = 0
        local reading = coroutine.create(read)
        local ok, value = coroutine.resume(reading)
        return {ok = ok, value = firstLine(value), calls = calls, status = coroutine.status(reading)}
    end
    local function readKey() return object.key end

    -- Where a script can put an "__index" function that a read reaches: the object's fields table, its class's
    -- chain of methods and its class's chain of field methods, which a read searches for "get_key". The metatable
    -- that leads along a chain is changed in place or replaced; the replacements come last, since their class is
    -- looked up by native code from then on.
    local methodsMetatable, fieldMethodsMetatable = getmetatable(Stranger), getmetatable(Stranger_fieldmethods)
    local targets = {
        {'fields', {
            install = function(metamethod)
                object.own = 1
                debug.setmetatable(object:getFieldsTable(), {__index = metamethod})
            end,
            restore = function() end,
            answer = 'found',
        }},
        {'methods', {
            install = function(metamethod) getmetatable(Stranger).__index = metamethod end,
            restore = function() getmetatable(Stranger).__index = LuaObject end,
            answer = 'found',
        }},
        {'fieldmethods', {
            install = function(metamethod) getmetatable(Stranger_fieldmethods).__index = metamethod end,
            restore = function() getmetatable(Stranger_fieldmethods).__index = LuaObject_fieldmethods end,
            answer = function() return 'found' end,
        }},
        {'a new metatable of the methods', {
            install = function(metamethod) setmetatable(Stranger, {__index = metamethod}) end,
            restore = function() setmetatable(Stranger, methodsMetatable) end,
            answer = 'found',
        }},
        {'a new metatable of the field methods', {
            install = function(metamethod) debug.setmetatable(Stranger_fieldmethods, {__index = metamethod}) end,
            restore = function() debug.setmetatable(Stranger_fieldmethods, fieldMethodsMetatable) end,
            answer = function() return 'found' end,
        }},
    }
    local target
    local metamethods = {
        {'an error at level 2', function() error('boom', 2) end,
         {ok = false, value = 'boom', calls = 0, status = 'dead'}},
        {'a yield', function() coroutine.yield() return target.answer end,
         {ok = false, value = 'attempt to yield across C-call boundary', calls = 0, status = 'dead'}},
        {'a recursion', function() calls = calls + 1 return object.key end,
         {ok = false, value = 'C++ call failed: C stack overflow', calls = 200, status = 'dead'}},
        {'a count', function() calls = calls + 1 return target.answer end,
         {ok = true, value = 'found', calls = 1, status = 'dead'}},
    }
    local methods, fieldmethods = Stranger_mt.methods, Stranger_mt.fieldmethods
    local unindexed = {ok = false, value = 'attempt to index a nil value', calls = 0, status = 'dead'}
    local cases = {
        {'no field methods', function() Stranger_mt.fieldmethods = nil end,
         function() Stranger_mt.fieldmethods = fieldmethods end, unindexed},
        {'no methods', function() Stranger_mt.methods = nil end, function() Stranger_mt.methods = methods end,
         unindexed},
    }
    for _, pair in ipairs(targets) do
        local targetName, each = unpack(pair)
        for _, row in ipairs(metamethods) do
            local name, metamethod, expected = unpack(row)
            cases[#cases + 1] = {name .. ' in ' .. targetName, function() target = each each.install(metamethod) end,
                                 each.restore, expected}
        end
    end

    -- Every case runs, so that a failure shows each read that differs.
    local differing = {}
    for _, case in ipairs(cases) do
        local name, install, restore, expected = unpack(case)
        -- Read before the change too, so that a lookup that learnt of the handle before it must learn of the change.
        object = Stranger.create()
        for _ = 1, 3 do readKey() end
        install()
        local reads = {}
        for read = 1, 10 do reads[read] = outcome(readKey) end
        restore()
        for _, read in ipairs({1, 2, 3, 10}) do
            local ok = pcall(expectEqual, reads[read], expected)
            if not ok then differing[#differing + 1] = {name, read, reads[read]} end
        end
    end
    expectEqual(differing, {})
end)
