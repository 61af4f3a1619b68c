local offsets = {
  [Direction.North] = { 0, -1 }, [Direction.East] = { 1, 0 },
  [Direction.South] = { 0, 1 }, [Direction.West] = { -1, 0 },
}
local waitingDirection, retryEvent

local function tryStep(direction)
  local player = g_game.getLocalPlayer()
  if not player:canWalk() then return false end

  -- A free tile is walked onto at once, without waiting for the server. It has the last word either way.
  local from, offset = player:getPosition(), offsets[direction]
  local tile = g_map.getTile({ x = from.x + offset[1], y = from.y + offset[2], z = from.z })
  if tile and tile:isWalkable() then player:preWalk(direction) end
  g_game.walk(direction)
  return true
end

function stopWalking()
  if retryEvent then retryEvent:cancel() end
  retryEvent = nil
end

function retryStep()
  if tryStep(waitingDirection) then stopWalking() end
end

--- A tap in the middle of a step is remembered until that step ends. The repeats of a held key are not,
--- or the player would take one more step after the key is released.
function walk(direction, isRepeat)
  stopWalking()
  local player = g_game.getLocalPlayer()
  if player:isAutoWalking() then
    player:stopAutoWalk()
    g_game.stop() -- the server has the whole path, and would walk it to its end
  end
  if not tryStep(direction) and not isRepeat then
    waitingDirection = direction
    retryEvent = g_dispatcher.cycleEvent(retryStep, 10)
  end
end

function walkTo(position)
  stopWalking()
  g_game.getLocalPlayer():autoWalk(position)
end
