/*
 * Translates SDL's key symbols, scan codes, modifier bits and mouse buttons into the framework's
 * values. One table serves symbols and scan codes alike: `translateVirtualKey` searches it by
 * symbol and then by scan code, telling `findKey` through a member pointer which column to
 * compare. Nothing here keeps state, so calls may come in any order.
 */
#include "framework/window/sdl/sdl_keys.h"

#include <SDL_keycode.h>
#include <SDL_mouse.h>

#include <optional>

namespace {

/// A run of `count` keys that are numbered consecutively in all three schemes.
struct KeyRun {
    SDL_Keycode symbol;
    SDL_Scancode scanCode;
    Fw::Key key;
    int count = 1;
};

// A run may only join keys that follow each other in every column. Zero stands apart from 1 to 9
// because SDL's scan codes put it after 9, while the symbol for 0 on the main row comes before 1.
constexpr KeyRun keyRuns[] = {
    {SDLK_a, SDL_SCANCODE_A, Fw::KeyA, 26},
    {SDLK_0, SDL_SCANCODE_0, Fw::Key0},
    {SDLK_1, SDL_SCANCODE_1, Fw::Key1, 9},
    {SDLK_F1, SDL_SCANCODE_F1, Fw::KeyF1, 5},
    {SDLK_F6, SDL_SCANCODE_F6, Fw::KeyF6, 7},
    {SDLK_KP_0, SDL_SCANCODE_KP_0, Fw::KeyKeypad0},
    {SDLK_KP_1, SDL_SCANCODE_KP_1, Fw::KeyKeypad1, 9},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Fw::KeyEnter},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Fw::KeyEscape},
    {SDLK_TAB, SDL_SCANCODE_TAB, Fw::KeyTab},
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Fw::KeyBackspace},
    {SDLK_RETURN, SDL_SCANCODE_RETURN, Fw::KeyEnter},
    {SDLK_INSERT, SDL_SCANCODE_INSERT, Fw::KeyInsert},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, Fw::KeyDelete},
    {SDLK_PAUSE, SDL_SCANCODE_PAUSE, Fw::KeyPause},
    {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, Fw::KeyPrintScreen},
    {SDLK_HOME, SDL_SCANCODE_HOME, Fw::KeyHome},
    {SDLK_END, SDL_SCANCODE_END, Fw::KeyEnd},
    {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, Fw::KeyPageUp},
    {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, Fw::KeyPageDown},
    {SDLK_UP, SDL_SCANCODE_UP, Fw::KeyUp},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, Fw::KeyDown},
    {SDLK_LEFT, SDL_SCANCODE_LEFT, Fw::KeyLeft},
    {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Fw::KeyRight},
    {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, Fw::KeyNumLock},
    {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, Fw::KeyScrollLock},
    {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, Fw::KeyCapsLock},
    {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, Fw::KeyMenu},
    {SDLK_MENU, SDL_SCANCODE_MENU, Fw::KeyMenu},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, Fw::KeySpace},
    {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, Fw::KeyApostrophe},
    {SDLK_COMMA, SDL_SCANCODE_COMMA, Fw::KeyComma},
    {SDLK_MINUS, SDL_SCANCODE_MINUS, Fw::KeyMinus},
    {SDLK_PERIOD, SDL_SCANCODE_PERIOD, Fw::KeyPeriod},
    {SDLK_SLASH, SDL_SCANCODE_SLASH, Fw::KeySlash},
    {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, Fw::KeySemicolon},
    {SDLK_EQUALS, SDL_SCANCODE_EQUALS, Fw::KeyEquals},
    {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, Fw::KeyLeftBracket},
    {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, Fw::KeyBackslash},
    {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, Fw::KeyRightBracket},
    {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, Fw::KeyGrave},
};

template<class Code>
std::optional<Fw::Key> findKey(Code KeyRun::*scheme, int64_t code)
{
    for (const KeyRun& run : keyRuns) {
        // The distance from the start of the run is the same in each scheme: `SDLK_c` is 2 past
        // `SDLK_a`, which gives `Fw::KeyA` + 2. A code before the run gives a negative index and
        // is passed over.
        const int64_t index = code - run.*scheme;
        if (index >= 0 && index < run.count)
            return static_cast<Fw::Key>(run.key + index);
    }
    return std::nullopt;
}

/// Left and right Ctrl, Shift, Alt and Super, and AltGr.
bool isModifier(int32_t symbol)
{
    return (symbol >= SDLK_LCTRL && symbol <= SDLK_RGUI) || symbol == SDLK_MODE;
}

} // namespace

Fw::Key translateVirtualKey(int32_t symbol, int scanCode, bool numLock)
{
    // Tested first, since a layout may put a modifier on a key that the scan codes know, such as Caps Lock.
    if (isModifier(symbol))
        return Fw::KeyNone;
    // Not in the table, since its meaning hangs on Num Lock: it types a character with it and is
    // Delete without.
    if (symbol == SDLK_KP_PERIOD)
        return numLock ? Fw::KeyNone : Fw::KeyDelete;

    const auto bySymbol = findKey(&KeyRun::symbol, symbol);
    // The symbol wins, so on a German layout the key in the place of Y is Z. A Cyrillic symbol is
    // in no run, and there the key's place decides.
    const Fw::Key key = bySymbol ? *bySymbol : findKey(&KeyRun::scanCode, scanCode).value_or(Fw::KeyNone);
    // Everything from `Fw::KeyKeypad0` up counts as a keypad digit, here and in
    // `SDLWindow::handleKey`, so a key numbered above them would vanish under Num Lock.
    return numLock && key >= Fw::KeyKeypad0 ? Fw::KeyNone : key;
}

int translateModifiers(uint16_t sdlModifiers)
{
    // SDL's masks for Ctrl, Alt, Shift and GUI each cover the left and right key, so either one is
    // enough. Lock states such as Num Lock are dropped.
    const auto bitsIf = [sdlModifiers](SDL_Keymod held, int bits) { return (sdlModifiers & held) ? bits : 0; };
    return bitsIf(KMOD_CTRL, Fw::CtrlShortcutModifiers) | bitsIf(KMOD_ALT, Fw::AltModifier) |
           bitsIf(KMOD_SHIFT, Fw::ShiftModifier) | bitsIf(KMOD_GUI, Fw::MetaModifier);
}

Fw::MouseButton translateMouseButton(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return Fw::MouseLeftButton;
    case SDL_BUTTON_RIGHT: return Fw::MouseRightButton;
    case SDL_BUTTON_MIDDLE: return Fw::MouseMiddleButton;
    case SDL_BUTTON_X1: return Fw::MouseExtraButton1;
    case SDL_BUTTON_X2: return Fw::MouseExtraButton2;
    // Buttons beyond the five that SDL names are all reported as none.
    default: return Fw::MouseNoButton;
    }
}
