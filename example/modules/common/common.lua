-- The engine gives scripts no library, so the few names that the example needs are here.
Key = { Escape = 1, Enter = 5, Up = 14, Down = 15, Left = 16, Right = 17, F1 = 128, F5 = 132 }
Direction = { North = 0, East = 1, South = 2, West = 3 }
LeftButton = 1

--- Adds handlers to the events of a global table, a class or an object, and returns a function that removes them again.
--- An event's field may hold a list of functions; the first one that returns a true value ends the event.
--- A field that holds a single function, as `function g_game.onTalk() end` leaves it, becomes a list of one.
--- A field that the target only inherits, as `Monster.onPositionChange` reads `Creature`'s, is left to the class
--- above: the target gets a list of its own, the inherited handlers and then the new one, which the engine calls for
--- the target's own objects alone. A later change to the class above does not reach that list.

-- The lists that `connect` gave a target of their own, each with the handlers it copied into it.
local inheritedInto = setmetatable({}, { __mode = 'k' })

-- The field that the target holds itself: a table's raw field, or one that a script set on the object.
local function ownField(target, event)
  if type(target) == 'table' then return rawget(target, event) end
  local fields = target:getFieldsTable()
  return fields and rawget(fields, event)
end

local function handlerList(target, event)
  local own = ownField(target, event)
  if type(own) == 'table' then return own end
  if own ~= nil then return { own } end
  local inherited = target[event]
  local list = {}
  if type(inherited) == 'table' then
    for _, handler in ipairs(inherited) do table.insert(list, handler) end
  elseif inherited ~= nil then
    table.insert(list, inherited)
  end
  inheritedInto[list] = { unpack(list) }
  return list
end

local function sameHandlers(list, others)
  if #list ~= #others then return false end
  for i, handler in ipairs(list) do
    if handler ~= others[i] then return false end
  end
  return true
end

local function disconnectOne(target, event, handler)
  local list = ownField(target, event)
  if type(list) ~= 'table' then return end
  for i = #list, 1, -1 do
    if list[i] == handler then
      table.remove(list, i)
      break
    end
  end
  -- A list that `connect` made, back to what it copied, gives the field back to the class above.
  local copied = inheritedInto[list]
  if copied and sameHandlers(list, copied) then target[event] = nil end
end

function connect(target, handlers)
  for event, handler in pairs(handlers) do
    local list = handlerList(target, event)
    table.insert(list, handler)
    target[event] = list
  end
  -- Objects that found no handler on their class remember it; a class's new list must reach them.
  if type(target) == 'table' then invalidateEventCache() end
  return function()
    for event, handler in pairs(handlers) do disconnectOne(target, event, handler) end
  end
end

--- A saved setting. Asking for a missing one stores its default, so the settings file lists what can be set.
function setting(key, default)
  local settings = g_configs.getSettings()
  if not settings:exists(key) then settings:setValue(key, default) end
  return settings:getValue(key)
end
