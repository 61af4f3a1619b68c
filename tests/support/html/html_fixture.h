#pragma once

#include "framework/html/html_manager.h"
#include "support/ui/ui_fixture.h"

/// The toolkit with the HTML layer. Every tag makes a plain widget. A global sheet gives "div" and the table tags
/// their usual displays and automatic sizes; it also has the classes "box" (an inline block) and "left" (aligns text).
class HtmlSession : public UiSession {
public:
    HtmlSession();
    ~HtmlSession();
    HtmlSession(const HtmlSession&) = delete;
    HtmlSession& operator=(const HtmlSession&) = delete;

    /// Destroys the last page, loads the text (in "html", if it has none) as a file of the module "m", and settles.
    /// Each widget with an id becomes a script global of that name, and the document's id the global `page`.
    void open(std::string_view html);
    /// "a: 0 0 10 10, b: 0 10 10 10" for the ids "a b".
    std::string rectsOf(std::string_view ids) const;
    /// The rects of the ids that `expected` names, in its form "a: 0 0 10 10, b: 0 10 10 10", to compare with it.
    std::string rectsNamedIn(std::string_view expected) const;
    /// The rects of every widget under the root, in tree order, for telling whether anything on the page moved.
    static std::string allRects();

    uint32_t page = 0;
};

/// The text `count` times over.
std::string repeated(std::string_view text, int count);

class HtmlTest : public testing::Test, public HtmlSession {};
