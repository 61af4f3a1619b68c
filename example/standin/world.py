"""Who is in the village, and what happens there."""
import asyncio
import itertools
import math
import random
import time
from dataclasses import dataclass, field

import things
import village
from village import Position

PLAYER, ANIMAL, NPC = range(3)
FIRST_IDS = {PLAYER: 0x10000000, ANIMAL: 0x40000000, NPC: 0x80000000}  # a legacy client tells the kind by the id
DAY_SECONDS = 300
TIMES_OF_DAY = {"day": 0, "dusk": 0.3, "night": 0.5}
SERIALS = itertools.count(1)


@dataclass(eq=False)
class Creature:
    kind: int
    name: str
    look: things.Thing
    place: Position
    speed: int
    colours: tuple = (0, 0, 0, 0)
    light: int = 0
    direction: int = things.SOUTH
    health: int = 100
    id: int = field(init=False)

    def __post_init__(self):
        self.id = FIRST_IDS[self.kind] + next(SERIALS)


class World:
    def __init__(self):
        self.views = []
        self.noon = time.monotonic()
        self.host = Creature(NPC, "Mira", things.VILLAGER, Position(99, 99, 7), 200, (97, 101, 115, 116))
        self.sheep = [Creature(ANIMAL, "Sheep", things.SHEEP, Position(*at, 7), 200) for at in ((107, 103), (94, 98))]
        self.creatures = [self.host, *self.sheep]

    def creature_at(self, place):
        return next((creature for creature in self.creatures if creature.place == place), None)

    def is_free(self, place):
        return village.is_walkable(place) and not self.creature_at(place)

    def free_place_near(self, place):
        return min(filter(self.is_free, village.TILES), key=lambda other: (other.z != place.z, math.dist(other, place)))

    def watching(self, place):
        return [view for view in self.views if view.sees(place)]

    def daylight(self):
        sun = math.cos((time.monotonic() - self.noon) / DAY_SECONDS * math.tau)
        return round(max(50, min(255, 175 + 160 * sun)))

    def join(self, view):
        self.creatures.append(view.player)
        self.announce_move(view.player, None, view.player.place)
        self.views.append(view)
        view.enter()
        self.sparkle(view.player.place)

    def leave(self, view):
        self.views.remove(view)
        self.creatures.remove(view.player)
        self.announce_move(view.player, view.player.place, None)

    def announce_move(self, creature, old, new):
        for view in self.views:
            view.show_move(creature, old, new)
        if creature.kind == PLAYER:
            print(f"{creature.name} is at {new.x},{new.y},{new.z}" if new else f"{creature.name} left", flush=True)

    def move(self, creature, place):
        old, creature.place = creature.place, place
        self.announce_move(creature, old, place)

    def step(self, creature, direction):
        """The seconds that the step takes, or None when the way is blocked."""
        target = creature.place.step(direction)
        stairs_exit = village.stairs_exit(target)
        if not self.is_free(target) or (stairs_exit and not self.is_free(stairs_exit)):
            return None
        diagonal = direction > things.WEST
        creature.direction = (things.EAST if target.x > creature.place.x else things.WEST) if diagonal else direction
        self.move(creature, target)
        if stairs_exit:
            self.move(creature, stairs_exit)
        if things.BRAMBLES in village.items_at(target):
            self.set_health(creature, creature.health - 15)
        return village.items_at(target)[0].ground_speed / creature.speed * (3 if diagonal else 1)

    def set_health(self, creature, health):
        creature.health = max(10, min(100, health))
        for view in self.watching(creature.place):
            view.show_health(creature)

    def sparkle(self, place):
        for view in self.watching(place):
            view.show_effect(place, things.SPARKLE)

    def say(self, creature, words):
        for view in self.watching(creature.place):
            view.show_speech(creature, words)
        if creature.kind == PLAYER:
            print(f"{creature.name} says {words!r}", flush=True)
            self.answer(creature, words.strip().lower())

    def answer(self, creature, words):
        if words in TIMES_OF_DAY:
            self.noon = time.monotonic() - TIMES_OF_DAY[words] * DAY_SECONDS
            self.sparkle(creature.place)
        elif math.dist(creature.place, self.host.place) < 6:
            self.say(self.host, f"Welcome, {creature.name}! Try the stairs, and mind the brambles.")

    async def wander(self, creature):
        home = creature.place
        while True:
            await asyncio.sleep(random.uniform(1, 4))
            direction = random.randrange(4)
            target = creature.place.step(direction)
            if math.dist(target, home) < 3 and village.items_at(target) == [things.GRASS]:
                self.step(creature, direction)

    async def pass_time(self):
        while True:
            await asyncio.sleep(0.5)
            for view in self.views:
                view.show_daylight(self.daylight())
                if view.player.health < 100:
                    self.set_health(view.player, view.player.health + 1)

    async def run(self):
        await asyncio.gather(self.pass_time(), *map(self.wander, self.sheep))
