// Where platform input meets the legacy game: the last primary pointer kept for the legacy side's queries, the
// text dialog the legacy side asks for (its result comes back as the buffer's text plus a synthetic Enter, or a
// synthetic Escape), and the Latin-1 / UTF-8 converters for text crossing the border. The game screen's event
// operations live here too. Globals are written on the main thread and read on the legacy thread, never at once.
#pragma once

#include "kxlib/Game/pointer.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct qtv_command_t;
class screen;
union SDL_Event;

// The last event of the primary finger (all zero until one came).
extern pointer_t qtv_finger;
// The text-entry mode last requested by the legacy side (0 off).
extern int32_t qtv_input_mode;
enum : int32_t {
    qtv_input_idle = 0,
    qtv_input_open = 1,      // the dialog is open
    qtv_input_cancelled = 2, // closed without text
    qtv_input_entered = 3,   // qtv_input_text holds the entered text
};
extern int32_t qtv_input_state;
// Latin-1: the dialog's initial text, then the entered text.
extern std::string qtv_input_text;

// --- Legacy thread: pointer queries ---------------------------------------------------------------------------

// The primary pointer on the 640 x 480 legacy screen (0 before the legacy area is laid out).
int32_t qtv_get_real_mouse_x();
int32_t qtv_get_real_mouse_y();
// The primary pointer is down or moving.
bool qtv_get_touch_state();
// The primary pointer is held and was pressed more than 700 ms of active time ago.
bool qtv_is_long_touch();

// --- Legacy thread: text input ----------------------------------------------------------------------------------

// Called by the legacy keyboard routine in touch mode with its entry mode and its Latin-1 buffer of capacity
// bytes. A changed mode queues the dialog's opening (or closing) for the next hand-over; with the mode on, a
// finished dialog is delivered: the text into the buffer (cut to capacity - 1 bytes) and Enter, or Escape.
void qtv_set_input_mode(int32_t mode, char* buffer, int32_t capacity);

// --- Main thread ---------------------------------------------------------------------------------------------------

// Shows the system's pointer over the window, or hides it for the pointer the legacy game draws itself.
void qtv_show_system_pointer(bool shown);
// Pushes a key-down and a key-up event with the key code into SDL's queue; they are dispatched in a later frame.
// They name no window of ours (window id `qtv_sent_key_window`), so that they can be told from the player's keys.
void qtv_send_sdl_key(int32_t key);
constexpr uint32_t qtv_sent_key_window = 0xFFFFFFFFu;
// Opens the text dialog (p0: the legacy buffer, p1: its capacity) or closes it (p0 null).
void command_TextInput(qtv_command_t& command);
// Once per frame while the dialog is open: takes the clicked button and the entered text.
void qtv_poll_text_input();

// The game screen's share of every event: keys the window's focus may have left held are let go, the cut-scene
// sees it, and it goes on to the legacy handler (as a copy) unless the online game list (game_list, when it is
// shown and not on its way out) owns it.
void qtv_game_screen_event(SDL_Event* event, const screen* game_list);

// Back to the program-start state (no finger, no mode, idle, no text), for tests.
void qtv_input_reset();

// --- Converters -----------------------------------------------------------------------------------------------------

// Decodes the UTF-8 sequence at pos, moves pos past it and answers its Latin-1 byte: the Hungarian double-acute
// letters take the places of Õ, õ, Û and û, other code points from 256 up, and malformed or cut sequences, are 5.
uint8_t qtv_get_latin1(const std::string& text, size_t& pos);
std::string qtv_utf8_to_latin1(const std::string& text);
// Bytes 213, 219, 245 and 251 become the Hungarian letters when the locale starts with h.
std::string qtv_latin1_to_utf8(const std::string& text);
