/*
 * Names the classes of the things module and gives shared pointer aliases to all but LightSink and
 * MapPosInfo, so that headers can refer to one another without including full definitions; code
 * that uses a class's members still needs its own header.
 */
#pragma once

#include <memory>

class AttachableObject;
class AttachedEffect;
class Container;
class Creature;
class Effect;
class Item;
class LightSink;
class Missile;
class Paperdoll;
class Player;
class StaticText;
class Thing;
class Tile;
class UIWidget;
struct MapPosInfo;

using AttachableObjectPtr = std::shared_ptr<AttachableObject>;
using AttachedEffectPtr = std::shared_ptr<AttachedEffect>;
using ContainerPtr = std::shared_ptr<Container>;
using CreaturePtr = std::shared_ptr<Creature>;
using EffectPtr = std::shared_ptr<Effect>;
using ItemPtr = std::shared_ptr<Item>;
using MissilePtr = std::shared_ptr<Missile>;
using PaperdollPtr = std::shared_ptr<Paperdoll>;
using PlayerPtr = std::shared_ptr<Player>;
using StaticTextPtr = std::shared_ptr<StaticText>;
using ThingPtr = std::shared_ptr<Thing>;
using TilePtr = std::shared_ptr<Tile>;
using UIWidgetPtr = std::shared_ptr<UIWidget>;
