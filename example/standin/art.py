"""Draws every thing of the village."""
import math
import random
from dataclasses import dataclass

import things
from canvas import TILE, Canvas, mix, noise, shade
from things import EAST, NORTH, SOUTH, WEST

SHADOW = (10, 25, 15, 70)
INK = (38, 30, 34)
WOOD = (112, 76, 48)
FIELD = 4 * TILE  # grounds repeat after this many pixels


@dataclass
class Picture:
    """`phases[p]` lists one canvas for each pattern row, pattern column and layer, the layer varying fastest."""
    phases: list
    columns: int = 1
    rows: int = 1
    layers: int = 1


def still(canvas):
    return Picture([[canvas]])


def ground(*fields):
    """Cuts square fields, one for each phase, into tiles; the client picks a tile by its map position."""
    side = fields[0].size // TILE
    return Picture([[field.tile(x, y) for y in range(side) for x in range(side)] for field in fields], side, side)


def mottled(seed, dark, light):
    broad, fine = noise(seed, FIELD, 32), noise(seed + 1, FIELD, 4)
    return lambda x, y: mix(dark, light, round((broad(x, y) * 0.6 + fine(x, y) * 0.4) * 7) / 7)


LAWN = mottled(1, (76, 132, 58), (118, 168, 74))


def grass():
    field, dice = Canvas(FIELD, LAWN), random.Random(2)
    for _ in range(170):
        x, y = dice.randrange(1, FIELD - 1), dice.randrange(2, FIELD)
        blade = shade(LAWN(x, y), dice.choice((0.82, 1.16)))
        for dx, dy in ((0, 0), (-1, -1), (1, -1), (1, -2)):
            field.put(x + dx, y + dy, blade)
    return ground(field)


def path():
    field, dice = Canvas(FIELD, mottled(3, (168, 138, 96), (202, 176, 128))), random.Random(4)
    for _ in range(46):
        field.ball(dice.randrange(3, FIELD - 3), dice.randrange(3, FIELD - 3), dice.uniform(1.2, 2.4), (166, 152, 130))
    return ground(field)


def water():
    swell = noise(5, 2 * TILE, 16)

    def surface(phase):
        def colour(x, y):
            crest = math.sin((y / 16 + swell(x, y) * 1.1 + phase / 4) * math.tau)
            if crest > 0.95 and swell(x * 2, y * 2) > 0.55:
                return (150, 200, 226)
            return mix((50, 108, 170), (62, 128, 188), round(crest + 1) / 2)
        return Canvas(2 * TILE, colour)

    return ground(*map(surface, range(4)))


def planks(x, y):
    board = y // 8
    seam = y % 8 == 7 or (x + board * 13) % TILE == 0
    return shade((176, 130, 82), 0.7 if seam else 0.94 + board * 7 % 4 * 0.035 + (x // 5 + y) % 3 * 0.012)


def stairwell():
    canvas = Canvas(TILE, planks)
    canvas.rect(2, 2, 28, 28, lambda x, y: shade(WOOD, 1.1 - y // 6 * 0.2 - (y % 6 == 5) * 0.15))
    return still(canvas)


def roof(brightness):
    def shingle(x, y):
        course = y // 8
        along = x + course % 2 * 4
        edge = y % 8 == 7 or along % 8 == 0
        tint = (along % TILE // 8 * 5 + course * 3) % 4 * 0.035
        return shade((176, 74, 56), brightness * (0.68 if edge else 0.86 + y % 8 * 0.025 + tint))
    return still(Canvas(TILE, shingle))


def fringe(side):
    """Grass hanging over one side of a path or of the water."""
    reach, canvas = noise(6 + side, TILE, 4), Canvas()
    for along in range(TILE):
        depth = 1 + round(reach(along, 0) * 4)
        for inward in range(depth + 2):
            far = TILE - 1 - inward
            x, y = {NORTH: (along, inward), EAST: (far, along), SOUTH: (along, far), WEST: (inward, along)}[side]
            canvas.put(x, y, LAWN if inward < depth else (64, 104, 50) if inward == depth else SHADOW)
    return still(canvas)


def half_timber(u, z):
    if z < 7:
        return shade((138, 136, 132), 0.72 if z % 4 == 2 or (u + z // 4 * 5) % 8 == 0 else 1)
    return WOOD if z > 28 or z < 9 or u % 16 > 13 else (232, 218, 186)


def window(u, z):
    if not (5 <= u <= 24 and 12 <= z <= 25):
        return half_timber(u, z)
    return WOOD if u in (5, 6, 14, 15, 23, 24) or z in (12, 25) else mix((70, 110, 150), (170, 210, 230), (z - 12) / 13)


WHOLE, EDGE = range(TILE), range(TILE - 6, TILE)


def built(*boxes):
    canvas = Canvas(2 * TILE)
    for box in boxes:
        canvas.box(*box)
    return canvas


def timber(u, z):
    return shade(WOOD, 1.25 - (u // 3 + z) % 3 * 0.04)


def stairs():
    return still(built(*((range(3, 29), range(step * 6, step * 6 + 7), range(26 - step * 5), timber)
                         for step in range(5))))


def flame(canvas, x, y, size, phase):
    lean = (0, 0.8, -0.6)[phase]
    for scale, colour in ((1, (232, 96, 32)), (0.7, (252, 176, 48)), (0.4, (255, 244, 180))):
        canvas.ellipse(x + lean * scale, y - size * scale, size * scale * 0.7, size * scale * (1.2 + phase * 0.1), colour)


def table():
    legs = [(range(x, x + 3), range(y, y + 3), range(8), timber) for y in (6, 26) for x in (6, 26)]
    canvas = built(*legs, (range(4, 31), range(4, 31), range(8, 11), timber))
    canvas.rect(38, 34, 3, 6, (240, 232, 210))
    flame(canvas, 39.5, 34, 2.5, 0)
    return still(canvas)


def torch():
    def burning(phase):
        canvas = Canvas(2 * TILE)
        canvas.ellipse(50, 53, 7, 3, SHADOW)
        canvas.rect(46, 32, 3, 21, lambda x, y: shade(WOOD, 1.2 - (x - 46) * 0.2))
        canvas.rect(44, 29, 7, 3, (84, 84, 92))
        flame(canvas.outline(INK), 47.5, 30, 5, phase)
        return [canvas]
    return Picture([burning(phase) for phase in range(3)])


def trunk():
    canvas = Canvas(2 * TILE)
    canvas.ellipse(46, 54, 16, 8, SHADOW)
    canvas.rect(39, 38, 7, 18, lambda x, y: shade(WOOD, 1.1 - (x - 39) * 0.07))
    return canvas


def tree():
    canvas, dice = trunk(), random.Random(7)
    canvas.ball(38, 25, 20, (44, 100, 52))
    tufts = [(dice.uniform(0, math.tau), 16 * math.sqrt(dice.random())) for _ in range(34)]
    for x, y in sorted(((math.cos(a) * r, math.sin(a) * r) for a, r in tufts), key=sum, reverse=True):
        canvas.ball(38 + x, 24 + y, dice.uniform(4.5, 7), shade((66, 136, 62), 1 - (x + y) / 85))
    return still(canvas.outline((26, 62, 38)))


def pine():
    canvas = trunk()
    for top, height, spread in ((24, 24, 19), (13, 22, 15), (2, 20, 10)):
        for row in range(height):
            half = 1 + spread * row // height
            canvas.rect(42 - half, top + row, 2 * half + 1, 1,
                        lambda x, y: shade((42, 106, 76), 1.12 - round((x - 42) / half * 2 + x % 3 * 0.3) * 0.1 - row / 120))
    return still(canvas.outline((20, 54, 44)))


def scattered(seed, count, draw):
    """Four variants, each with `count` plants at random places."""
    dice, variants = random.Random(seed), [Canvas() for _ in range(4)]
    for canvas in variants:
        for _ in range(count):
            draw(canvas, dice.randrange(6, 26), dice.randrange(6, 26), dice)
    return Picture([variants], 2, 2)


def flower(canvas, x, y, dice):
    canvas.rect(x, y, 1, 4, (52, 104, 48))
    canvas.ellipse(x + 0.5, y - 0.5, 1.9, 1.9, dice.choice(((250, 246, 236), (236, 120, 150), (150, 160, 244))))
    canvas.put(x, y - 1, (250, 206, 70))


def bramble(canvas, x, y, dice):
    canvas.ball(x, y, dice.uniform(3, 5.5), (58, 84, 54))
    canvas.ball(x + dice.randint(-2, 2), y + dice.randint(-2, 2), 1.4, (150, 50, 110))


def creature(pose, layers):
    """`pose(direction, stride)` gives the layers; phase 0 stands and the other two walk."""
    def facing(direction, stride):
        return [layer.mirrored() for layer in pose(EAST, stride)] if direction == WEST else pose(direction, stride)
    return Picture([[layer for direction in range(4) for layer in facing(direction, stride)] for stride in (0, 1, -1)],
                   columns=4, layers=layers)


def villager(direction, stride):
    """The second layer marks what the outfit's four colours tint: hair, shirt, trousers and shoes."""
    hair, shirt, trousers, shoes = (255, 255, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)
    body, mask, skin, sideways = Canvas(), Canvas(), (244, 200, 160), direction == EAST

    def part(left, top, width, height, paint):
        tinted = paint in (hair, shirt, trousers, shoes)
        base = (250, 250, 250) if tinted else paint
        body.rect(left, top, width, height, lambda x, y: shade(base, 1 - 0.22 * (x - left) / width))
        mask.rect(left, top, width, height, paint if tinted else (0, 0, 0, 0))

    body.ellipse(16, 29, 8, 3, SHADOW)
    for side in (-1, 1):
        left = 14 + side * stride * 3 if sideways else 14 + side * 2
        lift = 0 if sideways else 2 * (side == stride)
        part(left, 21, 4, 6 - lift, trousers)
        part(left, 27 - lift, 4 + sideways, 3, shoes)
    part(*((12, 12, 8, 9) if sideways else (11, 12, 10, 9)), shirt)
    part(12, 20, 8, 1, WOOD)
    for left, swing in ([(14 - stride * 2, 0)] if sideways else [(8, stride), (21, -stride)]):
        part(left, 13, 3, 6 + swing, shirt)
        part(left, 19 + swing, 3, 2, skin)
    part(12, 4, 8, 8, skin)
    part(12, 1, 8, 1, hair)
    part(11, 2, 10, 9 if direction == NORTH else 3, hair)
    part(11, 5, 4 if sideways else 1, 4, hair)
    for left in {SOUTH: (13, 18), EAST: (18,)}.get(direction, ()):
        part(left, 7, 1, 2, INK)
    return [body.outline(INK), mask]


def sheep(direction, stride):
    canvas, face, sideways = Canvas(), (84, 72, 72), direction == EAST
    head_x, head_y = {NORTH: (16, 9), EAST: (25, 15), SOUTH: (16, 20)}[direction]
    canvas.ellipse(16, 28, 10, 3, SHADOW)
    for side in (-1, 1):
        canvas.rect(15 + side * (5 + stride if sideways else 4), 22, 2, 6 - (side == stride) * 2, face)
    if direction == NORTH:
        canvas.ball(head_x, head_y, 4, face)
    for dx, dy in ((3, 2), (-3, 2), (3, -2), (-3, -2)):
        canvas.ball(16 + dx * (1.4 if sideways else 1), 17 + dy, 5.5, (236, 232, 222))
    if direction != NORTH:
        canvas.ball(head_x, head_y, 4, face)
        for dx in (1,) if sideways else (-2, 1):
            canvas.put(head_x + dx, head_y - 1, (255, 255, 255))
    return [canvas.outline(INK)]


def sparkle():
    def burst(age):
        canvas = Canvas()
        for ray in range(8):
            angle, arm = ray * math.tau / 8 + age * 0.25, 2 - age // 3
            x, y = (round(15 + turn(angle) * (3 + age * 1.6)) for turn in (math.cos, math.sin))
            colour = mix((255, 255, 255), (110, 200, 255), age / 7)
            canvas.rect(x - arm, y, 2 * arm + 1, 1, colour)
            canvas.rect(x, y - arm, 1, 2 * arm + 1, colour)
        return [canvas]
    return Picture([burst(age) for age in range(8)])


def draw_all():
    """The picture of every thing, in the order of `things.ALL`."""
    pictures = {
        things.GRASS: grass(),
        things.PATH: path(),
        things.WATER: water(),
        things.PLANKS: still(Canvas(TILE, planks)),
        things.STAIRWELL: stairwell(),
        things.ROOF_NORTH: roof(0.8),
        things.ROOF_SOUTH: roof(1.08),
        **{thing: fringe(side) for side, thing in enumerate(things.FRINGES)},
        things.WALL_ACROSS: still(built((WHOLE, EDGE, WHOLE, half_timber))),
        things.WALL_WINDOW: still(built((WHOLE, EDGE, WHOLE, window))),
        things.WALL_DOWN: still(built((EDGE, WHOLE, WHOLE, half_timber))),
        things.WALL_CORNER: still(built((EDGE, WHOLE, WHOLE, half_timber), (WHOLE, EDGE, WHOLE, half_timber))),
        things.WALL_POST: still(built((EDGE, EDGE, WHOLE, half_timber))),
        things.DOORWAY: still(built((range(3), EDGE, WHOLE, timber), (range(29, 32), EDGE, WHOLE, timber),
                                    (WHOLE, EDGE, range(29, 32), half_timber))),
        things.STAIRS: stairs(),
        things.TABLE: table(),
        things.TREE: tree(),
        things.PINE: pine(),
        things.TORCH: torch(),
        things.BRAMBLES: scattered(8, 12, bramble),
        things.FLOWERS: scattered(9, 5, flower),
        things.VILLAGER: creature(villager, layers=2),
        things.SHEEP: creature(sheep, layers=1),
        things.SPARKLE: sparkle(),
    }
    return {thing: pictures[thing] for thing in things.ALL}
