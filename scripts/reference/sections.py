"""The sections of the script reference. Each joins what the engine says (the bindings and the tables of the sources)
with the notes, and records a fault for every note that names something the engine no longer has."""
import re

import cpp_source

INTRO = """\
# Script reference

Every table, class and function that the engine gives to scripts, every event that it calls on them, the numbers of
the enumerations that they pass, and the keys of the widget styles. `scripts/script-reference` generates this page
from the engine's bindings and sources; [scripting.md](scripting.md) explains how modules are written.

`Table.name` is called with a dot and `Class:name` on an object. `{T}` is a list, `{K: V}` a map, `{A, B}` a list of
fixed length, and `T?` may be nil. `i32`, `u8` and the like are numbers of that many bits, signed (`i`) or not (`u`);
a name such as `Direction` or `MessageMode` is an [enumeration](#enumerations), passed as a number. `(...)` marks a
function that reads its arguments itself; its line says what they are.

Beyond the tables and classes: [Events](#events), [Records](#records) (the tables of named fields that events
pass), [Enumerations](#enumerations), [Style keys](#style-keys) and [CSS properties](#css-properties).
"""


def anchor(heading):
    """The anchor that a Markdown renderer gives a heading."""
    return re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")


class Source:
    """What the sections are made of, and the faults found so far."""

    def __init__(self, bases, functions, notes):
        self.bases, self.functions, self.notes = bases, functions, notes
        self.enumerations = cpp_source.enumerations()
        self.faults = []

    def note(self, kind, name):
        return self.notes.get((kind, name))

    def fault(self, section, key, text):
        line = section.item_lines.get(key, section.line) if key else section.line
        self.faults.append(f"scripts/reference/notes.md:{line}: {text}")

    def method(self, cls, name):
        """The bound function of a class or of one of its bases."""
        while cls:
            if name in self.functions.get(cls, {}):
                return self.functions[cls][name]
            cls = self.bases.get(cls)
        return None


def head():
    return INTRO


def broken_links(page):
    """The links within the page whose heading does not exist, as a note may name one that it should not."""
    anchors = {anchor(heading) for heading in re.findall(r"^#+ (.+)$", page, re.M)}
    return [f"docs/script-reference.md links to #{target}, which is no heading"
            for target in sorted(set(re.findall(r"\]\(#([^)]+)\)", page))) if target not in anchors]


def item(code, text):
    return f"- `{code}`" + (f": {text}" if text else "") + "\n"


def tables(source):
    names = sorted(source.bases, key=lambda name: (name != "_G", not name.startswith("g_"), name.lower()))
    for (kind, name), section in source.notes.items():
        if kind == "table" and name not in source.bases:
            source.fault(section, None, f"{name} is no table or class of the bindings")
    page = ""
    for table in names:
        section = source.note("table", table)
        page += f"\n## {'Global functions' if table == '_G' else table}\n\n"
        if source.bases[table]:
            page += f"Derives from [{source.bases[table]}](#{source.bases[table].lower()}).\n\n"
        if section and section.paragraph:
            page += section.paragraph + "\n\n"
        lines = section.items if section else {}
        for key in lines:
            if key not in source.functions[table]:
                source.fault(section, key, f"{table} has no function {key}")
        for name, function in sorted(source.functions[table].items()):
            page += item(function.signature, lines.get(name))
    return page


# Every class of widget or layout is something that a module writer reaches first, a new one included.
ROOTS = ("UIWidget", "UILayout")


def required_tables(bases, named):
    """The tables and classes whose every function must have a line: those named, and every class that derives from a
    widget or a layout."""
    def derives(table):
        while table and table not in ROOTS:
            table = bases.get(table)
        return bool(table)

    return set(named) | {table for table in bases if derives(table)}


def missing_notes(source, required):
    """Faults for the tables and classes without a paragraph, and for the functions of the required ones without a
    line."""
    faults = []
    for table in source.bases:
        section = source.note("table", table)
        if table != "_G" and not (section and section.paragraph):
            faults.append(f"scripts/reference/notes.md: {table} has no paragraph")
        if table in required:
            for name in sorted(source.functions[table]):
                if not (section and name in section.items):
                    faults.append(f"scripts/reference/notes.md: {table}.{name} has no line")
    return faults


EVENTS = """\
## Events

The engine tells scripts of what happens by calling a field that they set. The events of a global table, such as
`g_game.onTalk`, are fields of that table (`function g_game.onTalk(name, level, mode, text) ... end`); an object's,
such as a widget's `onClick`, are fields of the object, or of its class table for every object of the class, and the
object comes first, before the arguments listed here (`function button.onClick(self, position) ... end`). A widget's
style sets them too, with `@onClick: ...`. A field that nobody set costs nothing. The engine finds an object's field
as Lua does: the object's own first, then its class's, then those of the classes above, so that the first one found
hides the others.

A field may hold one function or a list of them. The engine calls the functions of a list in turn with the same
arguments until one returns a true value, and that ends the event, so that several modules can hear one event and
the first to claim it wins; the example's `common` module gives `connect(target, {onTalk = f})` for adding to such a
list, and on a class that only inherits the field, such as `Monster` with `Creature`'s `onPositionChange`, it gives
the class a list of its own: the inherited handlers and then the new one, while the class above keeps its list.
What a handler returns is ignored unless its line says what a returned value does. A handler that raises is logged
twice, under "Lua exception" with its traceback and under "Protected lua call failed", and the error ends the event:
the handlers after it in a list are not called, and the engine goes on as if nothing had claimed the event (a press
goes on to the widgets beneath, an `onClose` lets the client end).
"""


# A note lists the keys of a table that an event passes as "the fields `a`, `b` and `c`".
NAMED_FIELDS = re.compile(r"\bfields? ((?:`\w+`(?:,? and |, )?)+)")


def check_fields(source, section, name, text, files):
    """Faults for the keys that a note names but that no source firing the event sets: a table that the code builds as
    it reads a message names its keys only as literals there."""
    named = [key for group in NAMED_FIELDS.findall(text) for key in re.findall(r"`(\w+)`", group)]
    literals = set().union(*(cpp_source.string_literals(file) for file in files)) if named else set()
    for key in named:
        if key not in literals:
            source.fault(section, name, f"the note of {name} names a field {key} that {', '.join(sorted(files))} "
                         "does not set")


def events(source):
    scanned = cpp_source.event_names()
    noted = {}
    page = EVENTS
    for (kind, group), section in source.notes.items():
        if kind != "events":
            continue
        page += f"\n### Events of {group}\n\n"
        if section.paragraph:
            page += section.paragraph + "\n\n"
        for name, text in section.items.items():
            noted.setdefault(name, group)
            if name not in scanned:
                source.fault(section, name, f"the engine calls no event {name}")
            else:
                check_fields(source, section, name, text, scanned[name])
            owner = group.split(",")[0]
            joint = "." if owner.startswith(("g_", "EnterGame", "widget classes")) else ":"
            stands_alone = owner == "widget classes" or name.startswith("@")  # a descriptor's key is written as is
            page += item(name if stands_alone else f"{owner}{joint}{name}", text)
    for name in sorted(set(scanned) - set(noted)):
        source.faults.append(f"scripts/reference/notes.md: the event {name} ({', '.join(sorted(scanned[name]))}) has no note")
    return page


RECORDS = """\
## Records

Some values reach scripts as plain tables of named fields: an event's argument, or what a function gives. Each is
built by the engine from one of its own types, and these are the fields that it sets, in the order in which it sets
them. A field marked *(sometimes)* is set only under a condition that its line or the paragraph gives. A function
whose signature names one of them, such as `Item:getMarketData() -> MarketData`, gives such a table.
"""


def records(source):
    found = cpp_source.records()
    for (kind, name), section in source.notes.items():
        if kind == "record" and name not in found:
            source.fault(section, None, f"the engine builds no table from a type {name}")
    page = RECORDS
    for name in sorted(found, key=str.lower):
        record, section = found[name], source.note("record", name)
        meanings = section.items if section else {}
        for key in meanings:
            if key not in record.fields:
                source.fault(section, key, f"the {name} table has no field {key}")
        page += f"\n### {name} record\n\n"
        if section and section.paragraph:
            page += section.paragraph + "\n\n"
        for key in record.fields:
            meaning = " ".join(filter(None, ["*(sometimes)*" * (key in record.conditional), meanings.get(key)]))
            page += item(key, meaning)
    return page


ENUMERATIONS = """\
## Enumerations

Scripts pass and receive these as plain numbers; the names are the engine's own, and a script that wants names
defines them itself (the example's `Direction` and `Key` tables do). Flags, whose numbers are powers of two, are
added together where a function takes several at once.
"""


def enumerations(source):
    wanted = set()
    for functions in source.functions.values():
        for function in functions.values():
            for script_type in (function.parameters or []) + [function.result or ""]:
                wanted.update(word for word in re.findall(r"\w+", script_type) if word in source.enumerations)
    for (kind, name), section in source.notes.items():
        if kind == "enum":
            if name in source.enumerations:
                wanted.add(name)
            else:
                source.fault(section, None, f"there is no enumeration {name}")
    page = ENUMERATIONS
    for name in sorted(wanted, key=str.lower):
        enumeration, section = source.enumerations[name], source.note("enum", name)
        if enumeration.others:  # a script type names an enumeration without its namespace
            headers = " and in ".join([enumeration.header] + enumeration.others)
            source.faults.append(f"{name} is defined in {headers}: the script reference cannot tell which of them "
                                 "scripts pass")
        page += f"\n### {name}\n\n"
        for text in (enumeration.comment, section.paragraph if section else ""):
            if text:
                page += text + "\n\n"
        meanings = section.items if section else {}
        known = {value.name for value in enumeration.values}
        for key in meanings:
            if key not in known:
                source.fault(section, key, f"{name} has no value {key}")
        if enumeration.values:  # one that the code leaves empty takes any number; its paragraph says so
            page += "| Number | Name | Meaning |\n|---|---|---|\n"
        for value in enumeration.values:
            page += f"| {value.number} | `{value.name}` | {meanings.get(value.name) or value.comment} |\n"
    return page


STYLE_KEYS = """\
## Style keys

A style (in a `.qvui` file, or given to a widget with `setStyle` or `mergeStyle`) is a list of `key: value` lines.
These are the keys that the engine reads. Any other key is passed over without a word, and so is a word that a key
does not know, unless its line says that it raises. A value that does not convert stops the style there: the keys
before it stay applied, the ones after it are not read, and the log shows "failed to apply style to widget" with the
key's file and "failed to cast node value 'x' to type '...'", where `class TSize<int>` is a `Size`,
`class TPoint<int>` a `Point`, `class TRect<int>` a `Rect` and `class Color` a `Color`.

Value forms: `boolean` is `true` or `false`; a number is written in digits; a length is a number of pixels, which may
end in `px` (`em` is taken as pixels too), and a text without digits reads as 0; a `Color` is `#rgb`, `#rgba`,
`#rrggbb`, `#rrggbbaa`, `rgb(...)`, `rgba(...)`, `hsl(...)`, `hsla(...)` or a name such as `red`; a `Size` is
`width height`, a `Point` `x y` and a `Rect` `x y width height`; a `string` is the rest of the line. Where the value
column lists words, those are the words that the key knows. Each line ends in an example.

Three kinds of key are read before all others. `@onClick: ...` sets a handler: its value is the body of a function
that receives `self` (or a whole `function(self, ...) ... end`). `&name: value` sets the field `name` of the widget's
script object to the value of a Lua expression (a value beginning with `#` stays a text, for colours).
`!key: expression` evaluates a Lua expression and uses its text as the value of `key`. A block `$hover:` holds keys
that apply only while the widget is in that [state](#widgetstate); `$!disabled:` while it is not, and
`$hover on:` while it is in both.
"""

TYPE_FORMS = {"i8": "number", "u8": "number", "i16": "number", "u16": "number", "i32": "number", "u32": "number",
              "i64": "number", "u64": "number"}


class KeyForms:
    """The value form of a style key, read from the C++ that handles it."""

    def __init__(self, source):
        self.source = source
        self.keywords = cpp_source.keyword_tables()
        self.parsers = cpp_source.keyword_parsers()

    def words(self, table):
        return " ".join(f"`{word}`" for word in dict.fromkeys(self.keywords.get(table, []))) or None

    def __call__(self, target, handler):
        if match := re.fullmatch(r"setter<&(\w+)::(\w+)>", handler):
            function = self.source.method(match.group(1), match.group(2))
            if function and function.parameters:
                return TYPE_FORMS.get(function.parameters[0], function.parameters[0])
            return cpp_source.declared_parameter(match.group(2))
        if re.fullmatch(r"pixels<.*>", handler):
            return "length"
        if match := re.fullmatch(r"(?:keyword|wrapOption)<.*, (\w+)>", handler):
            return self.words(match.group(1))
        if match := re.fullmatch(r"translated<&(\w+)::(\w+), normalisedWord>", handler):
            return self.words(cpp_source.method_keywords(match.group(1), match.group(2)) or "")
        if match := re.fullmatch(r"translated<.*, (\w+)>", handler):
            return self.words(self.parsers.get(match.group(1), ""))
        if re.search(r"key\.value<(int|uint\w*|float)>\(\)", handler):
            return "number"
        if re.search(r"key\.value<bool>\(\)", handler):
            return "boolean"
        return None


def style_keys(source):
    tables = cpp_source.style_key_tables()
    forms = KeyForms(source)
    page = STYLE_KEYS
    targets = ["UIWidget"] + sorted(set(tables) - {"UIWidget"}, key=str.lower)
    for (kind, name), section in source.notes.items():
        if kind == "style" and name not in tables:
            source.fault(section, None, f"no style key table is for {name}")
    for target in targets:
        section = source.note("style", target)
        meanings = section.items if section else {}
        rows = {row.key: row for row in tables[target]}
        gone = {key for key in meanings if key not in rows and not cpp_source.style_key_read_elsewhere(key)}
        for key in gone:
            source.fault(section, key, f"the styles of {target} have no key {key}")
        heading = "Keys of every widget" if target == "UIWidget" else f"Keys of {target}"
        page += f"\n### {heading}\n\n"
        if section and section.paragraph:
            page += section.paragraph + "\n\n"
        page += "| Key | Value | What it does |\n|---|---|---|\n"
        for key in list(rows) + [key for key in meanings if key not in rows]:
            form = forms(target, rows[key].handler) if key in rows else None
            meaning = meanings.get(key, "")
            if key not in meanings:
                missing = f"the style key {key} of {target} has no line"
                if section:
                    source.fault(section, None, missing)
                else:
                    source.faults.append(f"scripts/reference/notes.md: {missing}")
            if meaning.startswith("("):  # the note says more of the form than the code's types: "(form) meaning"
                form, _, meaning = meaning[1:].partition(") ")
            if key in meanings and key not in gone and f"`{key}:" not in meaning:
                if sample := example_of(form):
                    meaning += f" `{key}: {sample}`"
                else:
                    source.fault(section, key, f"the style key {key} of {target} has no example")
            page += f"| `{key}` | {form or ''} | {meaning} |\n"
    return page


# A value of each form that has one obvious shape; a key of any other form gives its example in its note.
SAMPLES = {"boolean": "true", "number": "2", "length": "100", "length or `auto`": "10", "Color": "#c8c8c8",
           "Size": "32 32", "Point": "4 4", "Rect": "0 0 32 32"}


def example_of(form):
    """A value for a key of the form: a sample of a plain form, or the first word of a list of the words it knows."""
    if form in SAMPLES:
        return SAMPLES[form]
    if form and (word := re.match(r"`([^`]+)`", form)):
        return word.group(1)
    return None


CSS = """\
## CSS properties

An HTML page (`g_html.load`) is styled with CSS, and each declaration that reaches an element becomes a
[style key](#style-keys) of the element's widget, with the same name and value: every key of that list is a CSS
property, and an unknown property is passed over without a word. The properties below are the ones that belong to
the HTML layout; the table gives each its initial value, the value an element has when no rule sets it.
"""


# The widget key table that holds the properties of the HTML layout: each of its rows must have a line.
LAYOUT_TABLE = "cssKeys"


def css_properties(source):
    section = source.note("css", "")
    rows = cpp_source.style_key_tables()["UIWidget"]
    widget_keys = {row.key for row in rows}
    inherited = cpp_source.string_array("src/framework/html/css/cascade.cpp", "inheritedProperties")
    page = CSS
    if section is None:
        source.faults.append("scripts/reference/notes.md: there is no css section")
        return page
    if section.paragraph:
        page += "\n" + section.paragraph + "\n"
    page += "\n| Property | Initial value | What it does |\n|---|---|---|\n"
    for key, text in section.items.items():
        if key not in widget_keys and key not in inherited:
            source.fault(section, key, f"{key} is neither a style key nor an inherited CSS property")
        initial, _, meaning = text[1:].partition(") ") if text.startswith("(") else ("", "", text)
        page += f"| `{key}` | {initial} | {meaning} |\n"
    for row in rows:
        if row.table == LAYOUT_TABLE and row.key not in section.items:
            source.fault(section, None, f"the CSS property {row.key} has no line")
            page += f"| `{row.key}` |  |  |\n"
    page += "\nAn element passes these properties down to the elements inside it, unless they set their own: "
    page += ", ".join(f"`{name}`" for name in inherited) + ".\n"
    aliases = cpp_source.keyword_pairs("src/framework/ui/style/keywords.cpp", "imageAttributes")
    page += "\nThe attributes of an `img` element become keys of its image: "
    page += ", ".join(f"`{attribute}` is `{key}`" for attribute, key in aliases) + ".\n"
    return page
