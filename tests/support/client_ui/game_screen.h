#pragma once

#include "client/ui/map_widget.h"
#include "support/client_map/test_world.h"
#include "support/ui/ui_fixture.h"

/// Puts the session into the game without a server.
void enterGameOffline();

/// The toolkit with the client's script tables, the standard things and an empty map in daylight, in a game without a
/// server. With a screen size it also has real OpenGL.
class GameScreen : public UiSession {
public:
    static constexpr Position center{100, 100, 7};

    explicit GameScreen(std::optional<Size> screen = {}, const TestAssetOptions& assets = {});
    ~GameScreen();

    /// The game's map widget, which scripts know as `map`, looking at `center`. By default it shows 9 by 7 cells at
    /// the size of the sprites, from the point (1, 1) on.
    UIMapPtr showMap(Size size = {290, 226}, int zoom = 7);
    /// Lets time pass, with a dispatcher turn every 10 milliseconds.
    void advance(int64_t millis) { dispatchers.advance(clock, millis, 10); }
    /// Records what one turn of the logic loop would.
    void record();
    /// Records and presents a frame.
    Shot shot();

    std::optional<RenderContext> context;
};
