// The input, pointer and text-input bridge, and the game screen's event operations; see the header.
#include "sources_new/input_bridge.h"

#include "kxlib/Game/game.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/event_handling.h"
#include "sources_new/cutscene.h"
#include "sources_new/main.h"
#include "sources_new/mmscreen.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtvscreen.h"

#include <SDL_events.h>

#include <algorithm>
#include <cstring>

pointer_t qtv_finger;
int32_t qtv_input_mode = 0;
int32_t qtv_input_state = qtv_input_idle;
std::string qtv_input_text;

namespace {

// The byte that stands for a character the legacy fonts do not have.
constexpr uint8_t unknown_latin1 = 5;
constexpr uint32_t long_touch_ms = 700;

// Keys that may have been held when the window lost the focus: Alt, Ctrl and Tab, left before right.
constexpr int32_t focus_keys[] = {SDLK_LALT, SDLK_RALT, SDLK_LCTRL, SDLK_RCTRL, SDLK_TAB};

// The Hungarian letters with double acute and the Latin-1 places they take.
struct hungarian_letter_t {
    uint32_t codepoint;
    uint8_t latin1;
};
constexpr hungarian_letter_t hungarian_letters[] = {{0x150, 213}, {0x151, 245}, {0x170, 219}, {0x171, 251}};

// A window position to the legacy screen. Before the legacy area is laid out it has no size: map to its corner
// rather than divide by zero.
int32_t to_legacy(int32_t pos, int32_t origin, int32_t size, int32_t legacy_size) {
    if (size <= 0) return 0;
    return int32_t(int64_t(pos - origin) * legacy_size / size);
}

// Events that belong to the online game list while it is shown.
bool belongs_to_game_list(uint32_t type) {
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
        return true;
    default:
        return false;
    }
}

void append_utf8(std::string& out, uint32_t codepoint) {
    if (codepoint < 0x80) {
        out += char(codepoint);
    } else {
        out += char(0xC0 | (codepoint >> 6));
        out += char(0x80 | (codepoint & 0x3F));
    }
}

} // namespace

// --- pointer -----------------------------------------------------------------------------------------------------

int32_t qtv_get_real_mouse_x() { return to_legacy(qtv_finger.pos.x, QTV_VIRTUAL_POSX, QTV_VIRTUAL_WIDTH, 640); }

int32_t qtv_get_real_mouse_y() { return to_legacy(qtv_finger.pos.y, QTV_VIRTUAL_POSY, QTV_VIRTUAL_HEIGHT, 480); }

bool qtv_get_touch_state() { return qtv_finger.type == pointer_down || qtv_finger.type == pointer_move; }

bool qtv_is_long_touch() {
    // Without a held pointer there is no touch to be long: on the desktop no finger ever comes and the start time
    // stays 0, which made every query after 700 ms of play a long touch.
    if (!qtv_get_touch_state()) return false;
    return uint32_t(game::acttime - qtv_finger.starttime) > long_touch_ms;
}

// --- events of the game screen -------------------------------------------------------------------------------

void qtv_show_system_pointer(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void qtv_send_sdl_key(int32_t key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = qtv_sent_key_window;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

void qtv_game_screen_event(SDL_Event* event, const screen* game_list) {
    if (!event) return;
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        for (int32_t key : focus_keys) qtv_send_sdl_key(key);

    qtv_cutscene_event(*event);

    // A list on its way out (joined, left by its Back) takes nothing more: a press the player makes on the menu or
    // the lobby beneath it during its fade was lost.
    if (game_list && game_list->isActive() && !game_list->isLeaving() && belongs_to_game_list(event->type)) return;
    // The legacy handler rewrites positions; later screens must see the event as it came.
    SDL_Event copy = *event;
    QTV_MainCallBack(&copy);
}

void qtvscreen::anyEvent(SDL_Event* event) { qtv_game_screen_event(event, matchmaking); }

bool qtvscreen::touchEvent(const pointer_t& pointer) {
    if (pointer.is_primary()) {
        qtv_finger = pointer;
        root.handleTouchEvents(pointer);
    }
    return true;
}

// --- text input --------------------------------------------------------------------------------------------------

void qtv_set_input_mode(int32_t mode, char* buffer, int32_t capacity) {
    if (mode != qtv_input_mode) {
        qtv_input_mode = mode;
        qtv_command_t command(command_TextInput);
        if (mode != 0) {
            command.paramlist[0] = uint64_t(reinterpret_cast<uintptr_t>(buffer));
            command.paramlist[1] = uint64_t(std::max(capacity, 0));
        }
        qtv_pushcommand(command);
        return;
    }
    if (mode == 0 || qtv_input_state < qtv_input_cancelled) return;
    if (qtv_input_state == qtv_input_entered) {
        const int64_t room = int64_t(capacity) - 1;
        const size_t n = room > 0 ? std::min(qtv_input_text.size(), size_t(room)) : 0;
        if (buffer && n > 0) {
            std::memcpy(buffer, qtv_input_text.data(), n);
            buffer[n] = 0;
        }
        qtv_send_sdl_key(SDLK_RETURN);
    } else {
        qtv_send_sdl_key(SDLK_ESCAPE);
    }
    qtv_input_state = qtv_input_idle;
}

void command_TextInput(qtv_command_t& command) {
    const char* buffer = reinterpret_cast<const char*>(uintptr_t(command.paramlist[0]));
    if (buffer) {
        if (qtv_input_state == qtv_input_open) return;
        // The buffer's capacity bounds the read: a buffer the legacy side left without its zero byte stays inside.
        qtv_input_text.assign(buffer, strnlen(buffer, size_t(command.paramlist[1])));
        qtv_input_state = qtv_input_open;
        PlatformUtils::TextInput("Enter name:", " ", qtv_latin1_to_utf8(qtv_input_text), "OK", "Cancel", nullptr);
        return;
    }
    if (qtv_input_state != qtv_input_open) return;
    qtv_input_state = qtv_input_idle;
    PlatformUtils::TextInput("", "", "", "OK", "", nullptr);
}

void qtv_poll_text_input() {
    if (qtv_input_state != qtv_input_open) return;
    const int button = PlatformUtils::GetMessageButtonClicked();
    if (button == 0) return;
    PlatformUtils::SetMessageButtonClicked(0);
    qtv_input_state = qtv_input_cancelled;
    if (button == 1) {
        qtv_input_text = qtv_utf8_to_latin1(PlatformUtils::GetTextInputResult());
        qtv_input_state = qtv_input_entered;
    }
}

void qtv_input_reset() {
    qtv_finger = pointer_t();
    qtv_input_mode = 0;
    qtv_input_state = qtv_input_idle;
    qtv_input_text.clear();
}

// --- converters ----------------------------------------------------------------------------------------------------

uint8_t qtv_get_latin1(const std::string& text, size_t& pos) {
    if (pos >= text.size()) return unknown_latin1;
    const uint8_t lead = uint8_t(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // A continuation byte cannot start a sequence.
    if ((lead & 0x40) == 0) {
        ++pos;
        return unknown_latin1;
    }
    size_t length = 2;
    if (lead & 0x20) length = (lead & 0x10) == 0 ? 3 : (lead & 0x08) == 0 ? 4 : (lead & 0x04) ? 6 : 5;

    uint32_t value = uint32_t(lead & (0xFFu >> (length + 1))) << (6 * (length - 1));
    for (size_t i = 1; i < length; ++i) {
        // A sequence cut short by the end of the text or by a byte that is no continuation ends here; the byte
        // that broke it starts the next sequence.
        if (pos + i >= text.size() || (uint8_t(text[pos + i]) & 0xC0) != 0x80) {
            pos += i;
            return unknown_latin1;
        }
        value += uint32_t(uint8_t(text[pos + i]) - 0x80) << (6 * (length - 1 - i));
    }
    pos += length;
    // An overlong form would smuggle in a character (a control byte, a quote) that its short form spells.
    static constexpr uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    if (value < shortest[length]) return unknown_latin1;
    for (const hungarian_letter_t& letter : hungarian_letters)
        if (letter.codepoint == value) return letter.latin1;
    return value < 256 ? uint8_t(value) : unknown_latin1;
}

std::string qtv_utf8_to_latin1(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out += char(qtv_get_latin1(text, pos));
    return out;
}

std::string qtv_latin1_to_utf8(const std::string& text) {
    const char* locale = qtv_getlocal();
    const bool hungarian = locale && locale[0] == 'h';
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const uint8_t byte = uint8_t(c);
        uint32_t codepoint = byte;
        if (hungarian)
            for (const hungarian_letter_t& letter : hungarian_letters)
                if (letter.latin1 == byte) codepoint = letter.codepoint;
        append_utf8(out, codepoint);
    }
    return out;
}
