"""Logs players in and carries out their requests."""
import asyncio
import hashlib
import secrets

import keys
import things
import village
import wire
from view import View
from wire import ProtocolError, text
from world import PLAYER, Creature, World

KEY_STEPS = {0x65: 0, 0x66: 1, 0x67: 2, 0x68: 3, 0x6A: 4, 0x6B: 5, 0x6C: 6, 0x6D: 7}
PATH_STEPS = {3: 0, 1: 1, 7: 2, 5: 3, 2: 4, 8: 5, 6: 6, 4: 7}
LOGIN, LOGOUT, PING, WALK_PATH, STOP, TALK, MODES = 0x0A, 0x14, 0x1D, 0x64, 0x69, 0x96, 0xA0
PLAYER_SPEED = 500  # 0.3 seconds a step on grass


class Session:
    def __init__(self, link, world, name, speed):
        self.link, self.world, self.steps = link, world, asyncio.Queue()
        self.player = Creature(PLAYER, name, things.VILLAGER, world.free_place_near(village.START), speed=speed,
                               colours=(78, 69, 58, 114), light=3)
        self.view = View(link, world, self.player)

    async def play(self):
        self.world.join(self.view)
        self.view.show_notice('Welcome to the village. Say "night", "dusk" or "day" to change the hour.')
        walking = asyncio.create_task(self.walk())
        try:
            while self.handle(await self.link.receive()):
                pass
        finally:
            walking.cancel()
            self.world.leave(self.view)

    def handle(self, request):
        """False once the player logs out."""
        opcode = request.number("B")
        if opcode in KEY_STEPS:
            self.plan([KEY_STEPS[opcode]])
        elif opcode == WALK_PATH:
            self.plan([PATH_STEPS[code] for code in request.take(request.number("B")) if code in PATH_STEPS])
        elif opcode == STOP:
            self.plan([])
            print(f"{self.player.name} stops", flush=True)
        elif opcode == TALK:
            request.number("B")  # every mode is heard as plain speech
            self.world.say(self.player, request.text())
        elif opcode == PING:
            self.link.send(b"\x1e")
        elif opcode == MODES:
            request.take(3)  # nobody fights here
        elif opcode != LOGOUT:
            raise ProtocolError(f"unknown request {opcode:#04x}")
        if request.rest:
            raise ProtocolError(f"request {opcode:#04x} is too long")
        return opcode != LOGOUT

    def plan(self, directions):
        while not self.steps.empty():
            self.steps.get_nowait()
        for direction in directions:
            self.steps.put_nowait(direction)

    async def walk(self):
        while True:
            seconds = self.world.step(self.player, await self.steps.get())
            if seconds is None:
                self.plan([])
                self.view.show_refused_step()
                print(f"{self.player.name} is blocked", flush=True)
            else:
                await asyncio.sleep(seconds)


class Server:
    def __init__(self, key, speed):
        self.key, self.world, self.speed = key, World(), speed
        self.salt, self.passwords = secrets.token_bytes(16), {}

    async def read_login(self, link):
        """Switches the link to encryption, and gives the name and the password."""
        challenge = b""
        if link.version == wire.MODERN_VERSION:
            challenge = secrets.token_bytes(5)
            link.send(b"\x1f" + challenge)

        packet = await link.receive()
        opcode, _system, version = packet.unpack("BHH")
        if (opcode, version) != (LOGIN, link.version):
            raise ProtocolError(f"only the versions {wire.LEGACY_VERSION} and {wire.MODERN_VERSION} are spoken here")
        if challenge:
            _version_text, _asset_hash = packet.text(), packet.text()

        block = wire.Reader(self.key.decrypt(packet.take(keys.BLOCK_SIZE)))
        zero, *cipher_key, _unused = block.unpack("B4IB")
        if zero != 0:
            raise ProtocolError("the client has another server's key")
        _account, name, password = block.text(), block.text(), block.text()
        if block.take(len(challenge)) != challenge:
            raise ProtocolError("wrong answer to the challenge")
        link.cipher = wire.Xtea(cipher_key)
        return name, password

    def refusal(self, name, password):
        """The first login under a name sets its password, for as long as the server runs."""
        if not name.strip() or not name.isprintable() or not password:
            return "Enter a name and a password."
        digest = hashlib.pbkdf2_hmac("sha256", password.encode(), self.salt, 10_000)
        if not secrets.compare_digest(self.passwords.setdefault(name, digest), digest):
            return "That is not the password that this name was first used with."
        if any(creature.name == name for creature in self.world.creatures):
            return f"{name} is in the village already."
        return None

    async def on_connection(self, reader, writer):
        try:
            link = await wire.accept(reader, writer)
            name, password = await self.read_login(link)
            if reason := self.refusal(name, password):
                link.send(b"\x14" + text(reason))
                print("Refused a login:", reason, flush=True)
                await link.receive()
            else:
                await Session(link, self.world, name, self.speed).play()
        except ProtocolError as error:
            print("Dropped a client:", error, flush=True)
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        finally:
            writer.close()


async def serve(port, key, speed):
    server = Server(key, speed)
    async with await asyncio.start_server(server.on_connection, "127.0.0.1", port) as listener:
        print("Listening on port", listener.sockets[0].getsockname()[1], flush=True)
        await server.world.run()
