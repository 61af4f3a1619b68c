"""Writes the village's things in both generations of asset files."""
import hashlib
import itertools
import json
import lzma
import struct
from pathlib import Path

from canvas import TILE, Canvas
from things import CREATURE, EFFECT, ITEM

# The legacy files, as client version 860 reads them with alpha in its sprites.


def legacy_attributes(thing):
    attributes = (
        (thing.ground_speed, struct.pack("<BH", 0, thing.ground_speed) + bytes([30])),
        (thing.border, bytes([1])),
        (thing.bottom, bytes([2])),
        (thing.top, bytes([3])),
        (thing.blocks, bytes([12])),
        (thing.category == ITEM, bytes([13])),
        (thing.blocks_sight, bytes([14])),
        (thing.avoided, bytes([15])),
        (thing.light, struct.pack("<BHH", 21, *(thing.light or (0, 0)))),
        (thing.shift, struct.pack("<BHH", 24, thing.shift, thing.shift)),
        (thing.minimap, struct.pack("<BH", 28, thing.minimap)),
    )
    return b"".join(data for present, data in attributes if present) + b"\xff"


def pixel_runs(canvas):
    runs, skipped = b"", 0
    for visible, group in itertools.groupby(itertools.chain(*canvas.rows), key=lambda pixel: pixel[3] > 0):
        pixels = list(group)
        if visible:
            runs += struct.pack("<HH", skipped, len(pixels)) + bytes(itertools.chain(*pixels))
        skipped = 0 if visible else len(pixels)
    return runs


def write_legacy(folder, pictures):
    sprites, records = [], b""
    for thing, picture in pictures.items():
        side = picture.phases[0][0].size // TILE
        records += legacy_attributes(thing) + bytes([side, side] + [side * TILE] * (side > 1))
        records += bytes([picture.layers, picture.columns, picture.rows, 1, len(picture.phases)])
        for canvas in itertools.chain(*picture.phases):
            # A large picture is stored from its bottom right tile to its top left one.
            for row, column in itertools.product(reversed(range(side)), repeat=2):
                sprites.append(pixel_runs(canvas.tile(column, row)))
                records += struct.pack("<H", len(sprites))

    last_ids = [max(thing.id for thing in pictures if thing.category == kind) for kind in (ITEM, CREATURE, EFFECT)]
    bodies = [struct.pack("<3xH", len(runs)) + runs for runs in sprites]
    addresses = itertools.accumulate(map(len, bodies[:-1]), initial=6 + 4 * len(bodies))
    folder.mkdir(exist_ok=True)
    (folder / "village.dat").write_bytes(struct.pack("<I4H", 1, *last_ids, 0) + records)
    (folder / "village.spr").write_bytes(struct.pack(f"<IH{len(bodies)}I", 1, len(bodies), *addresses) + b"".join(bodies))


# The appearance catalogue.

SHEET_SIDE = 384
SHEET_LAYOUTS = {TILE: 0, 2 * TILE: 3}
IDLE_GROUP, MOVING_GROUP, OBJECT_GROUP = range(3)


def varint(number):
    return bytes([number]) if number < 0x80 else bytes([number & 0x7F | 0x80]) + varint(number >> 7)


def message(*fields):
    """Protocol Buffers bytes of (number, value) pairs; a value is a number or the bytes of another message."""
    return b"".join(varint(number << 3 | 2) + varint(len(value)) + value if isinstance(value, bytes)
                    else varint(number << 3) + varint(value) for number, value in fields)


def appearance_flags(thing):
    flags = (
        (thing.ground_speed, 1, message((1, thing.ground_speed))),
        (thing.border, 2, True),
        (thing.bottom, 3, True),
        (thing.top, 4, True),
        (thing.blocks, 13, True),
        (thing.category == ITEM, 14, True),
        (thing.blocks_sight, 15, True),
        (thing.avoided, 16, True),
        (thing.light, 23, message(*enumerate(thing.light, 1))),
        (thing.shift, 26, message((1, thing.shift), (2, thing.shift))),
        (thing.minimap, 30, message((1, thing.minimap))),
        (thing.ground_speed, 32, True),
    )
    return message(*((number, value) for present, number, value in flags if present))


def sheet_file(pixels):
    rows = (bytes(channel for r, g, b, a in row for channel in (b, g, r, a)) for row in reversed(pixels.rows))
    header = struct.pack("<2sI4xIIiiHH24x", b"BM", 54 + 4 * SHEET_SIDE**2, 54, 40, SHEET_SIDE, SHEET_SIDE, 1, 32)
    # The "alone" container is the properties, the dictionary size, eight more bytes and the raw stream.
    packed = lzma.compress(header + b"".join(rows), lzma.FORMAT_ALONE, preset=1)
    return b"\0\0\0SHEET" + varint(len(packed)) + packed


class Sheets:
    """Hands out sprite ids. Each size of sprite fills sheets of its own."""

    def __init__(self):
        self.sheets = []  # the first id and the canvases of each
        self.next_id = 1

    def add(self, canvas):
        capacity = (SHEET_SIDE // canvas.size) ** 2
        for first_id, canvases in self.sheets:
            if canvases[0].size == canvas.size and len(canvases) < capacity:
                canvases.append(canvas)
                return first_id + len(canvases) - 1
        self.sheets.append((self.next_id, [canvas]))
        self.next_id += capacity
        return self.sheets[-1][0]

    def write(self, folder):
        """Yields the catalogue's entries."""
        for first_id, canvases in self.sheets:
            size, sheet, name = canvases[0].size, Canvas(SHEET_SIDE), f"sprites-{first_id}.bmp.lzma"
            for index, canvas in enumerate(canvases):
                row, column = divmod(index, SHEET_SIDE // size)
                for y, pixels in enumerate(canvas.rows):
                    sheet.rows[row * size + y][column * size:(column + 1) * size] = pixels
            Path(folder, name).write_bytes(sheet_file(sheet))
            yield {"type": "sprite", "file": name, "spritetype": SHEET_LAYOUTS[size],
                   "firstspriteid": first_id, "lastspriteid": first_id + len(canvases) - 1}


def frame_group(kind, thing, picture, phases, sheets):
    info = [(1, picture.columns), (2, picture.rows), (3, 1), (4, picture.layers)]
    info += [(5, sheets.add(canvas)) for canvas in itertools.chain(*phases)]
    if len(phases) > 1:
        duration, synchronised, counted = (75, False, True) if thing.category == EFFECT else (300, True, False)
        timing = [(6, message((1, duration), (2, duration)))] * len(phases)
        info.append((6, message((2, synchronised), (4, counted), (5, counted), *timing)))
    return message((1, kind), (3, message(*info)))


def write_catalogue(folder, pictures):
    sheets, appearances = Sheets(), b""
    for thing, picture in pictures.items():
        groups = [(OBJECT_GROUP, picture.phases)]
        if thing.category == CREATURE:
            groups = [(IDLE_GROUP, picture.phases[:1]), (MOVING_GROUP, picture.phases[1:])]
        frames = [(2, frame_group(kind, thing, picture, phases, sheets)) for kind, phases in groups]
        appearances += message((thing.category + 1, message((1, thing.id), *frames, (3, appearance_flags(thing)))))

    folder.mkdir(exist_ok=True)
    entries = [{"type": "appearances", "file": "appearances.dat"}, *sheets.write(folder)]
    (folder / "appearances.dat").write_bytes(appearances)
    (folder / "catalog-content.json").write_text(json.dumps(entries, indent=2))
    (folder / "assets.json.sha256").write_text(hashlib.sha256(appearances).hexdigest())
