local screen, disconnect, watchEvent

local function field(id) return screen:recursiveGetChildById(id) end

local function showStatus(text, isFailure)
  field('status'):setText(text)
  field('status'):setOn(isFailure)
end

local function stopWatching()
  if watchEvent then watchEvent:cancel() end
  watchEvent = nil
  field('enter'):setEnabled(true)
end

local function showLogin(reason, isFailure)
  stopWatching()
  showStatus(reason, isFailure)
  g_logger.info(reason)
  screen:show()
  screen:focus()
end

-- A server that hangs up during the login fires no event. The dispatcher holds callbacks weakly,
-- so this one is a function of the module and not a closure that nobody keeps.
function watchLogin()
  if not g_game.isLogging() then showLogin('The server closed the connection.', true) end
end

local function logIn()
  if g_game.isLogging() then return end
  local problem = selectVersion(tonumber(setting('client-version', '1412')))
  if problem then return showLogin(problem, true) end

  local name, password = field('name'):getText(), field('password'):getText()
  g_configs.getSettings():setValue('name', name)
  field('password'):setText('')
  field('enter'):setEnabled(false)
  showStatus('Connecting...', false)
  g_game.loginWorld(name, password, 'Village', '127.0.0.1', tonumber(setting('port', '7272')), name)
  watchEvent = g_dispatcher.cycleEvent(watchLogin, 100)
end

local leaving = false

function logOut()
  leaving = true
  g_game.safeLogout()
end

local gameEvents = {
  onGameStart = function()
    leaving = false
    stopWatching()
    screen:hide()
  end,
  onGameEnd = function()
    showLogin(leaving and 'See you soon.' or 'The connection was lost.', not leaving)
  end,
  onLoginError = function(reason)
    g_game.cancelLogin() -- a refusal leaves the connection open
    showLogin(reason, true)
  end,
  onConnectionError = function(reason)
    if not g_game.isOnline() then showLogin('Cannot reach the server: ' .. reason, true) end
  end,
}

function init()
  screen = g_ui.displayUI('login')
  screen:setVisible(not g_game.isOnline())
  field('name'):setText(g_configs.getSettings():getValue('name'))
  field(field('name'):getText() == '' and 'name' or 'password'):focus()
  field('enter').onClick = logIn
  screen.onKeyDown = function(_, key)
    if key == Key.Enter then logIn() end
  end
  disconnect = connect(g_game, gameEvents)
end

function terminate()
  disconnect()
  stopWatching()
  screen:destroy()
end
