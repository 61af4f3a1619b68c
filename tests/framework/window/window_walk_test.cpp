#include "framework/util/cast.h"
#include "support/window/window_facts.h"
#include "support/window/window_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>

namespace {

constexpr Rect displayRect(0, 0, 1280, 1024);

/// KORVU_WINDOW_WALK_STEPS and KORVU_WINDOW_WALK_SEEDS ask for longer walks and more of them.
int fromEnvironment(const char* variable, int otherwise)
{
    const char* value = std::getenv(variable);
    return value ? std::max(1, std::atoi(value)) : otherwise;
}

int stepsPerWalk()
{
    return fromEnvironment("KORVU_WINDOW_WALK_STEPS", 40);
}

/// Walks random sequences of what scripts, the user and other clients do to the window. After each step, once the
/// window has settled, every getter and the last size told to the resize callback must be what the X server and the
/// window manager's state say. The parameters are the window manager and the seed.
class WindowWalk : public testing::WithParamInterface<std::tuple<WindowManager, unsigned>>, public WindowFixture {
protected:
    WindowWalk() : WindowFixture(std::get<0>(GetParam())), m_random(std::get<1>(GetParam())) {}

    bool managed() const { return std::get<0>(GetParam()) != WindowManager::none; }

    int between(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }

    WindowFacts facts() { return WindowFacts::read(display, m_id); }

    /// What the getters should say, or "" when they do.
    std::string disagreement(const WindowFacts& real) const
    {
        const Rect reported(g_window.getPosition(), g_window.getSize());
        const std::string getters =
            stdext::to_string(reported) + (g_window.isVisible() ? " visible" : "") +
            (g_window.isMaximized() ? " maximized" : "") + (g_window.isFullscreen() ? " fullscreen" : "") +
            ", unmaximized " + stdext::to_string(Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize())) +
            ", last resize " + (resizes.empty() ? "none" : stdext::to_string(resizes.back()));
        const auto differs = [&](const std::string& what) { return what + ": the window says " + getters; };
        if (g_window.isFullscreen() != m_fullscreen)
            return differs("fullscreen was asked " + std::to_string(m_fullscreen));
        // While the window is maximized, fullscreen or minimized, the normal place is the last one it had.
        const auto keepsNormal = [&]() -> std::string {
            if (!m_normal || Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize()) == *m_normal)
                return "";
            return differs("unmaximized at " + stdext::to_string(*m_normal));
        };
        if (m_hidden) {
            if (real.viewable)
                return differs("hidden but viewable");
            if (m_hiddenAt && reported != *m_hiddenAt)
                return differs("hidden, keeping " + stdext::to_string(*m_hiddenAt));
            return "";
        }
        if (!real.viewable) {
            // Minimized: the place is where the X server has it, which a manager may change meanwhile, and a
            // manager keeps its maximized state. While it has the window fullscreen, the state to come back to is
            // the one from before.
            if (!real.minimized)
                return differs("neither viewable nor minimized");
            if (g_window.isVisible())
                return differs("minimized");
            if (reported != real.clientRect || resizes.empty() || resizes.back() != real.clientRect.size())
                return differs("minimized at " + stdext::to_string(real.clientRect));
            if (managed() && !m_fullscreen && !real.fullscreen && g_window.isMaximized() != real.maximized)
                return differs("maximized " + std::to_string(real.maximized));
            // Neither maximized nor fullscreen, that place is its normal one, as for a window that is shown.
            if (m_fullscreen || real.fullscreen || g_window.isMaximized())
                return keepsNormal();
            if (Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize()) != real.clientRect)
                return differs("unmaximized at " + stdext::to_string(real.clientRect));
            return "";
        }
        if (!g_window.isVisible() || reported != real.clientRect || resizes.empty() ||
            resizes.back() != real.clientRect.size())
            return differs("viewable at " + stdext::to_string(real.clientRect));
        if (m_fullscreen) {
            // Without a manager, other clients may move a fullscreen window too.
            if (managed() && (real.clientRect != displayRect || !real.fullscreen))
                return differs("fullscreen at " + stdext::to_string(real.clientRect));
            return keepsNormal();
        }
        const bool maximized = managed() ? real.maximized : real.clientRect == displayRect;
        if (g_window.isMaximized() != maximized)
            return differs("maximized " + std::to_string(maximized));
        if (!maximized && Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize()) != real.clientRect)
            return differs("unmaximized at " + stdext::to_string(real.clientRect));
        return maximized ? keepsNormal() : "";
    }

    /// Waits until the getters have agreed with the window system several reads in a row, at most some seconds.
    /// The clock runs meanwhile, so that a manager that does not do as asked is given up on.
    std::string settle()
    {
        int agreeing = 0;
        int reads = 0;
        std::string last;
        pollUntil([&] {
            clock.advance(10);
            m_facts = facts();
            last = disagreement(m_facts);
            agreeing = last.empty() ? agreeing + 1 : 0;
            return agreeing == 3 || ++reads == 400;
        });
        if (agreeing == 3 && !m_hidden && (m_facts.viewable || m_facts.minimized))
            m_shown = m_facts.clientRect;
        if (agreeing == 3 && !m_hidden && !m_fullscreen && (m_facts.viewable || m_facts.minimized) &&
            !m_facts.fullscreen && !(managed() ? m_facts.maximized : m_facts.clientRect == displayRect))
            m_normal = m_facts.clientRect;
        return agreeing == 3 ? "" : m_facts.describe() + ": " + last;
    }

    /// A point of the title bar, away from its buttons, when it is on the screen.
    std::optional<Point> titleBar() const
    {
        const Rect& client = m_facts.clientRect;
        const Point point(std::clamp(client.horizontalCenter(), client.left() + 40, client.right() - 80),
                          client.top() - 8);
        if (!managed() || m_hidden || m_fullscreen || !m_facts.viewable || client.width() < 200 ||
            !displayRect.contains(point) || !displayRect.contains(point + Point(60, 0)))
            return std::nullopt;
        return point;
    }

    /// Takes one random step and says what it was.
    std::string step()
    {
        std::string taken;
        // The user and other clients cannot reach every window; the scripts always can.
        for (int kind = between(0, 12); taken.empty(); kind = between(0, 6))
            taken = step(kind);
        return taken;
    }

    std::string step(int kind)
    {
        switch (kind) {
        case 0: g_window.maximize(); return "maximize";
        case 1: {
            forgetPlacesUnlessShown();
            const Point to(between(-100, 1000), between(-100, 800));
            g_window.move(to);
            return "move " + stdext::to_string(to);
        }
        case 2:
        case 3: {
            // Below the minimum too, which is ignored.
            forgetPlacesUnlessShown();
            const Size to(between(100, 1100), between(100, 900));
            g_window.resize(to);
            return "resize " + stdext::to_string(to);
        }
        case 4:
            m_fullscreen = !m_fullscreen;
            if (m_fullscreen) {
                // A hidden window goes fullscreen only when it is shown.
                m_beforeFullscreen = m_hidden ? m_hiddenAt : m_shown;
                m_fullscreenTaken = !m_hidden;
            } else if (std::exchange(m_fullscreenTaken, false)) {
                // A minimized window takes its normal place at once, a maximized one when the manager shows it.
                if (m_hidden)
                    m_hiddenAt = m_beforeFullscreen;
                else if (!m_facts.viewable)
                    m_shown.reset();
            }
            g_window.setFullscreen(m_fullscreen);
            return "setFullscreen " + std::to_string(m_fullscreen);
        case 5:
            if (m_hidden) {
                m_hidden = false;
                if (m_fullscreen && !std::exchange(m_fullscreenTaken, true))
                    m_beforeFullscreen = m_hiddenAt;
                g_window.show();
                return "show";
            }
            // Also a minimized window keeps the place that it had when it was hidden.
            m_hidden = true;
            m_hiddenAt = m_shown;
            g_window.hide();
            return "hide";
        case 6: {
            const Size minimum(between(150, 500), between(150, 400));
            g_window.setMinimumSize(minimum);
            return "setMinimumSize " + stdext::to_string(minimum);
        }
        case 7:
        case 8: return userStep();
        default: return otherClientStep();
        }
    }

    /// A script's place for a window that is not shown is known to the program only, and may be its normal one,
    /// the one that it keeps while hidden or the one that it goes back to from fullscreen.
    void forgetPlacesUnlessShown()
    {
        if (m_hidden || m_fullscreen || !m_facts.viewable)
            m_normal.reset();
        if (m_hidden)
            m_hiddenAt.reset();
        if (m_fullscreen)
            m_beforeFullscreen.reset();
    }

    /// What a user does through the window manager; "" when there is nothing to do.
    std::string userStep()
    {
        if (!managed() || m_hidden)
            return "";
        if (m_facts.minimized) {
            display.xdotool("windowactivate " + m_id);
            return "the user restores";
        }
        if (between(0, 2) == 0 && m_facts.viewable) {
            display.xdotool("windowminimize " + m_id);
            return "the user minimizes";
        }
        const std::optional<Point> title = titleBar();
        if (!title)
            return "";
        const std::string at = std::to_string(title->x) + " " + std::to_string(title->y);
        if (between(0, 1) == 0) {
            display.xdotool("mousemove " + at + " click --repeat 2 --delay 10 1");
            return "the user double-clicks the title bar at " + at;
        }
        // A manager starts the move once the pointer has left the press by a few pixels, and follows only the
        // motions after that one.
        const Point start(8, 8);
        const Point by(between(-60, 60), between(-60, 60));
        display.xdotool(fmt::format("mousemove {} mousedown 1 sleep 0.05 mousemove_relative -- {} {} sleep 0.05 "
                                    "mousemove_relative -- {} {} sleep 0.05 mouseup 1",
                                    at, start.x, start.y, by.x - start.x, by.y - start.y));
        return "the user drags the title bar at " + at + " by " + stdext::to_string(by);
    }

    /// What another client does without a window manager. A manager is not told of every such change, nor tells
    /// of its own frame moves, so with one the user's drags stand for this.
    std::string otherClientStep()
    {
        if (managed() || m_hidden)
            return userStep();
        if (between(0, 1) == 0) {
            const Point to(between(-50, 900), between(-50, 700));
            display.xdotool(fmt::format("windowmove {} {} {}", m_id, to.x, to.y));
            return "another client moves it to " + stdext::to_string(to);
        }
        const Size to(between(100, 1000), between(100, 800));
        display.xdotool(fmt::format("windowsize {} {} {}", m_id, to.width(), to.height()));
        return "another client resizes it to " + stdext::to_string(to);
    }

    void walk()
    {
        display.xdotool("mousemove 0 1000");
        g_window.show();
        ASSERT_TRUE(pollUntil([&] { return !(m_id = display.findClientWindow()).empty(); }));
        std::string steps = "show";
        ASSERT_EQ(settle(), "") << steps;
        for (int number = 0; number < stepsPerWalk(); ++number) {
            steps += ", " + step();
            const std::string disagreement = settle();
            ASSERT_EQ(disagreement, "") << "after " << number + 1 << " steps: " << steps;
        }
    }

    std::mt19937 m_random;
    std::string m_id;
    WindowFacts m_facts;
    bool m_hidden = false;
    bool m_fullscreen = false;
    /// The last place that the window had shown or minimized, neither maximized nor fullscreen; none while the walk
    /// does not know it.
    std::optional<Rect> m_normal;
    /// The last place that the window had while the script did not hide it, shown or minimized.
    std::optional<Rect> m_shown;
    /// The place that the getters give while the script has the window hidden, when the walk knows it.
    std::optional<Rect> m_hiddenAt;
    /// Where the window goes back to from fullscreen, once it has gone fullscreen, when the walk knows it.
    std::optional<Rect> m_beforeFullscreen;
    bool m_fullscreenTaken = false;
};

TEST_P(WindowWalk, GettersAgreeWithTheWindowSystemAfterEveryStep)
{
    walk();
}

std::string nameOf(const testing::TestParamInfo<WindowWalk::ParamType>& info)
{
    const char* names[] = {"Unmanaged", "Openbox", "Icewm"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) + "Seed" +
           std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(, WindowWalk,
                         testing::Combine(testing::Values(WindowManager::none, WindowManager::openbox,
                                                          WindowManager::icewm),
                                          testing::Range(1u, 1u + fromEnvironment("KORVU_WINDOW_WALK_SEEDS", 3))),
                         nameOf);

} // namespace
