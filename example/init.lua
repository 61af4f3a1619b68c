-- The first script that Korvu runs: it sets the client up and hands over to the modules.
g_app.setName('Korvu example')
g_app.setCompactName('korvu')
g_app.setOrganizationName('korvu')

-- Without a write directory and a settings file, nothing is saved.
g_resources.setupUserWriteDir('example/')
if not g_resources.fileExists('/settings.qvml') then
  g_resources.writeFileContents('/settings.qvml', '\n')
end
g_configs.loadSettings('/settings.qvml')
g_logger.setLogFile(g_resources.getWriteDir() .. '/korvu.log')

if not g_resources.fileExists('/generated/public-key.txt') then
  g_logger.fatal('The example has no assets yet. Start it with scripts/run.')
end
g_gameConfig.loadFonts()

-- The start of a game lifts the engine's own frame limit.
g_app.setMaxFps(60)
g_window.setTitle(g_app.getName())
g_window.setMinimumSize({ width = 640, height = 480 })
local size, display = { width = 960, height = 704 }, g_window.getDisplaySize()
g_window.resize(size)
g_window.move({ x = math.max(0, display.width - size.width) / 2, y = math.max(0, display.height - size.height) / 2 })
g_window.show()

-- Modules are found one folder below the root of the virtual file system.
g_resources.addSearchPath(g_resources.getWorkDir() .. 'modules', true)
g_modules.discoverModules()
g_modules.autoLoadModules(9999)
