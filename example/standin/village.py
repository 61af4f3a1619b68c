"""The map: an island with a house of two storeys."""
from typing import NamedTuple

import things

GROUND_FLOOR = 7
STEPS = [(0, -1), (1, 0), (0, 1), (-1, 0), (1, -1), (1, 1), (-1, 1), (-1, -1)]  # by direction number


class Position(NamedTuple):
    x: int
    y: int
    z: int

    def step(self, direction):
        dx, dy = STEPS[direction]
        return Position(self.x + dx, self.y + dy, self.z)


PLANS = {
    Position(80, 86, 7): """
        ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
        ~~~~~~~~~....P..P.~~~~~~..P...P..~~~~~~~
        ~~~~~~..P..P......P..P......P....P.~~~~~
        ~~~~..P......T..........T......P....~~~~
        ~~~.P....T.......*...............T..P~~~
        ~~~....*....::::::::::::::::::*.......~~
        ~~..T....::::....*...........::..P....~~
        ~~......::....................::....T.~~
        ~~.P....:....T......+--w--.....:.......~
        ~.......:...........|____!....*:...%%..~
        ~...T...:..*...P....|t__S!.....:..%%%..~
        ~.......:.....T.....|____!.T...:...%.P.~
        ~..*....:...*....*..|____!.....:.......~
        ~~......::..........|od=oJ.*..::..T...~~
        ~~..P....:::::::::..*i:i*...:::.......~~
        ~~...............::::::::::::.....*..~~~
        ~~~...T....~~~~~~..*:::..*......P....~~~
        ~~~.......~~~~~~~~..::....%..T.......~~~
        ~~~~..*...~~~~~~~~..:.*..%%.......T.~~~~
        ~~~~...P...~~~~~~..T:...P...*......~~~~~
        ~~~~~........~~~....:...........P.~~~~~~
        ~~~~~~..T..........i:i......T....~~~~~~~
        ~~~~~~~~....P..*....:..........~~~~~~~~~
        ~~~~~~~~~~~......~~~_~~~~...~~~~~~~~~~~~
        ~~~~~~~~~~~~~~~~~~~~_~~~~~~~~~~~~~~~~~~~
        ~~~~~~~~~~~~~~~~~~~___~~~~~~~~~~~~~~~~~~
    """,
    Position(100, 94, 6): """
        +-w-w-
        |____!
        |___H!
        |_t__!
        |____!
        |o=o=J
    """,
    Position(101, 95, 5): """
        nnnnn
        nnnnn
        sssss
        sssss
        sssss
    """,
}
START = Position(102, 101, 7)

# The ground, where None is grass outdoors and nothing upstairs, and what stands on it.
# A wall runs along the south or east edge of its tile, so the south and east walls stand on the house's floor.
LEGEND = {
    ".": [None], ":": [things.PATH], "~": [things.WATER], "_": [things.PLANKS], "H": [things.STAIRWELL],
    "n": [things.ROOF_NORTH], "s": [things.ROOF_SOUTH],
    "T": [None, things.TREE], "P": [None, things.PINE], "*": [None, things.FLOWERS], "%": [None, things.BRAMBLES],
    "i": [None, things.TORCH], "t": [things.PLANKS, things.TABLE], "S": [things.PLANKS, things.STAIRS],
    "+": [None, things.WALL_POST], "-": [None, things.WALL_ACROSS], "w": [None, things.WALL_WINDOW],
    "|": [None, things.WALL_DOWN], "!": [things.PLANKS, things.WALL_DOWN], "J": [things.PLANKS, things.WALL_CORNER],
    "=": [things.PLANKS, things.WALL_ACROSS], "o": [things.PLANKS, things.WALL_WINDOW],
    "d": [things.PLANKS, things.DOORWAY],
}


def lay_out():
    tiles = {}
    for corner, plan in PLANS.items():
        for y, row in enumerate(plan.split(), corner.y):
            for x, letter in enumerate(row, corner.x):
                ground, *standing = LEGEND[letter]
                ground = ground or (things.GRASS if corner.z == GROUND_FLOOR else None)
                tiles[Position(x, y, corner.z)] = [ground, *standing] if ground else standing
    for place, items in tiles.items():
        if items[0] in (things.PATH, things.WATER):
            items += [fringe for side, fringe in enumerate(things.FRINGES)
                      if things.GRASS in tiles.get(place.step(side), ())]
    return tiles


TILES = lay_out()


def items_at(place):
    """In stack order. Every one of them comes before a creature."""
    return TILES.get(place, [things.WATER] if place.z == GROUND_FLOOR else [])


def is_walkable(place):
    items = items_at(place)
    return bool(items) and not any(item.blocks for item in items)


def stairs_exit(place):
    """Where the stairs on this tile lead, or None."""
    if things.STAIRS in items_at(place):
        return Position(place.x, place.y - 1, place.z - 1)
    if things.STAIRWELL in items_at(place):
        return Position(place.x, place.y + 1, place.z + 1)
    return None
