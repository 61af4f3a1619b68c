/*
 * Builds the models shown in the outfit window and sends the player's outfit and mount choices to
 * the server. The server's list of choices passes through to Lua unchanged, next to creatures made
 * only for display. In the other direction, changeOutfit writes one message whose fields depend on
 * the client version and on the enabled features.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/game/requests/request.h"
#include "client/things/attached_effect.h"
#include "framework/core/logger.h"
#include "framework/script/lua_events.h"

namespace {

/// These client versions add fields to an outfit change.
constexpr int mountColorsVersion = 1281;
constexpr int mountedFlagVersion = 1334;

CreaturePtr makeModel(const Outfit& outfit)
{
    auto model = std::make_shared<Creature>();
    model->setDirection(Qvn::South);
    model->setOutfit(outfit);
    return model;
}

} // namespace

void Game::processOpenOutfitWindow(const Outfit& currentOutfit, const OutfitChoices& choices)
{
    const CreaturePtr model = makeModel(currentOutfit);
    if (const LocalPlayerPtr player = getLocalPlayer()) {
        // The model gets clones, so that the preview and the player in the game do not share
        // effect objects.
        for (const AttachedEffectPtr& effect : player->getAttachedEffects())
            model->attachEffect(effect->clone());
    }

    // Stays null without the Mounts feature, and Lua still receives it in the same argument
    // position.
    CreaturePtr mountModel;
    if (hasFeature(Feature::Mounts)) {
        Outfit mountOutfit;
        mountOutfit.category = ThingCategory::Creature;
        mountOutfit.id = currentOutfit.mount;
        mountModel = makeModel(mountOutfit);
    }
    g_lua.callGlobalField("g_game", "onOpenOutfitWindow", model, choices.outfits, mountModel, choices.mounts,
                          choices.familiars, choices.wings, choices.auras, choices.effects, choices.shaders);
}

void Game::requestOutfit()
{
    Request(ClientOpcode::RequestOutfit).send();
}

void Game::changeOutfit(const Outfit& outfit)
{
    // Its further fields, the mount's four colours among them, are never used.
    const bool isLongForm = clientVersion() >= mountColorsVersion;

    // The fields carry no names, so their order and conditions are the format itself. With Mounts,
    // version 1300 adds a leading zero, four zeros after the mount and a later zero, but not the
    // mounted flag; version 1334 adds that as well.
    Request request(ClientOpcode::ChangeOutfit);
    if (isLongForm)
        request.u8(0);
    request.u16If(Feature::WideLookTypes, outfit.id).u8(outfit.head).u8(outfit.body).u8(outfit.legs).u8(outfit.feet);
    if (hasFeature(Feature::OutfitAddons))
        request.u8(outfit.addons);
    if (hasFeature(Feature::Mounts)) {
        request.u16(outfit.mount);
        if (isLongForm)
            request.u8(0).u8(0).u8(0).u8(0);
    }
    // Depends on the version alone, so it is written even without the Mounts feature, and is
    // derived from the mount id: 0 means not mounted.
    if (clientVersion() >= mountedFlagVersion)
        request.flag(outfit.mount != 0);
    if (hasFeature(Feature::Familiars))
        request.u16(outfit.familiar);
    if (isLongForm)
        request.u8(0);
    if (hasFeature(Feature::OutfitDecorations))
        request.u16(outfit.wings).u16(outfit.aura).u16(outfit.effect).string(outfit.shader);
    request.send();
}

void Game::mount(bool mounted)
{
    // Without the feature nothing is sent, and the error is logged only when a game action would
    // have been possible.
    if (hasFeature(Feature::Mounts))
        Request(ClientOpcode::Mount).flag(mounted).send();
    else if (canPerformGameAction())
        g_logger.error("ProtocolGame::sendMountStatus does not support the current protocol.");
}
