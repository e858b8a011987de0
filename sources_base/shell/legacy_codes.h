// The numbers the legacy game gives its screens and its keys, one name each.
#pragma once

#include <cstdint>

// Screen numbers: the values of AktKep and AktKepKell, and the rows of the per-screen tables.
enum legacy_screen_t : int32_t {
    SCREEN_NONE = 0, // before the first screen; as a request, none
    SCREEN_HELP = 1,
    SCREEN_GALAXY_MAP = 2,
    SCREEN_COLONY = 3,
    SCREEN_RESEARCH = 4,
    SCREEN_DESIGN = 5,
    SCREEN_DIPLOMACY = 6,
    SCREEN_ESPIONAGE = 7,
    SCREEN_TRADE = 8,
    SCREEN_INFORMATION = 9,
    SCREEN_MESSAGES = 10,
    SCREEN_SPACE_BATTLE = 11,
    SCREEN_LAST_GAME = 12, // no screen of its own: the screens of a running game are those up to it
    SCREEN_OPTIONS = 13,
    SCREEN_MULTIPLAYER_SETUP = 14,
    SCREEN_MAIN_MENU = 15,
    SCREEN_CHAT = 16,
    SCREEN_RELEASE_WAIT = 17, // the pseudo screen of a pass that waits for the button's release
};

// Key codes as the legacy game reads them from the key ring: Windows virtual-key numbers for the keys that
// remapKeyCodes knows, SDL's own code for the others (so a letter is its lower-case character, 'j' is 106).
enum legacy_key_t : int32_t {
    KEY_BACKSPACE = 8,
    KEY_RETURN = 13,
    KEY_SHIFT = 16,
    KEY_CONTROL = 17,
    KEY_ALT = 18,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    // The other way round from the virtual keys; the screens expect it so.
    KEY_PAGE_DOWN = 33,
    KEY_PAGE_UP = 34,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_DELETE = 46,
    KEY_0 = 48, // KEY_0 + n for the digit n
    KEY_1 = 49,
    KEY_2 = 50,
    KEY_3 = 51,
    KEY_4 = 52,
    KEY_5 = 53,
    KEY_6 = 54,
    KEY_7 = 55,
    KEY_8 = 56,
    KEY_9 = 57,
    KEY_GRAVE_ACCENT = 96,
    KEY_NUMPAD_PLUS = 107,
    KEY_NUMPAD_MINUS = 109,
    KEY_F1 = 112, // KEY_F1 + n - 1 for the function key Fn
    KEY_F2 = 113,
    KEY_F3 = 114,
    KEY_F4 = 115,
    KEY_F5 = 116,
    KEY_F6 = 117,
    KEY_F7 = 118,
    KEY_F8 = 119,
    KEY_F9 = 120,
    KEY_F10 = 121,
    KEY_F11 = 122,
    KEY_F12 = 123,
};
