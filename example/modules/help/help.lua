local page, disconnect

local function onKeyDown(_, key)
  -- Reloading from within this handler is safe: the engine walks a copy of the handlers.
  if key == Key.F5 then
    g_modules.reloadModules()
    return true
  end
  if key ~= Key.F1 then return false end
  local window = g_html.getRootWidget(page)
  window:setVisible(not window:isVisible())
  window:raise()
  return true
end

function init()
  g_ui.importStyle('help')
  page = g_html.load('help', 'help.html')
  local window = g_html.getRootWidget(page)
  window:setPlacement('center')
  window:hide()
  disconnect = connect(g_ui.getRootWidget(), { onKeyDown = onKeyDown })
end

function terminate()
  disconnect()
  g_html.destroy(page)
end
