local screen, disconnect, noticeEvent

local FadeFloors, SmoothPixels = 1, 2
local arrows = {
  [Key.Up] = Direction.North, [Key.Right] = Direction.East,
  [Key.Down] = Direction.South, [Key.Left] = Direction.West,
}

local function widget(id) return screen:recursiveGetChildById(id) end

function clearNotice() widget('notice'):setText('') end

local function showNotice(text)
  widget('notice'):setText(text)
  if noticeEvent then noticeEvent:cancel() end
  noticeEvent = g_dispatcher.scheduleEvent(clearNotice, 8000)
end

local function showHealth(_, health, maxHealth)
  local full = widget('healthFrame'):getPaddingRect().width
  widget('healthBar'):setWidth(math.floor(full * health / math.max(maxHealth, 1)))
  widget('healthText'):setText(health .. ' / ' .. maxHealth)
end

local function moveMinimap(_, position)
  if position then widget('minimap'):setCameraPosition(position) end
end

-- Every login makes a new player object, so it is wired up anew each time.
local function onGameStart()
  local player = g_game.getLocalPlayer()
  player.onHealthChange = showHealth
  player.onPositionChange = moveMinimap
  player.onAutoWalkFail = function() showNotice('There is no way there.') end
  widget('gameMapPanel'):followCreature(player)
  showHealth(player, player:getHealth(), player:getMaxHealth())
  moveMinimap(player, player:getPosition())
  screen:show()
  screen:focus()
  widget('chat'):focus()
end

local gameEvents = {
  onGameStart = onGameStart,
  onGameEnd = function()
    stopWalking()
    screen:hide()
  end,
  onTextMessage = function(_, text) showNotice(text) end,
  onTalk = function(name, _, mode, text, _, position)
    local bubble = StaticText.create()
    bubble:addMessage(name, mode, text)
    g_map.addStaticText(bubble, position)
  end,
}

-- The chat line always has the focus, and would take Left and Right for its cursor if this did not come first.
local function onChatKey(chat, key, _, repeatTicks)
  if arrows[key] then
    walk(arrows[key], repeatTicks > 0)
  elseif key == Key.Enter then
    g_game.talk(chat:getText())
    chat:setText('')
  elseif key == Key.Escape then
    require('login').logOut()
  else
    return false
  end
  return true
end

local function onMapPress(map, point, button)
  local position = map:getPosition(point)
  if button == LeftButton and position then walkTo(position) end
  return true
end

function init()
  screen = g_ui.displayUI('game')
  local map = widget('gameMapPanel')
  map:setFloorViewMode(FadeFloors)
  map:setFloorFading(250)
  map:setAntiAliasingMode(SmoothPixels)
  map:setDrawManaBar(false)
  map.onMousePress = onMapPress
  widget('chat'):setAutoRepeatDelay(250)
  widget('chat').onKeyPress = onChatKey
  disconnect = connect(g_game, gameEvents)
  if g_game.isOnline() then onGameStart() end
end

function terminate()
  disconnect()
  stopWalking()
  if noticeEvent then noticeEvent:cancel() end
  screen:destroy()
end
