"""Makes the example's assets, and plays its server. It shares no code with the client and is no game server."""
import argparse
import asyncio
import shutil
from pathlib import Path

import art
import asset_files
import keys
from server import PLAYER_SPEED, serve

GENERATED = Path(__file__).resolve().parent.parent / "generated"
FONTS = Path("/usr/share/fonts/truetype/dejavu")
PLAYS = ("serve plays a village for whoever logs in with a name and a password: brambles that take 15 health and "
         "give it back slowly, the words night, dusk and day that set the hour, Mira, who answers what is said near "
         "her, two sheep, and stairs to the floor above. The example's README tells where each is and which events "
         "the client hears.")


def prepare():
    """Makes whatever is missing or older than the code that draws it."""
    GENERATED.mkdir(exist_ok=True)
    if not (GENERATED / keys.PUBLIC_FILE).exists():
        keys.generate(GENERATED)
    for font in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        shutil.copyfile(FONTS / font, GENERATED / font)

    stamp = GENERATED / "drawn"
    newest_source = max(source.stat().st_mtime for source in Path(__file__).parent.glob("*.py"))
    if not stamp.exists() or stamp.stat().st_mtime < newest_source:
        pictures = art.draw_all()
        asset_files.write_legacy(GENERATED / "legacy", pictures)
        asset_files.write_catalogue(GENERATED / "catalogue", pictures)
        stamp.touch()


def main():
    # The port and the speed belong to serve, and the README writes them after that word.
    parser = argparse.ArgumentParser(description=__doc__,
                                     usage="%(prog)s [-h] {prepare,serve} [--port PORT] [--speed SPEED]", epilog=PLAYS)
    parser.add_argument("action", choices=["prepare", "serve"])
    parser.add_argument("--port", type=int, default=7272, help="0 picks a free one")
    parser.add_argument("--speed", type=int, default=PLAYER_SPEED,
                        help=f"the players' speed, from 1 to 65535 ({PLAYER_SPEED} unless given): a straight step "
                             "lasts the ground's speed, 150 on grass, divided by it, in seconds")
    arguments = parser.parse_args()
    # The client reads the speed as 16 bits, and a step at speed 0 would never end.
    if not 1 <= arguments.speed <= 0xFFFF:
        parser.error(f"the speed must be from 1 to 65535, not {arguments.speed}")
    if arguments.action == "prepare":
        prepare()
        return
    try:
        asyncio.run(serve(arguments.port, keys.PrivateKey.load(GENERATED), arguments.speed))
    except OSError as error:
        parser.exit(1, f"The example's server cannot start: {error}\n")
    except KeyboardInterrupt:
        pass


main()
