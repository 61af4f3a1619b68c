-- The engine has no table of features by client version: scripts and server must agree on them.
local Feature = {
  Checksum = 1, AccountNames = 2, LoginChallenge = 3, ClientPing = 24,
  WideLookTypes = 42, SpriteAlpha = 56, EncryptedLogin = 63,
}
local sharedFeatures = {
  Feature.Checksum, Feature.AccountNames, Feature.ClientPing, Feature.WideLookTypes, Feature.EncryptedLogin,
}

local versions = {
  [860] = {
    features = { Feature.SpriteAlpha },
    loadAssets = function()
      return g_things.loadDat('/generated/legacy/village') and g_sprites.loadSpr('/generated/legacy/village')
    end,
  },
  [1412] = {
    features = { Feature.LoginChallenge },
    loadAssets = function() return g_things.loadAppearances('/generated/catalogue/') end,
  },
}

--- Prepares the engine for a login. Returns nothing, or the reason why it cannot.
function selectVersion(number)
  local version = versions[number]
  if not version then return 'The client version must be 860 or 1412.' end

  -- The order matters: a new client version clears every feature, and the features decide how assets are read.
  g_gameConfig.setLastSupportedVersion(number)
  g_game.setClientVersion(number)
  g_game.setProtocolVersion(number)
  for _, features in ipairs({ sharedFeatures, version.features }) do
    for _, feature in ipairs(features) do g_game.enableFeature(feature) end
  end
  if not version.loadAssets() then return 'The assets could not be loaded.' end

  g_crypt.rsaSetPublicKey(g_resources.readFileContents('/generated/public-key.txt'):match('(%d+)%s+(%d+)'))
end
