-- The script half of ScriptEngine. It keeps its own references to the standard functions,
-- because some tests break the globals on purpose.
local type, pairs, ipairs, tostring, select, pcall, error = type, pairs, ipairs, tostring, select, pcall, error
local rawget, rawset, getmetatable, setmetatable, setfenv = rawget, rawset, getmetatable, setmetatable, setfenv
local concat, sort, loadstring, globals = table.concat, table.sort, loadstring, _G

local show

local function showTable(value, open)
    if open[value] then
        return '<cycle>'
    end
    open[value] = true

    local parts, keyed = {}, {}
    while rawget(value, #parts + 1) ~= nil do
        parts[#parts + 1] = show(rawget(value, #parts + 1), open)
    end
    for key, item in pairs(value) do
        if type(key) ~= 'number' or not parts[key] then
            local label = type(key) == 'string' and key or '[' .. show(key, open) .. ']'
            keyed[#keyed + 1] = {key = key, label = label, text = label .. '=' .. show(item, open)}
        end
    end
    sort(keyed, function(a, b)
        local aIsNumber, bIsNumber = type(a.key) == 'number', type(b.key) == 'number'
        if aIsNumber ~= bIsNumber then
            return bIsNumber
        end
        if aIsNumber then
            return a.key < b.key
        end
        return a.label < b.label
    end)
    for _, entry in ipairs(keyed) do
        parts[#parts + 1] = entry.text
    end

    open[value] = nil
    return '{' .. concat(parts, ', ') .. '}'
end

function show(value, open)
    local kind = type(value)
    if kind == 'string' then
        return "'" .. value .. "'"
    elseif kind == 'number' then
        return value % 1 == 0 and ('%.0f'):format(value) or tostring(value)
    elseif kind == 'table' then
        return showTable(value, open or {})
    elseif kind == 'userdata' then
        return '<' .. (rawget(getmetatable(value) or {}, '__name') or kind) .. '>'
    elseif kind == 'nil' or kind == 'boolean' then
        return tostring(value)
    end
    return '<' .. kind .. '>'
end

local function showAll(...)
    local parts = {...}
    for i = 1, select('#', ...) do
        parts[i] = show(parts[i])
    end
    return concat(parts, ', ')
end

local function compile(code)
    local chunk, problem = loadstring(code, '=test')
    return chunk or error(problem, 0)
end

local engine = {}
local events = {}

function engine.errorOf(code)
    local ok, problem = pcall(function() compile(code)() end)
    return ok and '' or tostring(problem)
end

function engine.eval(code)
    local chunk = loadstring('return ' .. code, '=test')
    local ok, text = pcall(function() return showAll((chunk or compile(code))()) end)
    return ok and text or 'error: ' .. tostring(text):match('[^\n]*')
end

local function recorder(name, firstArgument)
    return function(...)
        events[#events + 1] = name .. '(' .. showAll(select(firstArgument, ...)) .. ')'
    end
end

function engine.record(expression, fields)
    local target = compile('return ' .. expression)()
    if target == nil then
        target = {}
        globals[expression] = target
    end
    for _, name in ipairs(fields) do
        target[name] = recorder(name, type(target) == 'table' and 1 or 2)
    end
    if #fields == 0 then
        setmetatable(target, {__index = function(_, name) return name:find('^on') and recorder(name, 1) or nil end})
    end
end

function engine.takeEvents()
    local taken = events
    events = {}
    return taken
end

function engine.set(name, value)
    rawset(globals, name, value)
end

local function expectEqual(actual, expected)
    local comparedByText = type(actual) == 'table' and show(actual) == show(expected)
    if actual ~= expected and not comparedByText then
        error('expected ' .. show(expected) .. ', got ' .. show(actual), 2)
    end
end

local function expectError(text, action, ...)
    local ok, problem = pcall(action, ...)
    if ok or not tostring(problem):find(text, 1, true) then
        error("expected an error with '" .. text .. "', got " .. (ok and 'none' or tostring(problem)), 2)
    end
end

-- Gives one text for each failure.
function engine.runTests(source, path)
    local failures, count = {}, 0
    local function test(name, body)
        count = count + 1
        local ok, problem = pcall(body)
        if not ok then
            failures[#failures + 1] = name .. ': ' .. tostring(problem)
        end
    end

    local chunk, problem = loadstring(source, '@' .. path)
    if not chunk then
        return {problem}
    end
    local environment = {test = test, expectEqual = expectEqual, expectError = expectError}
    setfenv(chunk, setmetatable(environment, {__index = globals, __newindex = globals}))()
    return count > 0 and failures or {path .. ' holds no test'}
end

return engine
