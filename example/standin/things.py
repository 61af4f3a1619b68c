"""What exists in the village. The asset files and the server are both made from this list."""
from dataclasses import dataclass

ITEM, CREATURE, EFFECT = range(3)
NORTH, EAST, SOUTH, WEST = range(4)


@dataclass(frozen=True)
class Thing:
    category: int
    id: int
    ground_speed: int = 0
    border: bool = False
    bottom: bool = False  # lies under creatures in the stack
    top: bool = False  # is drawn over them
    blocks: bool = False
    blocks_sight: bool = False
    avoided: bool = False
    light: tuple = ()  # radius in tiles, palette colour
    shift: int = 0
    minimap: int = 0  # palette colour


def palette(red, green, blue):
    """The index of a colour whose channels run from 0 to 5."""
    return red * 36 + green * 6 + blue


ALL = []


def define(category, **flags):
    first_id = 100 if category == ITEM else 1
    ALL.append(Thing(category, first_id + sum(thing.category == category for thing in ALL), **flags))
    return ALL[-1]


def wall():
    return define(ITEM, bottom=True, blocks=True, blocks_sight=True, minimap=palette(4, 1, 0))


GRASS = define(ITEM, ground_speed=150, minimap=palette(2, 3, 1))
PATH = define(ITEM, ground_speed=120, minimap=palette(4, 3, 2))
WATER = define(ITEM, ground_speed=150, blocks=True, minimap=palette(1, 2, 4))
PLANKS = define(ITEM, ground_speed=120, minimap=palette(3, 2, 1))
STAIRWELL = define(ITEM, ground_speed=120, avoided=True, minimap=palette(5, 5, 0))
ROOF_NORTH, ROOF_SOUTH = (define(ITEM, ground_speed=150, minimap=palette(3, 1, 1)) for _ in range(2))
FRINGES = [define(ITEM, border=True) for _ in (NORTH, EAST, SOUTH, WEST)]
WALL_ACROSS, WALL_WINDOW, WALL_DOWN, WALL_CORNER, WALL_POST = (wall() for _ in range(5))
DOORWAY = define(ITEM, top=True)
STAIRS = define(ITEM, bottom=True, avoided=True, minimap=palette(5, 5, 0))
TABLE = define(ITEM, bottom=True, blocks=True, light=(5, palette(5, 4, 3)))
TREE, PINE = (define(ITEM, bottom=True, blocks=True, minimap=palette(0, 2, 0)) for _ in range(2))
TORCH = define(ITEM, bottom=True, blocks=True, light=(6, palette(5, 4, 2)))
BRAMBLES = define(ITEM, bottom=True, avoided=True, minimap=palette(2, 1, 2))
FLOWERS = define(ITEM, bottom=True)

VILLAGER = define(CREATURE, shift=6)
SHEEP = define(CREATURE, shift=4)

SPARKLE = define(EFFECT, light=(3, palette(4, 5, 5)))
