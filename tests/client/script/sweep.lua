-- Calls every function of a table with arguments that no careful script would pass.

-- What ends the process, starts or kills another, or reaches files and addresses outside the test's own.
local leftOut = {}
for name in ([[
    g_app.exit g_app.restart g_logger.fatal g_logger.log g_logger.setLogFile g_logger.setLevel
    g_platform.spawnProcess g_platform.killProcess g_platform.openUrl g_platform.openDir
    g_platform.copyFile g_platform.removeFile g_window.displayFatalError g_modules.ensureModuleLoaded
    g_resources.setWriteDir g_resources.setupUserWriteDir g_resources.addSearchPath g_resources.updateExecutable
    g_http.get g_http.post g_http.download g_http.ws g_proxy.addProxy g_game.loginWorld
    LoginHttp.httpLogin Protocol.connect Server.create
]]):gmatch('%S+') do leftOut[name] = true end

local function sortedKeys(t, wanted)
    local keys = {}
    for key, value in pairs(t) do
        if wanted(key, value) then keys[#keys + 1] = key end
    end
    table.sort(keys)
    return keys
end

tableNames = sortedKeys(_G, function(name, value)
    return type(value) == 'table' and (name:find('^g_') or _G[name .. '_mt'])
end)
_globals = {}
for name, value in pairs(_G) do
    local _, upvalue = pcall(function() return select(2, debug.getupvalue(value, 1)) end)
    if type(upvalue) == 'userdata' and debug.getinfo(value).what == 'C' then _globals[name] = value end
end
table.insert(tableNames, '_globals')

local here = { x = 100, y = 100, z = 7 }

local function widget(class)
    local parent = UIWidget.create()
    g_ui.getRootWidget():addChild(parent)
    local made = class.create()
    parent:addChild(made)
    parent:setRect({ x = 0, y = 0, width = 80, height = 60 })
    made:setRect({ x = 4, y = 4, width = 60, height = 40 })
    made:addChild(UIWidget.create())
    made:setText('two words')
    return made, parent
end

local function layout(class)
    local owner = widget(UIWidget)
    local made = class.create(owner)
    owner:setLayout(made)
    return made
end

local function nothing() end
local makers = {
    LuaObject = function() return InputMessage.create() end,
    Config = function() return g_configs.create('/sweep.qvml') end,
    Event = function() return g_dispatcher.addEvent(nothing) end,
    ScheduledEvent = function() return g_dispatcher.scheduleEvent(nothing, 50) end,
    Module = function() return g_modules.discoverModule('/sweep/sweep.qvmod') end,
    AttachableObject = function() return Item.create(100) end,
    Thing = function() return Item.create(100) end,
    Item = function() return Item.create(100) end,
    ThingType = function() return g_things.getThingType(100, 0) end,
    Tile = function() g_map.addThing(Item.create(100), here, -1) return g_map.getTile(here) end,
    LocalPlayer = function() return g_game.getLocalPlayer() end,
    ProtocolGame = function() return g_game.getProtocolGame() end,
    Container = function() return container end,
    AttachedEffect = function() return AttachedEffect.create(1, 2) end,
    Paperdoll = function() return g_paperdolls.getById(1) or g_paperdolls.register(1, 1) end,
    SoundChannel = function() return g_sounds.getChannel(1) end,
    SoundEffect = function() return g_sounds.createSoundEffect() end,
    UILayout = function() return layout(UIAnchorLayout) end,
    UIBoxLayout = function() return layout(UIVerticalLayout) end,
}

local function instanceOf(name)
    local class = _G[name]
    if makers[name] then return makers[name]() end
    if name:find('Layout$') then return layout(class) end
    if class.addChild then return (widget(class)) end
    return rawget(class, 'create') and not leftOut[name .. '.create'] and class.create() or nil
end

local function destroyed(object)
    if type(object) == 'userdata' and object.destroy then object:destroy() end
    return object
end

local function hostileValues()
    local live, parent = widget(UIWidget)
    local huge = 2 ^ 31 - 1
    return { n = 26, nil, true, 0, 1, -1, 255, 65535, huge, -huge - 1, 1e300, 0 / 0, '', 'sweep', {}, { 1, -1, huge },
        here, { x = huge, y = -huge, z = 255, width = huge, height = huge }, { x = -huge, y = 0, width = -5, height = -5 },
        nothing, io.stdout, live, parent, destroyed(widget(UIWidget)), Item.create(100), Creature.create(), Effect.create() }
end

local seed = 1
local function pick(values)
    seed = seed * 16807 % 2147483647
    return values[seed % values.n + 1]
end

local function callWithEverything(call, values)
    for index = 1, values.n do
        local v = values[index]
        pcall(call, v, v, v, v, v, v, v, v)
        for _ = 1, 2 do pcall(call, pick(values), pick(values), v, pick(values), pick(values)) end
    end
end

function functionNames(name)
    return sortedKeys(_G[name], function(key, value) return type(value) == 'function' and not leftOut[name .. '.' .. key] end)
end

function sweep(name, key)
    local target, values = _G[name][key], hostileValues()
    -- It takes no arguments, and reads the whole program each time.
    if key == 'selfSha256' then return target(values) end
    callWithEverything(target, values)
    if _G[name .. '_mt'] then
        local object, dead = instanceOf(name), destroyed(instanceOf(name))
        callWithEverything(function(...) return target(object, ...) end, values)
        pcall(target, object, object, object)
        for index = 1, values.n, 4 do pcall(target, dead, values[index], values[index]) end
    end
end
