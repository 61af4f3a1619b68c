local page, disconnect

local function onKeyDown(_, key)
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
