local page, disconnectKeys, disconnectGame

local DisplayNone, DisplayBlock = 0, 1

local function window() return g_html.getRootWidget(page) end

-- The list shows the keys of the screen under it, so it goes when that screen does.
local function close() window():hide() end

local function open()
  local online = g_game.isOnline()
  window():querySelector('#loginKeys'):setDisplay(online and DisplayNone or DisplayBlock)
  window():querySelector('#gameKeys'):setDisplay(online and DisplayBlock or DisplayNone)
  window():show()
  window():raise()
end

local function onKeyDown(_, key)
  -- Reloading from within this handler is safe: the engine walks a copy of the handlers.
  if key == Key.F5 then
    g_modules.reloadModules()
    return true
  end
  if key ~= Key.F1 then return false end
  if window():isVisible() then close() else open() end
  return true
end

function init()
  g_ui.importStyle('help')
  page = g_html.load('help', 'help.html')
  window():setPlacement('center')
  window():hide()
  disconnectKeys = connect(g_ui.getRootWidget(), { onKeyDown = onKeyDown })
  disconnectGame = connect(g_game, { onGameStart = close, onGameEnd = close })
end

function terminate()
  disconnectKeys()
  disconnectGame()
  g_html.destroy(page)
end
