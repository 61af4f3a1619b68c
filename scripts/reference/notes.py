"""Reads the hand-written half of the script reference: a file of sections headed "# NAME" (a table or class), or
"# events GROUP", "# record TYPE", "# enum NAME", "# style CLASS" and "# css". A section holds a paragraph, then
items of the form "- key: text", whose text may go on in lines indented by two blanks."""
import re
from dataclasses import dataclass, field


@dataclass
class Section:
    kind: str
    name: str
    line: int
    paragraph: str = ""
    items: dict = field(default_factory=dict)
    item_lines: dict = field(default_factory=dict)


KINDS = {"events", "record", "enum", "style", "css"}


def read_notes(path):
    """The sections by (kind, name); a table or class has the kind "table". Raises on a malformed line."""
    sections, current, key, gap = {}, None, None, False
    for number, line in enumerate(path.read_text().splitlines(), 1):
        where = f"{path.name}:{number}"
        if line.startswith("# "):
            words = line[2:].split()
            kind, name = (words[0], " ".join(words[1:])) if words[0] in KINDS else ("table", " ".join(words))
            if (kind, name) in sections:
                raise ValueError(f"{where}: section {line!r} appears twice")
            current = sections[(kind, name)] = Section(kind, name, number)
            key = None
            continue
        elif current is None:
            if line.strip():
                raise ValueError(f"{where}: text before the first section")
        elif match := re.match(r"- (\S+?): (.*)", line):
            key = match.group(1)
            if key in current.items:
                raise ValueError(f"{where}: {current.name} has two notes for {key}")
            current.items[key] = match.group(2).strip()
            current.item_lines[key] = number
        elif line.startswith("  ") and key:
            current.items[key] += " " + line.strip()
        elif line.strip() and key:
            raise ValueError(f"{where}: a note goes on only in lines indented by two blanks")
        elif line.strip():
            joint = ("\n\n" if gap else " ") if current.paragraph else ""
            current.paragraph += joint + line.strip()
        gap = not line.strip()
    return sections
