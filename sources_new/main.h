// The program entry: the command line and "qtv.settings", the asset file key, the language and the asset name
// rules, the flag word of the frame loop, and the root screen; with the switches other modules read and the
// language helpers. The steps are functions of their own so that each can be checked without a window.
#pragma once

#include <SDL_assert.h>

#include <cstdint>
#include <string>

class simple_settings_t;

// The program's argument count and texts, kept for the legacy start-up ("load" followed by a save slot).
extern int argc_;
extern char** argv_;
// The "log" switch of the settings file or the command line.
extern bool QTV_LOGGING;
// The "toolbar" switch: the touch toolbar is shown beside the logical screen.
extern bool QTV_TOOLBAR;
// Shadows of the legacy 3D engine; cleared when the GL context is 2.x or older.
extern bool QTV_USE_SHADOW;
// The relay server: "server" on the command line, else "server_address" and "server_port" in the settings.
extern std::string qtv_serveraddress;
extern int32_t qtv_serverport;

// The first two characters of the user's locale id, "en" when it is shorter.
std::string qtv_getlocal_str();
// The same as a C text, kept in one static string: valid until the next call.
const char* qtv_getlocal();
// Text-input events on, and the keyboard focus to the game window.
void text_enable_osx_hack();

// The entry's own values while it starts.
struct qtv_startup_t {
    bool windowed = false;
    bool novsync = false;
    bool servergiven = false; // the command line named a server; the settings file's is then not read
    uint32_t width = 0;       // 0: chosen by the frame loop (the desktop size when fullscreen)
    uint32_t height = 0;
    std::string language;
};

// Each argument from the second on acts by the first word it contains: "novsync", "window", "log", "nopostfx"
// (nothing), "toolbar", "server" (split at '=' and ':': the address and the port). Unknown ones are ignored.
void qtv_read_arguments(int argc, char** argv, qtv_startup_t& startup);
// The keys of "qtv.settings"; they only switch things on, and the server keys count only without a server
// on the command line.
void qtv_read_settings(simple_settings_t& settings, qtv_startup_t& startup);
// The asset file key text: the settings key "filekey" when it holds a usable key, else the built-in one.
std::string qtv_filekey(simple_settings_t& settings);
// The language folder rule (for "hu", "es", "fr", "it", "de") and the ":direct:" rule, appended to the asset
// name rules.
void qtv_add_asset_rules(const std::string& language);
// The flag word of the frame loop; a windowed start without a size gets 1280 x 720.
uint32_t qtv_window_flags(qtv_startup_t& startup);
// The program's assertion handler: an internal check that fails is logged (once per check) and the program
// goes on, where SDL's own handler would ask on the terminal or in a message box and end the program without
// one.
SDL_AssertState qtv_report_assertion(const SDL_AssertData* data, void* userdata);
// The words of the log line "qtv ends: ..." for a program whose frame loop ended after the signal (0 none) or a
// quit event; with neither, the game itself was left.
const char* qtv_end_reason(int signal_number, bool quit_event);
// The whole program: 0 after a normal end, non-zero when the window or its renderer did not start.
int qtv_main(int argc, char** argv);
// The switches and server values back to their start values (tests).
void qtv_main_reset();
