"""A small RGBA image to draw on."""
import math
import random

TILE = 32
CLEAR = (0, 0, 0, 0)


def shade(colour, factor):
    return (*(max(0, min(255, round(channel * factor))) for channel in colour[:3]), *colour[3:])


def mix(first, second, amount):
    return tuple(round(a + (b - a) * amount) for a, b in zip(first, second))


def noise(seed, period, cell):
    """A smooth function of (x, y) from 0 to 1 that repeats every `period` pixels."""
    count, dice = period // cell, random.Random(seed)
    grid = [[dice.random() for _ in range(count)] for _ in range(count)]

    def value(x, y):
        (column, u), (row, v) = divmod(x / cell, 1), divmod(y / cell, 1)
        u, v = u * u * (3 - 2 * u), v * v * (3 - 2 * v)
        lines = grid[int(row) % count], grid[int(row + 1) % count]
        upper, lower = (line[int(column) % count] * (1 - u) + line[int(column + 1) % count] * u for line in lines)
        return upper * (1 - v) + lower * v

    return value


class Canvas:
    """Wherever a colour is asked for, a function of (x, y) that gives a colour or None will do as well."""

    def __init__(self, size=TILE, colour=None):
        self.size = size
        self.rows = [[CLEAR] * size for _ in range(size)]
        if colour:
            self.rect(0, 0, size, size, colour)

    def put(self, x, y, colour):
        if not (0 <= x < self.size and 0 <= y < self.size):
            return
        if callable(colour):
            colour = colour(x, y)
        if colour:
            self.rows[y][x] = (*colour, 255)[:4]

    def rect(self, left, top, width, height, colour):
        for y in range(top, top + height):
            for x in range(left, left + width):
                self.put(x, y, colour)

    def ellipse(self, centre_x, centre_y, radius_x, radius_y, colour):
        for y in range(math.floor(centre_y - radius_y), math.ceil(centre_y + radius_y)):
            for x in range(math.floor(centre_x - radius_x), math.ceil(centre_x + radius_x)):
                if math.hypot((x + 0.5 - centre_x) / radius_x, (y + 0.5 - centre_y) / radius_y) <= 1:
                    self.put(x, y, colour)

    def ball(self, centre_x, centre_y, radius, colour):
        """A disc that is lit from the upper left, in a few bands."""
        def lit(x, y):
            slope = (x - centre_x + y - centre_y) / radius
            return shade(colour, 1 - 0.13 * round(slope * 1.6 + (x + y) % 2 * 0.3))

        self.ellipse(centre_x, centre_y, radius, radius, lit)

    def box(self, xs, ys, zs, surface):
        """A block standing on the bottom right tile; height runs up and to the left, as the floors do.

        `surface(u, z)` colours the point u pixels along a side at the height z.
        """
        origin = self.size - TILE
        for z in zs:
            for y in ys:
                self.put(origin + xs[-1] - z, origin + y - z, shade(surface(y, z), 0.72))
            for x in xs:
                self.put(origin + x - z, origin + ys[-1] - z, surface(x, z))
        for y in ys:
            for x in xs:
                self.put(origin + x - zs[-1], origin + y - zs[-1], shade(surface(x, zs[-1]), 1.2))

    def outline(self, colour):
        solid = {(x, y) for y, row in enumerate(self.rows) for x, pixel in enumerate(row) if pixel[3] == 255}
        for x, y in solid:
            for neighbour in {(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)} - solid:
                self.put(*neighbour, colour)
        return self

    def mirrored(self):
        return self.mapped(self.size, lambda x, y: (self.size - 1 - x, y))

    def tile(self, column, row):
        return self.mapped(TILE, lambda x, y: (column * TILE + x, row * TILE + y))

    def mapped(self, size, source_of):
        result = Canvas(size)
        sources = ([source_of(x, y) for x in range(size)] for y in range(size))
        result.rows = [[self.rows[y][x] for x, y in row] for row in sources]
        return result
