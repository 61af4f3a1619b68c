"""Tests of the readers behind scripts/script-reference: python3 -m unittest discover -s scripts/reference"""
import tempfile
import textwrap
import unittest
from pathlib import Path
from unittest import mock

import cpp_source
import sections
from notes import read_notes


class EnumerationReading(unittest.TestCase):
    HEADER = textwrap.dedent("""\
        /// The kinds of a thing.
        /// Scripts see them as numbers.
        enum class Kind : uint8_t {
            First,
            /// The one after the first.
            Second,
            Tenth = 10,
            Eleventh,
            Shifted = 1 << 5, ///< Thirty-two.
            Both = Tenth | Shifted,
            Hex = 0x40u,
            Negative = -1,
        };
        // clang-format off
        enum Bare : int { One = 1, Two, Three };
        // clang-format on
        enum class Empty : uint8_t {};
        """)

    def setUp(self):
        self.enumerations = {e.name: e for e in cpp_source.read_enumerations(self.HEADER, "kind.h")}

    def test_numbers_follow_the_initialisers_and_count_on_from_them(self):
        numbers = {value.name: value.number for value in self.enumerations["Kind"].values}
        self.assertEqual(numbers, {"First": 0, "Second": 1, "Tenth": 10, "Eleventh": 11, "Shifted": 32, "Both": 42,
                                   "Hex": 64, "Negative": -1})
        self.assertEqual([value.number for value in self.enumerations["Bare"].values], [1, 2, 3])
        self.assertEqual(self.enumerations["Empty"].values, [])

    def test_comments_before_and_after_a_value_become_its_meaning(self):
        comments = {value.name: value.comment for value in self.enumerations["Kind"].values}
        self.assertEqual(comments["Second"], "The one after the first.")
        self.assertEqual(comments["Shifted"], "Thirty-two.")
        self.assertEqual(comments["Tenth"], "")
        self.assertEqual(self.enumerations["Kind"].comment, "The kinds of a thing. Scripts see them as numbers.")

    def test_an_initialiser_that_is_no_number_is_refused(self):
        with self.assertRaises(ValueError):
            cpp_source.read_enumerations("enum E { A = sizeof(int) };", "e.h")


class StyleKeyReading(unittest.TestCase):
    SOURCE = textwrap.dedent("""\
        constexpr WidgetKey lookKeys[] = {
            {"color", setter<&UIWidget::setColor>},
            // {"commented", setter<&UIWidget::setGone>},
            {"visibility", [](UIWidget& widget, const QVMLNode& key) { widget.setVisible(key.value() == "visible"); }},
            {"position", keyword<&UIWidget::setPositionType, positions>},
        };
        constexpr StyleKey<UIItem> itemKeys[] = {{"item-id", setter<&UIItem::setItemId>}};
        """)

    def test_rows_keep_their_order_and_whole_handlers_even_with_braces_inside(self):
        tables = cpp_source.read_style_key_tables(self.SOURCE, "keys.cpp")
        self.assertEqual([(row.key, row.handler) for row in tables["UIWidget"]], [
            ("color", "setter<&UIWidget::setColor>"),
            ("visibility",
             '[](UIWidget& widget, const QVMLNode& key) { widget.setVisible(key.value() == "visible"); }'),
            ("position", "keyword<&UIWidget::setPositionType, positions>"),
        ])
        self.assertEqual([row.key for row in tables["UIItem"]], ["item-id"])

    def test_a_table_whose_rows_cannot_be_read_is_an_error(self):
        with self.assertRaises(ValueError):
            cpp_source.read_style_key_tables("constexpr WidgetKey keys[] = {\n    {kColor, apply},\n};", "keys.cpp")


class EventNameReading(unittest.TestCase):
    def test_names_come_from_the_calls_and_from_every_on_literal(self):
        text = textwrap.dedent("""\
            g_lua.callGlobalField("g_game", "onGameStart");
            g_lua.callGlobalField("g_game", event, mode);
            const auto* event = remove ? "onRemoveAutomapFlag" : "onAddAutomapFlag";
            callLuaField("onClose");
            const bool taken = callLuaField<bool>("onOpcode", opcode, message);
            fireGameEvent("forgeData", config);
            widget->callLuaField("__onHtmlProcessFinished", origins);
            // callLuaField("onCommentedOut");
            """)
        self.assertEqual(sorted(cpp_source.read_event_names(text)), sorted([
            "onGameStart", "onRemoveAutomapFlag", "onAddAutomapFlag", "onClose", "onOpcode", "forgeData",
            "__onHtmlProcessFinished", "onGameStart", "onClose", "onOpcode"]))


class ModuleHookReading(unittest.TestCase):
    def test_the_hooks_are_the_keys_that_the_descriptor_reads_as_chunks(self):
        text = textwrap.dedent("""\
            .name = node.requireChild("name")->value(),
            .onLoad = readHook(node, "@onLoad"),
            // .onReload = readHook(node, "@onReload"),
            .onUnload = readHook(node, "@onUnload"),
            """)
        self.assertEqual(cpp_source.read_module_hooks(text), ["@onLoad", "@onUnload"])
        with self.assertRaises(ValueError):
            cpp_source.read_module_hooks(".name = node.requireChild(\"name\")->value(),")


class RecordReading(unittest.TestCase):
    SOURCE = textwrap.dedent("""\
        namespace {
        void addFields(LuaRecord& table, const Details& details)
        {
            table.field("name", details.name).field("item", details.item);
        }
        } // namespace

        void describe(LuaRecord& table, const Worn& worn)
        {
            table.field("slot", worn.slot);
            addFields(table, worn.details);
        }

        void describe(LuaRecord& table, const Look& look)
        {
            table.field("type", look.id);
            if (hasFeature(Feature::Addons))
                table.field("addons", look.addons);
            table.field("head", look.head); // .field("gone", 0)
            if (hasFeature(Feature::Decorations)) {
                table.field("wings", look.wings).field("auras", look.aura);
            }
        }

        void LuaValue<Spot>::push(const Spot& spot)
        {
            if (spot.isValid())
                LuaRecord(3).field("x", spot.x).field("y", spot.y);
            else
                g_lua.pushNil();
        }

        void LuaValue<Alias>::push(const Alias& alias)
        {
            LuaValue<Spot>::push(alias.spot);
        }
        """)

    def test_fields_come_in_the_order_set_with_those_of_a_helper_and_the_guarded_ones_marked(self):
        records = cpp_source.read_records(self.SOURCE, "look.cpp")
        self.assertEqual(records["Worn"].fields, ["slot", "name", "item"])
        self.assertEqual(records["Look"].fields, ["type", "addons", "head", "wings", "auras"])
        self.assertEqual(records["Look"].conditional, {"addons", "wings", "auras"})
        self.assertEqual((records["Spot"].fields, records["Spot"].conditional), (["x", "y"], set()),
                         "a table that is nil when the value is not valid has no field of its own guarded")
        self.assertNotIn("Alias", records, "a push that hands the value on builds no table")

    def test_a_note_for_a_field_or_a_type_that_the_code_does_not_build_is_a_fault(self):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "notes.md"
            path.write_text("# record Look\n\n- type: Its type.\n- mount: Gone.\n\n# record Gone\n\nNo more.\n")
            source = sections.Source({}, {}, read_notes(path))
        with mock.patch.object(cpp_source, "records", return_value=cpp_source.read_records(self.SOURCE, "look.cpp")):
            page = sections.records(source)
        self.assertEqual(source.faults, ["scripts/reference/notes.md:6: the engine builds no table from a type Gone",
                                         "scripts/reference/notes.md:4: the Look table has no field mount"])
        self.assertIn("### Look record\n\n- `type`: Its type.\n- `addons`: *(sometimes)*\n- `head`\n", page)


class EventSection(unittest.TestCase):
    def events(self, notes_text, scanned):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "notes.md"
            path.write_text(textwrap.dedent(notes_text))
            source = sections.Source({}, {}, read_notes(path))
        with mock.patch.object(cpp_source, "event_names", return_value=scanned):
            return sections.events(source), source.faults

    def test_each_owner_writes_its_events_as_a_script_reaches_them(self):
        page, faults = self.events("""\
            # events g_game

            - onTalk: name.

            # events Module

            - @onLoad: After its scripts.

            # events UIWidget

            - onClick: position.
            """, {"onTalk": {"game.cpp"}, "@onLoad": {"module_descriptor.cpp"}, "onClick": {"widget.cpp"}})
        self.assertEqual(faults, [])
        for line in ("- `g_game.onTalk`: name.\n", "- `@onLoad`: After its scripts.\n", "- `UIWidget:onClick`: position.\n"):
            self.assertIn(line, page)

    def test_a_field_that_a_note_names_must_be_set_by_a_source_that_fires_the_event(self):
        literals = {"deaths.cpp": {"onDeaths", "timestamp", "cause"}, "kills.cpp": {"onKills", "status"}}
        with mock.patch.object(cpp_source, "string_literals", side_effect=literals.get):
            _, faults = self.events("""\
                # events g_game

                - onDeaths: deaths, each a table of the fields `timestamp` and `cause`; `name` is no field.
                - onKills: kills, with the field `status`, then the fields `timestamp`, `victim` and `cause`.
                """, {"onDeaths": {"deaths.cpp"}, "onKills": {"kills.cpp"}})
        self.assertEqual(faults, [
            "scripts/reference/notes.md:4: the note of onKills names a field timestamp that kills.cpp does not set",
            "scripts/reference/notes.md:4: the note of onKills names a field victim that kills.cpp does not set",
            "scripts/reference/notes.md:4: the note of onKills names a field cause that kills.cpp does not set"])

    def test_an_event_without_a_note_and_a_note_without_an_event_are_faults(self):
        _, faults = self.events("# events Module\n\n- @onReload: Gone.\n", {"@onUnload": {"module_descriptor.cpp"}})
        self.assertEqual(faults, ["scripts/reference/notes.md:3: the engine calls no event @onReload",
                                  "scripts/reference/notes.md: the event @onUnload (module_descriptor.cpp) has no note"])


class Bound:
    """A bound function as the sections see it."""

    def __init__(self, signature, parameters=(), result=None):
        self.signature, self.parameters, self.result = signature, list(parameters), result


class NoteChecks(unittest.TestCase):
    """The faults that make `scripts/script-reference --check` fail when notes and bindings drift apart."""

    def source(self, notes_text):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "notes.md"
            path.write_text(textwrap.dedent(notes_text))
            notes = read_notes(path)
        bases = {"_G": "", "g_ui": "", "UIWidget": "LuaObject", "LuaObject": ""}
        functions = {"_G": {}, "LuaObject": {}, "g_ui": {
            "loadUI": Bound("g_ui.loadUI(string, UIWidget) -> UIWidget", ["string", "UIWidget"], "UIWidget"),
            "getRootWidget": Bound("g_ui.getRootWidget() -> UIWidget", [], "UIWidget"),
        }, "UIWidget": {"setText": Bound("UIWidget:setText(string)", ["string"])}}
        return sections.Source(bases, functions, notes)

    def faults(self, notes_text, required=("g_ui",)):
        source = self.source(notes_text)
        page = sections.tables(source)
        return page, source.faults + sections.missing_notes(source, list(required))

    def test_complete_notes_give_a_line_for_each_function_and_no_fault(self):
        page, faults = self.faults("""\
            # g_ui

            The widget toolkit.

            - loadUI: Loads a layout.
            - getRootWidget: The root widget.

            # UIWidget

            A widget.

            # LuaObject

            An object.
            """)
        self.assertEqual(faults, [])
        self.assertIn("The widget toolkit.\n\n- `g_ui.getRootWidget() -> UIWidget`: The root widget.\n", page)
        self.assertIn("Derives from [LuaObject](#luaobject).\n\nA widget.\n\n- `UIWidget:setText(string)`\n", page)

    def test_each_kind_of_drift_is_a_fault(self):
        _, faults = self.faults("""\
            # g_ui

            The widget toolkit.

            - loadUI: Loads a layout.
            - loadUi: A misspelt note.

            # g_gone

            A table that no longer exists.
            """)
        self.assertEqual(len(faults), 5, faults)
        expected = ["g_ui has no function loadUi", "g_gone is no table or class", "g_ui.getRootWidget has no line",
                    "UIWidget has no paragraph", "LuaObject has no paragraph"]
        for text in expected:
            self.assertTrue(any(text in fault for fault in faults), f"{text!r} not in {faults}")

    def test_a_class_derived_from_a_widget_or_a_layout_is_held_to_a_line_for_each_function(self):
        bases = {"UIWidget": "LuaObject", "UIGauge": "UIWidget", "UILayout": "LuaObject", "UIRing": "UILayout",
                 "Creature": "LuaObject", "LuaObject": ""}
        self.assertEqual(sorted(sections.required_tables(bases, ["g_ui", "UIWidget"])),
                         ["UIGauge", "UILayout", "UIRing", "UIWidget", "g_ui"])

    def test_a_note_names_the_line_that_holds_it(self):
        _, faults = self.faults("# g_ui\n\nToolkit.\n\n- loadUI: Loads.\n- getRootWidget: Root.\n- gone: Gone.\n")
        self.assertIn("scripts/reference/notes.md:7: g_ui has no function gone", faults)

    def test_a_link_to_a_heading_that_does_not_exist_is_a_fault(self):
        page = "## Events of g_game\n\nSee [Direction](#direction) and [the game](#events-of-g_game).\n\n### Direction\n"
        self.assertEqual(sections.broken_links(page), [])
        self.assertEqual(sections.broken_links(page + "[keys](#key)\n"),
                         ["docs/script-reference.md links to #key, which is no heading"])

    def test_malformed_notes_are_refused(self):
        for text in ("stray text\n# g_ui\n", "# g_ui\n- a: one\n- a: two\n", "# g_ui\n# g_ui\n",
                     "# g_ui\n- a: one\nnot indented\n"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                self.source(text)


class EnumerationSection(unittest.TestCase):
    ENUMERATIONS = {
        "Direction": cpp_source.Enumeration("Direction", "position.h", "", [
            cpp_source.Enumerator("North", 0, ""), cpp_source.Enumerator("East", 1, "To the right.")]),
        "ChaseModes": cpp_source.Enumeration("ChaseModes", "combat_modes.h", "", []),
        "Unused": cpp_source.Enumeration("Unused", "unused.h", "", [cpp_source.Enumerator("Only", 0, "")]),
    }

    def enumerations(self, notes_text):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "notes.md"
            path.write_text(textwrap.dedent(notes_text))
            notes = read_notes(path)
        functions = {"g_game": {"walk": Bound("g_game.walk(Direction)", ["Direction"])}}
        with mock.patch.object(cpp_source, "enumerations", return_value=self.ENUMERATIONS):
            source = sections.Source({"g_game": ""}, functions, notes)
        return sections.enumerations(source), source.faults

    def test_the_enumerations_of_the_functions_and_of_the_notes_are_listed_with_their_numbers(self):
        page, faults = self.enumerations("""\
            # enum Direction

            - North: Up the map.

            # enum ChaseModes

            Any byte is accepted.
            """)
        self.assertEqual(faults, [])
        self.assertIn("| 0 | `North` | Up the map. |\n| 1 | `East` | To the right. |\n", page)
        self.assertIn("### ChaseModes\n\nAny byte is accepted.\n", page)
        self.assertNotIn("Unused", page)
        self.assertNotIn("|---|---|---|\n\n### ", page + "\n### ", "an enumeration without values has no table")

    def test_a_listed_name_that_two_headers_define_is_a_fault(self):
        self.ENUMERATIONS = dict(self.ENUMERATIONS, Direction=cpp_source.Enumeration(
            "Direction", "position.h", "", [cpp_source.Enumerator("North", 0, "")], ["compass.h"]))
        _, faults = self.enumerations("")
        self.assertEqual(faults, ["Direction is defined in position.h and in compass.h: the script reference cannot "
                                  "tell which of them scripts pass"])

    def test_a_note_for_a_value_or_an_enumeration_that_is_gone_is_a_fault(self):
        _, faults = self.enumerations("# enum Direction\n\n- Up: Gone.\n\n# enum Gone\n\nNo more.\n")
        self.assertEqual(faults, ["scripts/reference/notes.md:5: there is no enumeration Gone",
                                  "scripts/reference/notes.md:3: Direction has no value Up"])


class StyleKeySection(unittest.TestCase):
    """Each key shows its value form and an example: the note's own, else one made from the form."""

    TABLES = {"UIWidget": [cpp_source.StyleKeyRow("visible", "setter<&UIWidget::setVisible>", "lookKeys"),
                           cpp_source.StyleKeyRow("opacity", "setter<&UIWidget::setOpacity>", "lookKeys"),
                           cpp_source.StyleKeyRow("auto-focus", "keyword<&UIWidget::setAutoFocus, focuses>", "lookKeys"),
                           cpp_source.StyleKeyRow("shader", "setter<&UIWidget::setShader>", "lookKeys")]}
    FUNCTIONS = {"UIWidget": {"setVisible": Bound("UIWidget:setVisible(boolean)", ["boolean"]),
                              "setOpacity": Bound("UIWidget:setOpacity(number)", ["number"]),
                              "setShader": Bound("UIWidget:setShader(string)", ["string"])}}

    def keys(self, notes_text):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "notes.md"
            path.write_text(textwrap.dedent(notes_text))
            source = sections.Source({"UIWidget": ""}, self.FUNCTIONS, read_notes(path))
        with mock.patch.object(cpp_source, "style_key_tables", return_value=self.TABLES), \
                mock.patch.object(cpp_source, "keyword_tables", return_value={"focuses": ["first", "last"]}), \
                mock.patch.object(cpp_source, "keyword_parsers", return_value={}):
            return sections.style_keys(source), source.faults

    def test_a_key_without_an_example_of_its_own_gets_one_of_its_form(self):
        page, faults = self.keys("""\
            # style UIWidget

            - visible: Shows it.
            - opacity: See-through. `opacity: 0.5`
            - auto-focus: Which child.
            - shader: A program. `shader: outline`
            """)
        self.assertEqual(faults, [])
        for row in ("| `visible` | boolean | Shows it. `visible: true` |", "| `opacity` | number | See-through. `opacity: 0.5` |",
                    "| `auto-focus` | `first` `last` | Which child. `auto-focus: first` |"):
            self.assertIn(row + "\n", page)

    def test_a_key_whose_form_gives_no_example_a_key_without_a_note_and_a_note_without_a_key_are_faults(self):
        _, faults = self.keys("# style UIWidget\n\n- visible: Shows it.\n- opacity: See-through.\n- shader: A program.\n"
                              "- no-such-key-anywhere: Gone.\n")
        self.assertEqual(faults, ["scripts/reference/notes.md:6: the styles of UIWidget have no key no-such-key-anywhere",
                                  "scripts/reference/notes.md:1: the style key auto-focus of UIWidget has no line",
                                  "scripts/reference/notes.md:5: the style key shader of UIWidget has no example"])


class CssProperties(unittest.TestCase):
    """The CSS section lists the rows of the HTML layout's own key table, so that a property added there shows."""

    TABLES = {"UIWidget": [cpp_source.StyleKeyRow("color", "setter<&UIWidget::setColor>", "lookKeys"),
                           cpp_source.StyleKeyRow("display", "applyDisplay", "cssKeys"),
                           cpp_source.StyleKeyRow("row-gap", "translated<&UIWidget::setRowGap, parseGap>", "cssKeys")]}

    def css(self, notes_text):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "notes.md"
            path.write_text(textwrap.dedent(notes_text))
            source = sections.Source({}, {}, read_notes(path))
        with mock.patch.object(cpp_source, "style_key_tables", return_value=self.TABLES), \
                mock.patch.object(cpp_source, "string_array", return_value=["color"]), \
                mock.patch.object(cpp_source, "keyword_pairs", return_value=[("src", "image-source")]):
            return sections.css_properties(source), source.faults

    def test_every_property_of_the_layout_table_has_a_row_and_a_note(self):
        page, faults = self.css("# css\n\n- display: (`inline`) How it is placed.\n- color: (white) Its text.\n")
        self.assertIn("| `display` | `inline` | How it is placed. |\n| `color` | white | Its text. |\n| `row-gap` |", page)
        self.assertEqual(faults, ["scripts/reference/notes.md:1: the CSS property row-gap has no line"])

    def test_a_note_for_no_key_is_a_fault(self):
        _, faults = self.css("# css\n\n- display: (`inline`) Placed.\n- row-gap: (0) Rows.\n- overflow-y: (x) None.\n")
        self.assertEqual(faults, ["scripts/reference/notes.md:5: overflow-y is neither a style key nor an inherited "
                                  "CSS property"])


if __name__ == "__main__":
    unittest.main()
