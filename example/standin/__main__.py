"""Makes the example's assets, and plays its server. It shares no code with the client and is no game server."""
import argparse
import asyncio
import shutil
from pathlib import Path

import art
import asset_files
import keys
from server import serve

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
    # The port belongs to serve, and the README writes it after that word.
    parser = argparse.ArgumentParser(description=__doc__, usage="%(prog)s [-h] {prepare,serve} [--port PORT]",
                                     epilog=PLAYS)
    parser.add_argument("action", choices=["prepare", "serve"])
    parser.add_argument("--port", type=int, default=7272, help="0 picks a free one")
    arguments = parser.parse_args()
    if arguments.action == "prepare":
        prepare()
        return
    try:
        asyncio.run(serve(arguments.port, keys.PrivateKey.load(GENERATED)))
    except OSError as error:
        parser.exit(1, f"The example's server cannot start: {error}\n")
    except KeyboardInterrupt:
        pass


main()
