"""Reads the tables of the engine's sources that the script reference lists: the enumerations in the headers, the
style-key and keyword tables of the widget styles, the CSS properties that the HTML layer passes on, and the names of
the events that the engine calls on scripts. Each reader fails loudly when a table it expects is gone, so that the
page cannot quietly lose a section."""
import re
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
SOURCES = ROOT / "src"


def strip_comments(text):
    return re.sub(r"//[^\n]*", "", text)


def sources(pattern):
    return sorted(SOURCES.rglob(pattern))


@dataclass
class Enumerator:
    name: str
    number: int
    comment: str


@dataclass
class Enumeration:
    name: str
    header: str
    comment: str
    values: list = field(default_factory=list)
    others: list = field(default_factory=list)  # the other headers that define an enumeration of this name


ENUM = re.compile(r"((?:[ \t]*///[^\n]*\n)*)[ \t]*enum\s+(?:class\s+)?(\w+)\s*(?::\s*[\w:]+\s*)?\{(.*?)\};", re.S)


def evaluate(expression, known):
    """The number of an enumerator's initialiser: a literal, a shift, an or of earlier names, or a negative number."""
    text = expression.strip()
    for name, number in sorted(known.items(), key=lambda item: -len(item[0])):
        text = re.sub(rf"\b{name}\b", str(number), text)
    text = re.sub(r"\b(0x[0-9a-fA-F]+|\d+)[uUlL]*\b", r"\1", text)
    if not re.fullmatch(r"[\d\sxa-fA-F<>|()+\-~]*", text):
        raise ValueError(f"cannot evaluate enumerator value {expression!r}")
    return eval(text)  # only digits and operators are left


def comment_text(lines):
    return " ".join(line.strip().lstrip("/").removeprefix("<").strip() for line in lines if line.strip())


def read_enumerations(text, header):
    """The enumerations that a header's text defines."""
    found = []
    for match in ENUM.finditer(text):
        comment, name, body = match.groups()
        enumeration = Enumeration(name, header, comment_text(comment.splitlines()))
        known, number, pending = {}, -1, []
        for line in body.splitlines():
            stripped = line.strip()
            if stripped.startswith("///"):
                pending.append(stripped)
                continue
            code, _, trailing = stripped.partition("//")
            for item in filter(None, (piece.strip() for piece in code.split(","))):
                enumerator, _, initialiser = item.partition("=")
                number = evaluate(initialiser, known) if initialiser else number + 1
                known[enumerator.strip()] = number
                words = pending + ([trailing] if trailing.startswith("/<") else [])
                enumeration.values.append(Enumerator(enumerator.strip(), number, comment_text(words)))
                pending = []
        found.append(enumeration)
    return found


def enumerations():
    """Every enumeration of the headers by its name, with the number and comment of each value."""
    found = {}
    for header in sources("*.h"):
        for enumeration in read_enumerations(header.read_text(), str(header.relative_to(ROOT))):
            found.setdefault(enumeration.name, enumeration)
            if found[enumeration.name] is not enumeration:
                found[enumeration.name].others.append(enumeration.header)
    return found


@dataclass
class StyleKeyRow:
    key: str
    handler: str
    table: str = ""  # the name of the C++ array that holds the row


TABLE = re.compile(r"constexpr\s+(?:StyleKey<(\w+)>|(WidgetKey))\s+(\w+)\[\]\s*=\s*\{(.*?)\n?\};", re.S)
ROW = re.compile(r"\{\s*\"([^\"]+)\"\s*,\s*(.*?)\}\s*,?\s*(?=\{\s*\"|$)", re.S)


def read_style_key_tables(text, where):
    """The style key tables of a source's text, by the class that they are for."""
    tables = {}
    for match in TABLE.finditer(strip_comments(text)):
        target = match.group(1) or "UIWidget"
        rows = [StyleKeyRow(key, " ".join(handler.split()), match.group(3))
                for key, handler in ROW.findall(match.group(4).strip())]
        if not rows:
            raise ValueError(f"{where}: style key table {match.group(3)} has no rows that can be read")
        tables.setdefault(target, []).extend(rows)
    return tables


def style_key_tables():
    """Each class's style keys in the order of its tables, with the C++ text of the row's handler."""
    tables = {}
    for source in sources("*.cpp"):
        for target, rows in read_style_key_tables(source.read_text(), source).items():
            tables.setdefault(target, []).extend(rows)
    return tables


KEYWORDS = re.compile(r"constexpr\s+Keyword<[^>]*>\s+(\w+)\[\]\s*=\s*\{(.*?)\};", re.S)


def keyword_tables():
    """The words of every keyword table, by the table's name."""
    tables = {}
    for source in sources("*.cpp"):
        for name, body in KEYWORDS.findall(strip_comments(source.read_text())):
            tables[name] = re.findall(r"\{\s*\"([^\"]*)\"", body)
    return tables


def table_body(relative, name):
    """The text between the braces of the constant array `name` of one source file."""
    text = strip_comments((ROOT / relative).read_text())
    match = re.search(rf"\b{name}\[\]\s*=\s*\{{(.*?)\}};", text, re.S)
    if not match:
        raise ValueError(f"{relative} has no table {name}")
    return match.group(1)


def string_array(relative, name):
    """The strings of a constant array of string views in one source file."""
    return re.findall(r"\"([^\"]*)\"", table_body(relative, name))


CALL = re.compile(r"\b(callLuaField|callGlobalField|fireGameEvent)\s*(?:<[^>]*>)?\s*\(\s*\"(\w+)\"(?:\s*,\s*\"(\w+)\")?")
HANDLER = re.compile(r"\"(on[A-Z]\w*)\"")


def read_event_names(text):
    """The event names that a source's text calls on scripts."""
    text = strip_comments(text)
    found = HANDLER.findall(text)
    for call, first, second in CALL.findall(text):
        if call != "callGlobalField" or second:  # a global call names its table first
            found.append(second if call == "callGlobalField" else first)
    return found


HOOK = re.compile(r"\breadHook\(\s*\w+\s*,\s*\"(@\w+)\"")
DESCRIPTOR = "src/framework/script/module_descriptor.cpp"


def read_module_hooks(text):
    """The keys of a module descriptor whose values a module runs as script chunks, such as "@onLoad"."""
    found = HOOK.findall(strip_comments(text))
    if not found:
        raise ValueError(f"{DESCRIPTOR} reads no module hook")
    return found


def event_names():
    """The names of the events that the engine calls on scripts, each with the files that name it: every literal that
    a call of a script field takes as the field's name, and every literal "onSomething", which covers the names that
    reach such a call through a variable; and the hooks of a module's descriptor, which are a module's events."""
    names = {}
    for source in sources("*.cpp") + sources("*.h"):
        if source.parent == SOURCES / "framework/script":
            continue  # the calling machinery itself
        for name in read_event_names(source.read_text()):
            names.setdefault(name, set()).add(str(source.relative_to(ROOT)))
    for name in read_module_hooks((ROOT / DESCRIPTOR).read_text()):
        names.setdefault(name, set()).add(DESCRIPTOR)
    return names


PARSER = re.compile(r"\b(\w+)\(std::string_view \w+\)\s*\{[^{}]*?findKeyword\((\w+)", re.S)


def keyword_parsers():
    """The keyword table that each parse function of the style keywords looks words up in."""
    return dict(PARSER.findall(strip_comments((ROOT / "src/framework/ui/style/keywords.cpp").read_text())))


def keyword_pairs(relative, name):
    """The rows of a keyword table whose values are strings."""
    return re.findall(r"\{\s*\"([^\"]*)\"\s*,\s*\"([^\"]*)\"\s*\}", table_body(relative, name))


def style_key_read_elsewhere(key):
    """True when a style reader outside the key tables names the key, or the prefix before its dot."""
    prefix = key.partition(".")[0] + "." if "." in key else None
    for source in sources("*.cpp"):
        if "ui" not in source.relative_to(SOURCES).parts:
            continue
        text = source.read_text()
        if f'"{key}"' in text or (prefix and f'"{prefix}"' in text):
            return True
    return False


NATIVE_FORMS = {"bool": "boolean", "int": "number", "float": "number", "double": "number", "uint8_t": "number",
                "uint16_t": "number", "uint32_t": "number", "int32_t": "number", "std::string_view": "string",
                "std::string": "string", "Color": "Color", "Size": "Size", "Point": "Point", "Rect": "Rect"}


def declared_parameter(method):
    """The value form of the one parameter of a method that scripts cannot call, from its declaration."""
    for header in sources("*.h"):
        match = re.search(rf"\b{method}\(\s*(?:const\s+)?([\w:]+)[&\s]", header.read_text())
        if match:
            return NATIVE_FORMS.get(match.group(1))
    return None


def method_keywords(cls, method):
    """The keyword table that a method taking a text looks the text up in, when there is one."""
    for source in sources("*.cpp"):
        text = strip_comments(source.read_text())
        match = re.search(rf"\b{cls}::{method}\(std::string_view \w+\)\s*\{{[^}}]*?findKeyword\((\w+)", text, re.S)
        if match:
            return match.group(1)
    return None


# A type becomes a script table through a `describe(LuaRecord&, const T&)` or a `LuaValue<T>::push` that builds a
# LuaRecord: its keys are the literals of the `.field("key", ...)` calls, in the order in which they are set, and those
# of a helper of the same file that it hands the table to.
RECORD = re.compile(r"^(?:void\s+describe\(LuaRecord&\s*\w+,\s*const\s+(\w+)&\s*\w+\)|"
                    r"void\s+LuaValue<(\w+)>::push\(const\s+\w+&\s*\w+\))\s*\{\n(.*?)^\}", re.S | re.M)
HELPER = re.compile(r"^void\s+(\w+)\(LuaRecord&\s*(\w+),[^)]*\)\s*\{\n(.*?)^\}", re.S | re.M)
FIELD = re.compile(r"\.field\(\s*\"(\w+)\"")


@dataclass
class Record:
    name: str
    source: str
    fields: list = field(default_factory=list)
    conditional: set = field(default_factory=set)  # the keys that a condition of the code guards


def read_records(text, where):
    """The script tables that a source's text builds, by the name of the C++ type."""
    text = strip_comments(text)
    helpers = {name: (table, body) for name, table, body in HELPER.findall(text) if name != "describe"}
    found = {}
    for match in RECORD.finditer(text):
        name, body = match.group(1) or match.group(2), match.group(3)
        for helper, (table, helper_body) in helpers.items():
            body = re.sub(rf"\b{helper}\(\s*{table}\s*,[^;]*;", lambda _: helper_body, body)
        if ".field(" not in body:
            continue  # a push that hands the value on to another conversion builds no table of its own
        record = found.setdefault(name, Record(name, where))
        record.fields += [key for key in dict.fromkeys(FIELD.findall(body)) if key not in record.fields]
        for guarded in re.findall(r"\bif\s*\(.*?\)\s*(\{.*?\}|\w+\.field[^;]*;)", body, re.S):
            record.conditional.update(FIELD.findall(guarded))
    return found


def records():
    """Every script table that the sources build from a C++ type, by the type's name."""
    found = {}
    for source in sources("*.cpp"):
        for name, record in read_records(source.read_text(), str(source.relative_to(ROOT))).items():
            found.setdefault(name, record)
    return found


def string_literals(relative):
    """The string literals of one source file, outside its comments."""
    return set(re.findall(r"\"([^\"\\]*)\"", strip_comments((ROOT / relative).read_text())))
