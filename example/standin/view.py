"""What one player sees: writes the server's messages."""
import itertools

import village
from things import EAST, NORTH, SOUTH, WEST
from village import GROUND_FLOOR, Position
from wire import pack, position, text, MODERN_VERSION

LEFT, TOP, RIGHT, BOTTOM = 8, 6, 9, 7  # tiles around the player that a client knows
SERVER_BEAT = 50
SAY, WHITE = 1, 215


class View:
    def __init__(self, link, world, player):
        self.send, self.world, self.player = link.send, world, player
        self.modern = link.version == MODERN_VERSION
        self.centre = player.place

    def sees(self, place):
        shift = self.centre.z - place.z
        return -LEFT <= place.x - self.centre.x - shift <= RIGHT and -TOP <= place.y - self.centre.y - shift <= BOTTOM

    def creature_record(self, creature):
        # Naming the same id as the one to forget makes the client reuse a creature that it already knows.
        record = pack("HII", 0x61, creature.id, creature.id) + pack("B", creature.kind) * self.modern
        record += text(creature.name) + pack("BB", creature.health, creature.direction)
        record += pack("H4B", creature.look.id, *creature.colours) + pack("BBH", creature.light, WHITE, creature.speed)
        if not self.modern:
            return record + pack("3B", 0, 0, 1)  # skull, shield, solid
        return record + pack("6B", 0, 0, 0, 0, 0, 1)  # icons, skull, shield, vocation, unused, solid

    def tile_record(self, place):
        creature = self.world.creature_at(place)
        items = b"".join(pack("H", item.id) for item in village.items_at(place))
        return items + self.creature_record(creature) if creature else items

    def area(self, columns, rows):
        """The tiles at these offsets from the centre, on every floor. A marker counts the empty tiles after a tile."""
        data = bytearray()
        for z, dx, dy in itertools.product(range(GROUND_FLOOR, -1, -1), columns, rows):
            shift = self.centre.z - z
            record = self.tile_record(Position(self.centre.x + dx + shift, self.centre.y + dy + shift, z))
            if data and not record and data[-2] < 0xFF:
                data[-2] += 1
            else:
                data += record + b"\x00\xff"
        return bytes(data)

    def scroll_to(self, target):
        columns, rows, data = range(-LEFT, RIGHT + 1), range(-TOP, BOTTOM + 1), b""
        if target.z != self.centre.z:
            # Above the ground all floors are known already. The centre moves along the line of sight.
            rise = self.centre.z - target.z
            self.centre = Position(self.centre.x + rise, self.centre.y + rise, target.z)
            data += b"\xbe" if rise > 0 else b"\xbf"
        edges = {NORTH: (columns, [-TOP]), EAST: ([RIGHT], rows), SOUTH: (columns, [BOTTOM]), WEST: ([-LEFT], rows)}
        while self.centre != target:
            dx, dy = target.x - self.centre.x, target.y - self.centre.y
            direction = NORTH if dy < 0 else SOUTH if dy > 0 else EAST if dx > 0 else WEST
            self.centre = self.centre.step(direction)
            data += pack("B", 0x65 + direction) + self.area(*edges[direction])
        return data

    @staticmethod
    def reference(place):
        return position(place) + pack("B", len(village.items_at(place)))

    def enter(self):
        login = pack("BIHB", 0x17, self.player.id, SERVER_BEAT, 0) + bytes(3 * self.modern)
        whole_map = self.area(range(-LEFT, RIGHT + 1), range(-TOP, BOTTOM + 1))
        self.send(login + b"\x64" + position(self.centre) + whole_map)
        self.show_daylight(self.world.daylight())
        self.show_health(self.player)

    def show_move(self, creature, old, new):
        """`old` is None for a creature that arrives in the world, and `new` for one that leaves it."""
        saw, sees = old and self.sees(old), new and self.sees(new)
        if saw and sees:
            scrolling = self.scroll_to(new) if creature is self.player else b""
            self.send(b"\x6d" + self.reference(old) + position(new) + scrolling)
        elif saw:
            self.send(b"\x6c" + self.reference(old))
        elif sees:
            self.send(b"\x6a" + position(new) + self.creature_record(creature))

    def show_refused_step(self):
        self.send(pack("BB", 0xB5, self.player.direction))

    def show_speech(self, creature, words):
        self.send(b"\xaa" + text(creature.name) + pack("B", SAY) + position(creature.place) + text(words))

    def show_notice(self, words):
        self.send(pack("BB", 0xB4, 19 if self.modern else 22) + text(words))

    def show_effect(self, place, effect):
        self.send(b"\x83" + position(place) + bytes([3, effect.id, 0] if self.modern else [effect.id]))

    def show_daylight(self, brightness):
        self.send(pack("3B", 0x82, brightness, WHITE))

    def show_health(self, creature):
        data = pack("BIB", 0x8C, creature.id, creature.health)
        if creature is self.player:
            # Health and its maximum, capacity, experience, level and its percentage, mana and its maximum.
            data += pack("BHHHIBBHH", 0xA0, creature.health, 100, 0, 0, 1, 0, 0, 0) + bytes(7 if self.modern else 2)
        self.send(data)
