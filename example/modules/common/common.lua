-- The engine gives scripts no library, so the few names that the example needs are here.
Key = { Escape = 1, Enter = 5, Up = 14, Down = 15, Left = 16, Right = 17, F1 = 128, F5 = 132 }
Direction = { North = 0, East = 1, South = 2, West = 3 }
LeftButton = 1

--- Adds handlers to the events of a global table or an object, and returns a function that removes them again.
--- An event's field may hold a list of functions; the first one that returns a true value ends the event.
--- A field that holds a single function, as `function g_game.onTalk() end` leaves it, becomes a list of one.
local function handlerList(target, event)
  local field = target[event]
  if type(field) == 'table' then return field end
  return { field }
end

function connect(target, handlers)
  for event, handler in pairs(handlers) do
    local list = handlerList(target, event)
    table.insert(list, handler)
    target[event] = list
  end
  return function()
    for event, handler in pairs(handlers) do
      local others = {}
      for _, other in ipairs(handlerList(target, event)) do
        if other ~= handler then table.insert(others, other) end
      end
      target[event] = others
    end
  end
end

--- A saved setting. Asking for a missing one stores its default, so the settings file lists what can be set.
function setting(key, default)
  local settings = g_configs.getSettings()
  if not settings:exists(key) then settings:setValue(key, default) end
  return settings:getValue(key)
end
