// The program entry and its start-up steps; see the header.
#include "sources_new/main.h"

#include "kxlib/Game/game.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/cipher_constants.h"
#include "kxlib/Tools/simple_settings.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/stdh/log_file.h"
#include "kxlib/stdh/stdh.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_new/controlscreen.h"

#include <SDL.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

int argc_ = 0;
char** argv_ = nullptr;
bool QTV_LOGGING = false;
bool QTV_TOOLBAR = false;
bool QTV_USE_SHADOW = true;

namespace {
// The relay server of the installation, until a deployment names its own in "qtv.settings".
constexpr const char* default_serveraddress = "localhost";
constexpr int32_t default_serverport = 1611;

// The languages that have a folder of localised assets.
constexpr const char* localised_languages[] = {"hu", "es", "fr", "it", "de"};
// Prepend the replacement, lower-case the name, go on with the next rule when the file is missing.
constexpr unsigned language_rule_flags =
    AssetHelper::rule_prepend | AssetHelper::rule_lowercase | AssetHelper::rule_fallthrough;
// Match at the start only, inverted, lower-case: every name not starting ":direct:" is lower-cased.
constexpr unsigned direct_rule_flags =
    AssetHelper::rule_at_start | AssetHelper::rule_invert | AssetHelper::rule_lowercase;

// 0x400 is set as it always was; nothing reads it.
constexpr uint32_t base_flags = game::flag_depth | game::flag_rgba8 | game::flag_landscape_left |
                                game::flag_landscape_right | 0x400 | game::flag_ignore_touch;
constexpr uint32_t default_window_width = 1280;
constexpr uint32_t default_window_height = 720;

// An 11-character base64 text: 8 bytes once decoded.
bool is_filekey_text(const std::string& text) {
    if (text.size() != 11) return false;
    for (char c : text) {
        const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '+' || c == '/';
        if (!base64) return false;
    }
    return true;
}

// A size from the settings file; a negative one would become a window of billions of pixels.
void read_size(simple_settings_t& settings, const char* key, uint32_t& target) {
    const int value = settings.get_int(key);
    if (value > 0) {
        target = uint32_t(value);
    } else if (value < 0) {
        SDL_Log("qtv.settings: %s %d is not a size; ignored", key, value);
    }
}

// Why the program ends, for the one line its log closes with. The signal is noted by a handler that passes it on
// to SDL's, which turns it into a quit event; the quit event is seen by an event watch.
volatile sig_atomic_t end_signal = 0;
bool end_quit_event = false;
bool end_logged = false;
struct sigaction passed_on[2];
constexpr int noted_signals[2] = {SIGINT, SIGTERM};

void note_signal(int sig) {
    if (end_signal == 0) end_signal = sig;
    for (size_t i = 0; i < 2; ++i) {
        if (noted_signals[i] != sig) continue;
        const struct sigaction& earlier = passed_on[i];
        if (earlier.sa_flags & SA_SIGINFO) {
            if (earlier.sa_sigaction) earlier.sa_sigaction(sig, nullptr, nullptr);
        } else if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN && earlier.sa_handler) {
            earlier.sa_handler(sig);
        }
    }
}

// After SDL has put its own handlers in place: ours go in front of them, once a process.
void note_signals() {
    for (size_t i = 0; i < 2; ++i) {
        struct sigaction current {};
        if (sigaction(noted_signals[i], nullptr, &current) != 0) continue;
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == &note_signal) continue;
        // A signal nobody handles ends the process at once, as it did before.
        if (!(current.sa_flags & SA_SIGINFO) && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN))
            continue;
        passed_on[i] = current;
        struct sigaction ours = current;
        ours.sa_flags &= ~SA_SIGINFO;
        ours.sa_handler = &note_signal;
        sigaction(noted_signals[i], &ours, nullptr);
    }
}

int note_quit_event(void*, SDL_Event* event) {
    if (event && event->type == SDL_QUIT) end_quit_event = true;
    return 1;
}

void log_end(const char* why) {
    if (end_logged) return;
    end_logged = true;
    SDL_Log("qtv ends: %s", why);
}

// Xlib's exit() when the display goes away, or the console's memory check, leave without returning from the loop.
void log_end_at_exit() {
    log_end("exit() was called while the game ran (the display went away, or a console command)");
}

} // namespace

std::string qtv_serveraddress = default_serveraddress;
int32_t qtv_serverport = default_serverport;

std::string qtv_getlocal_str() {
    const std::string id = PlatformUtils::GetKXLocaleInfo();
    return id.size() < 2 ? std::string("en") : id.substr(0, 2);
}

const char* qtv_getlocal() {
    static std::string locale;
    locale = qtv_getlocal_str();
    return locale.c_str();
}

void text_enable_osx_hack() {
    SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
    // SDL's own focus setter is internal to SDL; asking the window system for the focus has the same effect.
    if (game::sdlwindow) SDL_SetWindowInputFocus(game::sdlwindow);
}

SDL_AssertState qtv_report_assertion(const SDL_AssertData* data, void*) {
    if (data && data->trigger_count <= 1)
        SDL_Log("Internal check failed: '%s' in %s (%s:%d)", data->condition ? data->condition : "",
                data->function ? data->function : "", data->filename ? data->filename : "", data->linenum);
    return SDL_ASSERTION_IGNORE;
}

void qtv_read_arguments(int argc, char** argv, qtv_startup_t& startup) {
    for (int i = 1; argv && i < argc; ++i) {
        if (!argv[i]) continue;
        const std::string arg = argv[i];
        const auto contains = [&arg](const char* word) { return arg.find(word) != std::string::npos; };
        if (contains("novsync")) {
            startup.novsync = true;
        } else if (contains("window")) {
            startup.windowed = true;
        } else if (contains("log")) {
            QTV_LOGGING = true;
        } else if (contains("nopostfx")) {
            // Taken here, so that the words after it are not looked for.
        } else if (contains("toolbar")) {
            QTV_TOOLBAR = true;
        } else if (contains("server")) {
            const std::vector<std::string> pieces = stringhelper::explode("=:", arg, false);
            if (pieces.size() >= 3) {
                qtv_serveraddress = pieces[1];
                qtv_serverport = std::atoi(pieces[2].c_str());
                startup.servergiven = true;
            }
        }
    }
}

void qtv_read_settings(simple_settings_t& settings, qtv_startup_t& startup) {
    if (const simple_settings_t::value_t* language = settings.get_value("language"))
        startup.language = language->text;
    if (settings.get_int("log")) QTV_LOGGING = true;
    if (settings.get_int("toolbar")) QTV_TOOLBAR = true;
    if (settings.get_int("novsync")) startup.novsync = true;
    if (settings.get_int("window")) startup.windowed = true;
    read_size(settings, "width", startup.width);
    read_size(settings, "height", startup.height);
    if (!startup.servergiven) {
        if (const simple_settings_t::value_t* address = settings.get_value("server_address"))
            qtv_serveraddress = address->text;
        if (const int port = settings.get_int("server_port")) qtv_serverport = port;
    }
}

std::string qtv_filekey(simple_settings_t& settings) {
    const simple_settings_t::value_t* value = settings.get_value("filekey");
    if (!value) return cipher_constants::default_filekey_base64;
    if (is_filekey_text(value->text)) return value->text;
    // The key itself stays out of the log.
    SDL_Log("qtv.settings: filekey is not an 11-character base64 key; the built-in key is used");
    return cipher_constants::default_filekey_base64;
}

void qtv_add_asset_rules(const std::string& language) {
    for (const char* code : localised_languages) {
        if (language == code) {
            AssetHelper::rules.emplace_back("", "localization/" + language + "/", language_rule_flags);
            break;
        }
    }
    AssetHelper::rules.emplace_back(":direct:", "", direct_rule_flags);
}

uint32_t qtv_window_flags(qtv_startup_t& startup) {
    uint32_t flags = base_flags;
    if (startup.novsync) flags |= game::flag_no_vsync;
    if (startup.windowed) {
        flags |= game::flag_windowed | game::flag_resizable;
        if (startup.width == 0) startup.width = default_window_width;
        if (startup.height == 0) startup.height = default_window_height;
    }
    if (!(flags & game::flag_windowed)) flags |= game::flag_fullscreen;
    return flags;
}

const char* qtv_end_reason(int signal_number, bool quit_event) {
    if (signal_number == SIGTERM) return "signal 15 (SIGTERM) asked it to quit";
    if (signal_number == SIGINT) return "signal 2 (SIGINT) asked it to quit";
    if (quit_event) return "a quit event (the window was closed) asked it to quit";
    return "the game was left through its own Quit";
}

int qtv_main(int argc, char** argv) {
    SDL_SetAssertionHandler(qtv_report_assertion, nullptr);
    end_signal = 0;
    end_quit_event = false;
    end_logged = false;
    static const bool at_exit = std::atexit(log_end_at_exit) == 0;
    (void)at_exit;
    argc_ = argc;
    argv_ = argv;
    qtv_startup_t startup;
    qtv_read_arguments(argc, argv, startup);

    // No asset name rule exists yet: the name is used as it stands. A missing file leaves the defaults.
    simple_settings_t settings;
    settings.load_from_file("qtv.settings");
    qtv_read_settings(settings, startup);

    // Before anything logs: the start-up's lines belong in the file a player sends.
    kxlog::open_file(DataManager::GetDataDir(), "qtv.log");
    HACK_SetBrushok();
    kxmain_initialise(QTV_LOGGING);
    AssetHelper::filekey_base64 = qtv_filekey(settings);
    if (startup.language.empty()) startup.language = qtv_getlocal_str();
    qtv_add_asset_rules(startup.language);
    const uint32_t flags = qtv_window_flags(startup);

    game::clearColor = float4(0, 0, 0, 0);
    game::windowTitle = "Quorvane Tessaral II";
    game::updateWhileScreenOff = false;
    PlatformUtils::SetSleepTimerEnabled(false);
    // Programs are compiled and linked when first drawn: the first frame waits only for its own.
    kx3d::shader_program_t::m_build_on_first_draw = true;
    if (!game::initialise(flags, 5, startup.width, startup.height, -1, -1, nullptr, nullptr)) {
        // The frame loop has logged why and shut its services down; nothing below could run.
        log_end("a fatal error: the window, its GL context or the renderer did not start");
        kxmain_terminate();
        kxlog::close_file();
        return EXIT_FAILURE;
    }
    if (kx3d::m_gl_major <= 2) QTV_USE_SHADOW = false;
    text_enable_osx_hack();

    note_signals();
    SDL_AddEventWatch(&note_quit_event, nullptr);

    game::registerScreen(new controlscreen, "control", 0);
    game::activateScreen(string_hash_t("control"), 0);
    game::run();
    SDL_DelEventWatch(&note_quit_event, nullptr);
    log_end(qtv_end_reason(end_signal, end_quit_event));

    const int status = kxmain_terminate();
    kxlog::close_file();
    return status;
}

void qtv_main_reset() {
    argc_ = 0;
    argv_ = nullptr;
    QTV_LOGGING = false;
    QTV_TOOLBAR = false;
    QTV_USE_SHADOW = true;
    kx3d::shader_program_t::m_build_on_first_draw = false;
    qtv_serveraddress = default_serveraddress;
    qtv_serverport = default_serverport;
}
