"""Frames and fields, for the two client versions that the example speaks."""
import struct
import zlib

LEGACY_VERSION, MODERN_VERSION = 860, 1412
WORLD_LINE = b"Village\n"
MASK, DELTA = 0xFFFFFFFF, 0x9E3779B9


class ProtocolError(Exception):
    pass


def pack(layout, *values):
    return struct.pack("<" + layout, *values)


def text(value):
    return pack("H", len(value)) + value.encode("latin-1")


def position(place):
    return pack("HHB", *place)


class Reader:
    def __init__(self, data):
        self.rest = data

    def take(self, count):
        if count > len(self.rest):
            raise ProtocolError("a message ended early")
        taken, self.rest = self.rest[:count], self.rest[count:]
        return taken

    def unpack(self, layout):
        return struct.unpack("<" + layout, self.take(struct.calcsize("<" + layout)))

    def number(self, layout):
        return self.unpack(layout)[0]

    def text(self):
        return self.take(self.number("H")).decode("latin-1")


class Xtea:
    def __init__(self, key):
        sums = [DELTA * cycle & MASK for cycle in range(33)]
        self.rounds = [(a + key[a & 3], b + key[b >> 11 & 3]) for a, b in zip(sums, sums[1:])]

    @staticmethod
    def stir(word, round_key):
        return ((word << 4 ^ word >> 5) + word) ^ round_key

    def encrypt(self, data):
        blocks = []
        for left, right in struct.iter_unpack("<II", data):
            for first, second in self.rounds:
                left = (left + self.stir(right, first)) & MASK
                right = (right + self.stir(left, second)) & MASK
            blocks.append(pack("II", left, right))
        return b"".join(blocks)

    def decrypt(self, data):
        if len(data) % 8:
            raise ProtocolError("a frame does not hold whole blocks")
        blocks = []
        for left, right in struct.iter_unpack("<II", data):
            for first, second in reversed(self.rounds):
                right = (right - self.stir(left, second)) & MASK
                left = (left - self.stir(right, first)) & MASK
            blocks.append(pack("II", left, right))
        return b"".join(blocks)


class LegacyLink:
    """Byte count, Adler-32, and the body. Once encrypted, the body has its own length in front."""
    version = LEGACY_VERSION

    def __init__(self, reader, writer, first_size):
        self.reader, self.writer, self.first_size, self.cipher = reader, writer, first_size, None

    def send(self, body):
        if self.cipher:
            body = self.cipher.encrypt(pack("H", len(body)) + body + bytes(-(len(body) + 2) % 8))
        self.writer.write(pack("HI", len(body) + 4, zlib.adler32(body)) + body)

    async def receive(self):
        size, self.first_size = self.first_size or await self.reader.readexactly(2), None
        frame = Reader(await self.reader.readexactly(Reader(size).number("H")))
        if frame.number("I") != zlib.adler32(frame.rest):
            raise ProtocolError("wrong checksum")
        if not self.cipher:
            return frame
        plain = Reader(self.cipher.decrypt(frame.rest))
        return Reader(plain.take(plain.number("H")))


class ModernLink:
    """Block count, sequence number, padding count, the body and its padding. Long bodies are deflated."""
    version = MODERN_VERSION
    COMPRESSED = 1 << 31

    def __init__(self, reader, writer):
        self.reader, self.writer, self.cipher = reader, writer, None
        self.sent = self.received = 0

    def send(self, body):
        sequence, self.sent = self.sent, self.sent + 1
        if len(body) > 256:
            body, sequence = zlib.compress(body, wbits=-15), sequence | self.COMPRESSED
        padding = 7 - len(body) % 8
        blocks = bytes([padding]) + body + bytes(padding)
        self.writer.write(pack("HI", len(blocks) // 8, sequence) + (self.cipher.encrypt(blocks) if self.cipher else blocks))

    async def receive(self):
        count, sequence = Reader(await self.reader.readexactly(6)).unpack("HI")
        if sequence != self.received:
            raise ProtocolError("wrong sequence number")
        self.received += 1
        blocks = await self.reader.readexactly(count * 8)
        plain = Reader(self.cipher.decrypt(blocks) if self.cipher else blocks)
        padding = plain.number("B")
        return Reader(plain.take(len(plain.rest) - padding))


async def accept(reader, writer):
    """Tells the generations apart: a modern client opens with the world's name, a legacy one with a frame size."""
    opening = await reader.readexactly(2)
    if opening != WORLD_LINE[:2]:
        return LegacyLink(reader, writer, opening)
    if opening + await reader.readexactly(len(WORLD_LINE) - 2) != WORLD_LINE:
        raise ProtocolError("unknown world")
    return ModernLink(reader, writer)
