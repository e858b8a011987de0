// The legacy keyboard, text entry and gesture dispatch; see the header.
#include "sources_base/shell/keyboard.h"
#include "sources_base/network/lobby.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony_camera.h"
#include "sources_base/colony/colony_keys.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/galaxy/starmap_keys.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/menus/irc_screen.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/menus/start_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/trade/trade_screen.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_new/input_bridge.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Turns queued key entries into text edits, screen requests, time control and screen input.
// DoKeyboard drains the source that ReadNext picks, one entry at a time into Key_Buffer and
// Key_Virt, which the press and character handlers then read. An open text entry (IOMode) takes
// presses and characters first, except that function keys are tried before it; what is left over
// goes to DispatchKeyboard. Screen changes are only requested here through AktKepKell, so AktKep
// still names the old screen for the keys that follow. Gestures take a shorter path: read one
// sample, dispatch it by screen, repeat until none waits.
int32_t Key_Buffer = 0;
uint8_t Key_Virt = 0;

bool IOMode = false;
int32_t IOAzonosito = 0;
char* IOString = nullptr;
char IOStringBackup[200];
int32_t IOMaxLen = 0;
int32_t IOX = 0, IOY = 0, IOCharSize = 0, IOColor = 0;
int32_t IOKurzor = 0;
bool IOGombnyomasraTorles = false;

char EnterChatText[200];

namespace {

// Text-entry ids.
enum : int {
    IO_CHAT = 1,
    IO_GALAXY_NAME_21 = 21,
    IO_GALAXY_NAME_22 = 22,
    IO_LOBBY = 141,
    IO_MENU_151 = 151,
    IO_MENU_152 = 152,
    IO_MENU_154 = 154,
};

// Game commands of the time controls.
enum : int { CMD_SPEED = 1030, CMD_PAUSE = 1031 };

constexpr int CHAT_MAX_LEN = 52;
constexpr int LOBBY_LINE_ROOM = 42;

// True while a screen is being changed or entered, or while a request is still waiting in
// AktKepKell. Callers test it so that a second key cannot replace a request already made.
bool change_pending_keyboard() {
    return Atlepes || Belep || AktKepKell != 0;
}
// The options screen is exempt: while it shows during a tutorial, ReadNext takes the player's real
// keys from the ring instead of the recorded ones.
bool tutorial_playing_keyboard() {
    return TutorialActive && AktKep != SCREEN_OPTIONS;
}
bool messages_busy() { return AktKep == SCREEN_MESSAGES && (AktValasztasok != 0 || !KiirtaMar); }
// A battle or the options screen's state holds the player on the screen; cheat mode lifts it.
bool held_on_screen() {
    if (DEBUGX) return false;
    return AktKep == SCREEN_SPACE_BATTLE || (AktKep == SCREEN_COLONY && GetWarfareStatus(AktPlanet) == 1) ||
           (AktKep == SCREEN_OPTIONS && (OptionsCsakLoadLehet || OptionsHarcFolyik));
}
bool space_battle_running() {
    return std::any_of(std::begin(spw), std::end(spw), [](const SpwC& slot) { return slot.aktiv; });
}

// --- Text entry ----------------------------------------------------------------------------------------------

int text_length_keyboard() {
    return IOString ? int(std::strlen(IOString)) : 0;
}

// Screens set IOKurzor and IOString from outside, so the edits call this before they index the
// text. The cursor may stand on the terminating NUL, which is the append position; a null text
// gives 0.
void clamp_cursor() {
    IOKurzor = std::clamp(IOKurzor, 0, text_length_keyboard());
}

// The flag is spent on first use, so only one edit empties the text. Cursor keys, Return and
// Escape drop the flag without calling this, which keeps the pre-filled text for further editing.
void clear_on_key() {
    if (!IOGombnyomasraTorles) return;
    if (IOString) IOString[0] = 0;
    IOKurzor = 0;
    IOGombnyomasraTorles = false;
}

void remove_at_keyboard(int i) {
    const int n = text_length_keyboard();
    if (i < 0 || i >= n) return;
    // Moves the tail together with its NUL: for "abc" and i = 1, two bytes move and "ac" remains.
    std::memmove(IOString + i, IOString + i + 1, size_t(n - i));
}

// Inserts at the cursor while the cursor is below the limit; a full text loses its last character.
void insert_character(char c) {
    if (!IOString) return;
    clear_on_key();
    clamp_cursor();
    if (IOKurzor >= IOMaxLen) return;
    // Leaves room for the new character within IOMaxLen. With a limit of 5, "abcde" and the cursor
    // at 2, kept is 4, so "cd" moves right, "e" is lost, and the result is "ab", the new
    // character, "cd". The cursor is below the limit and within the text here, so kept is never
    // smaller than it and the move length cannot go negative.
    const int kept = std::min(text_length_keyboard(), IOMaxLen - 1);
    std::memmove(IOString + IOKurzor + 1, IOString + IOKurzor, size_t(kept - IOKurzor));
    IOString[IOKurzor] = c;
    IOString[kept + 1] = 0;
    ++IOKurzor;
}

// Only the low byte of the code counts. Entry 152 is stricter than the others: a space becomes an
// underscore, and then just ASCII letters, digits and underscores pass. On false, c may already
// have been written, so callers must not use it.
bool accepted_character(int code, char& c) {
    const uint8_t byte = uint8_t(code);
    if (byte < 32 || byte == 129) return false;
    c = char(byte);
    if (IOAzonosito != IO_MENU_152) return true;
    if (c == ' ') c = '_';
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void open_chat_line() {
    EnterChatText[0] = 0;
    IOMode = true;
    IOAzonosito = IO_CHAT;
    IOString = EnterChatText;
    IOMaxLen = CHAT_MAX_LEN;
    IOX = 274;
    IOY = 6;
    IOCharSize = 2;
    IOColor = 3;
    IOKurzor = text_length_keyboard();
    IOGombnyomasraTorles = false;
}

// Single-player games get the chat line only with DEBUGLEHET set. The screen limit keeps it away
// from the options, the lobby and the menus, which have numbers above SCREEN_LAST_GAME.
void open_chat_line_if_allowed() {
    if ((DEBUGLEHET || MultiPlayerMode) && AktKep <= SCREEN_LAST_GAME) open_chat_line();
}

// The number as atoi reads it (0 without digits), held inside the int's range.
int story_number(const char* text) {
    // Clamping matters where long is wider than int: "99999999999" gives INT_MAX there instead of
    // a wrapped number.
    const long n = std::strtol(text, nullptr, 10);
    return int(std::clamp<long>(n, INT_MIN, INT_MAX));
}

// Handles Return in the lobby: a story command, a kick command or a chat line, tried in that
// order. The entry is then set up again for the next line, so it stays open. An empty line sends
// nothing but still resets the entry.
void lobby_line() {
    const char* text = IOString ? IOString : "";
    if (*text) {
        bool prefixed = true;
        int story = 0;
        if (strncasecmp(text, "story ", 6) == 0)
            story = story_number(text + 6);
        else if (strncasecmp(text, "s ", 2) == 0)
            story = story_number(text + 2);
        else
            prefixed = false;
        char line[300];
        // A prefix without a usable number is not a command: "story 5" sets story 5, while "s
        // hello" reads as 0 and goes on to the kick test and then out as ordinary chat.
        if (prefixed && story != 0) {
            MultiplayerStartStory = story;
            std::snprintf(line, sizeof line, "Starting story set to %d", story);
            Start_NewChatText(line, 2);
        } else if (Console_KickLine(text)) {
            // The host's command: answered in the chat, sent to nobody.
        } else {
            std::snprintf(line, sizeof line, "%.10s: %s", EN >= 0 && EN <= 18 ? PlayerNev[EN] : "", text);
            Start_NewChatText(line, 6);
            SendLine(text);
        }
    }
    IOMode = true;
    IOAzonosito = IO_LOBBY;
    // The text is emptied only now because the local pointer above refers to the same buffer,
    // which had to stay intact until the line was shown and sent.
    if (IOString) IOString[0] = 0;
    // A name longer than the line leaves no room rather than a negative length.
    IOMaxLen = std::max(0, LOBBY_LINE_ROOM - int(strnlen(MultiplayerNev, sizeof MultiplayerNev)));
    IOCharSize = 2;
    IOKurzor = 0;
    IOGombnyomasraTorles = false;
}

// The chat line is tested before the screen because it can be open over any game screen, and
// Escape must then close it without reaching that screen's own cancel action. While a screen
// change is pending, Escape only drops the clear-on-key flag.
void escape_in_entry() {
    IOGombnyomasraTorles = false;
    if (change_pending_keyboard()) return;
    if (IOAzonosito == IO_CHAT) {
        IOMode = false;
        return;
    }
    switch (AktKep) {
    case SCREEN_OPTIONS: Options_EscPressed(); break;
    case SCREEN_MULTIPLAYER_SETUP: AktKepKell = SCREEN_MAIN_MENU; break;
    case SCREEN_CHAT: break;
    case SCREEN_MAIN_MENU:
        // These three entries belong to the multiplayer selection, so the menu's own cancel
        // functions run; IOMode is not touched here. Any other entry on the main menu is simply
        // closed.
        if (IOAzonosito == IO_MENU_151 || IOAzonosito == IO_MENU_152 || IOAzonosito == IO_MENU_154) {
            MainScr_ESCPressedWhenMultiplayerselect();
            MainScr_CancelIPEnter();
        } else {
            IOMode = false;
        }
        break;
    case SCREEN_DESIGN: DesignKeyboardEscPressed(); break;
    case SCREEN_GALAXY_MAP:
        // The size limit cuts a backup longer than the entry allows, so the restored text fits the
        // IOMaxLen + 1 bytes the buffer must have.
        if (IOString && IOMaxLen > 0) std::snprintf(IOString, size_t(IOMaxLen) + 1, "%s", IOStringBackup);
        IOMode = false;
        break;
    default: IOMode = false; break;
    }
}

void return_in_entry() {
    IOGombnyomasraTorles = false;
    if (IOAzonosito == IO_CHAT) {
        // Closed before the command runs, so a text entry that the command itself opens is not
        // shut again afterwards.
        IOMode = false;
        if (EnterChatText[0]) ExecuteString(EnterChatText);
        return;
    }
    switch (AktKep) {
    case SCREEN_OPTIONS: Options_EnterPressed(); break;
    case SCREEN_MULTIPLAYER_SETUP: lobby_line(); break;
    case SCREEN_MAIN_MENU: MainScr_IPEntered(); break;
    case SCREEN_CHAT:
        if (!change_pending_keyboard()) Irc_KeyEnter();
        break;
    case SCREEN_DESIGN: DesignEntertNyomott(); break;
    case SCREEN_GALAXY_MAP:
        // Accepting a name also reports a tutorial step: entry 22 reports event 4 and entry 21
        // reports event 3. The text needs no copying, since it was edited in place.
        if (IOAzonosito == IO_GALAXY_NAME_22) TutorialCheckEvent(4);
        if (IOAzonosito == IO_GALAXY_NAME_21) TutorialCheckEvent(3);
        IOMode = false;
        break;
    case SCREEN_COLONY: IOMode = false; break;
    default: break;
    }
}

void edit_key(int code) {
    switch (code) {
    case KEY_BACKSPACE:
        // A pre-filled text still waiting to be cleared is emptied as a whole, after which the
        // cursor is at 0 and there is no single character left to remove.
        clear_on_key();
        clamp_cursor();
        if (IOKurzor > 0) remove_at_keyboard(--IOKurzor);
        break;
    case KEY_DELETE:
        clear_on_key();
        clamp_cursor();
        remove_at_keyboard(IOKurzor);
        break;
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_HOME:
    case KEY_END:
        IOGombnyomasraTorles = false;
        if (code == KEY_LEFT) --IOKurzor;
        if (code == KEY_RIGHT) ++IOKurzor;
        if (code == KEY_HOME) IOKurzor = 0;
        if (code == KEY_END) IOKurzor = text_length_keyboard();
        clamp_cursor();
        break;
    case KEY_ESCAPE: escape_in_entry(); break;
    case KEY_RETURN: return_in_entry(); break;
    default: break;
    }
}

// --- Pause and game speed ------------------------------------------------------------------------------------

bool may_change_time() {
    if (MultiPlayerMode) return !OnlyServerCanModifyTime || SuperVisor;
    return AktKep != SCREEN_MESSAGES && AktKep <= SCREEN_LAST_GAME && nemlehetidotallitani == 0;
}

void toggle_pause() {
    if (!may_change_time()) return;
    if (MultiPlayerMode) {
        // In multiplayer the wanted state is sent as a command and IdoPause is left as it is here;
        // single player sets it directly. The byte count passed to Multi_Send must match the
        // variable behind the pointer: 1 here, 4 for the speed.
        const uint8_t pause = !IdoPause;
        Multi_Send(CMD_PAUSE, EN, 1, &pause, 0);
    } else {
        SetIdoPause(!IdoPause, false);
    }
}

// Choosing a speed also ends a pause, in both modes. The speed goes out before the resume command.
void set_speed(int32_t n) {
    if (!may_change_time()) return;
    if (MultiPlayerMode) {
        const uint8_t resume = 0;
        Multi_Send(CMD_SPEED, EN, 4, &n, 0);
        Multi_Send(CMD_PAUSE, EN, 1, &resume, 0);
    } else {
        PlaySoundGlobal(10);
        SetIdoSpeed(n, false);
        SetIdoPause(false, false);
    }
}

// --- Keys ----------------------------------------------------------------------------------------------------

void function_key(int target) {
    if (change_pending_keyboard() || held_on_screen() || messages_busy()) return;
    // held_on_screen is lifted by cheat mode; this repeats the load-only case so that it holds
    // even then.
    if (AktKep == SCREEN_OPTIONS && OptionsCsakLoadLehet) return;
    if (AktKep > SCREEN_OPTIONS || target == AktKep) return;
    if (KepernyokLetiltva[target] && !DEBUGX) {
        // A screen shut for the race or the game says why, not nothing.
        const std::string why = ScreenBanReason(target);
        if (!why.empty()) ScrollHibaUzenet(why.c_str());
        return;
    }
    if (target == SCREEN_SPACE_BATTLE && !space_battle_running()) return;
    if (TutorialEvent == 28 && target == SCREEN_COLONY) {
        // During tutorial event 28, F3 is refused while the selected planet is the tutorial's main
        // one, and completes the event for another planet. The index is checked before the table
        // is read, and the comparison stops at the field's size, so a name filling the field needs
        // no NUL.
        const bool main_planet = AktPlanet >= 0 && AktPlanet <= 200 &&
                                 std::strncmp(Bolygok[AktPlanet].pNev, Tutorial_MainBolygoNeve,
                                              sizeof Bolygok[AktPlanet].pNev) == 0;
        if (main_planet) return;
        TutorialCheckEvent(28);
    }
    AktKepKell = target;
}

void key_press() {
    // F1 to F11 give 1 to 11: F3 is 114, less 111 is 3, the colony. This comes before the
    // text-entry test, so screens can be switched while typing. With no entry open, the key is
    // afterwards passed to the current screen as well.
    if (Key_Buffer >= KEY_F1 && Key_Buffer <= KEY_F11) function_key(Key_Buffer - (KEY_F1 - 1));
    if (IOMode) {
        edit_key(Key_Buffer);
        return;
    }
    switch (Key_Buffer) {
    case KEY_RETURN:
        if (AktKep == SCREEN_MAIN_MENU) YouAreDisconnectedVolt = false;
        open_chat_line_if_allowed();
        // Return reaches the screen's handler even when it has just opened the chat line.
        DispatchKeyboard(Key_Buffer, 0, true);
        break;
    case KEY_SPACE: toggle_pause(); break;
    case KEY_0:
        MeasureInit();
        DebugData[DEBUG_MEASURE] = 1;
        break;
    case KEY_1:
    case KEY_2:
    case KEY_3: set_speed(Key_Buffer - KEY_0); break;
    default: DispatchKeyboard(Key_Buffer, 0, true); break;
    }
}

void messages_key() {
    // A banned messages screen swallows the key without giving a reason, unlike function_key. If
    // the screen cannot be requested now, for example during a battle, the letter goes to the
    // current screen instead.
    if (KepernyokLetiltva[SCREEN_MESSAGES]) return;
    if (AktKep != SCREEN_MESSAGES && AktKep <= SCREEN_OPTIONS && AktKepKell == 0 && !held_on_screen())
        AktKepKell = SCREEN_MESSAGES;
    else
        DispatchKeyboard(0, Key_Buffer, true);
}

void character() {
    if (IOMode) {
        char c = 0;
        if (!accepted_character(Key_Buffer, c)) return;
        // The lobby's line has room for its player's name and the text in one chat row; it stopped without a word.
        if (IOAzonosito == IO_LOBBY && text_length_keyboard() >= IOMaxLen) Start_ChatLineFull();
        insert_character(c);
        return;
    }
    switch (Key_Buffer) {
    case 'o':
    case 'O':
        if (!messages_busy()) ESC_Pressed();
        break;
    case 'v':
    case 'V': VerzioKiirasIdo = kxclock::ticks(); break;
    case 'p':
    case 'P': toggle_pause(); break;
    case 'm':
    case 'M': messages_key(); break;
    case KEY_GRAVE_ACCENT:
        // Screens above the options receive the accent as a character. Elsewhere it opens the chat
        // line and is used up, so it does not appear in the text.
        if (AktKep > SCREEN_OPTIONS)
            DispatchKeyboard(0, Key_Buffer, true);
        else
            open_chat_line_if_allowed();
        break;
    default: DispatchKeyboard(0, Key_Buffer, true); break;
    }
}

// Registers a reset that returns the editor and the current key to their starting values. IOString
// is dropped along with IOMode, so no pointer to a screen's buffer outlives the reset; the helpers
// treat null as an empty text.
QTV_AT_START(Legacy_RegisterReset([] {
    Key_Buffer = 0;
    Key_Virt = 0;
    IOMode = false;
    IOAzonosito = 0;
    IOString = nullptr;
    IOStringBackup[0] = 0;
    IOMaxLen = 0;
    IOX = IOY = IOCharSize = IOColor = 0;
    IOKurzor = 0;
    IOGombnyomasraTorles = false;
    EnterChatText[0] = 0;
}));

} // namespace

bool ReadNext() {
    constexpr int steps = int(sizeof MouseKeyboardAllapotTomb / sizeof MouseKeyboardAllapotTomb[0]);
    const int step = TutorialActMouseAllapot;
    if (tutorial_playing_keyboard()) {
        if (step < 0 || step >= steps) return false;
        MouseKeyboardAllapot& s = MouseKeyboardAllapotTomb[step];
        if (!s.keys_recorded) return false;
        // A step holds up to four keys, with 0 marking a free slot. Zeroing a key as it is handed
        // out makes the next call move on and lets DoKeyboard's loop end.
        for (int i = 0; i < 4; ++i) {
            if (s.keys[i] == 0) continue;
            Key_Buffer = s.keys[i];
            Key_Virt = s.key_kinds[i];
            s.keys[i] = 0;
            return true;
        }
        return false;
    }
    // An index outside the ring resets both to 0, which empties the queue and keeps the array
    // reads below in range.
    if (fk_from < 0 || fk_from >= FKBUF_SIZE || fk_to < 0 || fk_to >= FKBUF_SIZE) fk_from = fk_to = 0;
    if (fk_from == fk_to) return false;
    if (TutorialMouseSave && step >= 0 && step < steps) {
        MouseKeyboardAllapot& s = MouseKeyboardAllapotTomb[step];
        // The first key recorded for a step clears its slots, so old contents do not count as
        // taken. A fifth key in the same step finds no free slot: it is still processed now, but
        // is missing from the recording.
        if (!s.keys_recorded) {
            for (int i = 0; i < 4; ++i) s.keys[i] = 0;
        }
        for (int i = 0; i < 4; ++i) {
            if (s.keys[i] != 0) continue;
            s.keys[i] = FKBuf[fk_from];
            s.key_kinds[i] = FKVirt[fk_from];
            s.keys_recorded = true;
            break;
        }
    }
    Key_Buffer = FKBuf[fk_from];
    Key_Virt = FKVirt[fk_from];
    fk_from = (fk_from + 1) % FKBUF_SIZE;
    return true;
}

// Moves the read index up to the write index, which is how the ring represents empty; the stored
// codes stay until overwritten.
void ClearKeyboardBuffer() { fk_from = fk_to; }

// Both tests are needed, because closing the chat line clears IOMode but leaves its id in
// IOAzonosito.
bool Keyboard_ChatLineOpen() { return IOMode && IOAzonosito == IO_CHAT; }

void DoKeyboard() {
    // Reported before the keys are handled, so an entry opened or closed in this pass is passed on
    // at the next call.
    if (ControlConfig.gesture_enabled) qtv_set_input_mode(IOMode, IOString, IOMaxLen);
    while (ReadNext()) {
        switch (Key_Virt) {
        case FKVIRT_PRESS: key_press(); break;
        case FKVIRT_CHAR: character(); break;
        // Releases skip the text entry and go to the screen even while typing, so a handler can
        // see a release whose press it never received.
        case FKVIRT_RELEASE: DispatchKeyboard(Key_Buffer, 0, false); break;
        default: break;
        }
    }
}

void DispatchKeyboard(int vk, int ch, bool pressed) {
    switch (AktKep) {
    case SCREEN_GALAXY_MAP: StarmapKeyboardHandler(vk, ch, pressed); break;
    case SCREEN_COLONY: ColonyKeyboardHandler(vk, ch, pressed); break;
    case SCREEN_RESEARCH: ResearchKeyboardHandler(vk, ch, pressed); break;
    case SCREEN_DESIGN: DesignKeyboardHandler(vk, ch, pressed); break;
    case SCREEN_ESPIONAGE: SpyKeyboardHandler(vk, ch, pressed); break;
    case SCREEN_TRADE: TradeKeyboardHandler(vk, ch, pressed); break;
    case SCREEN_MESSAGES: MessagesKeyboardHandler(vk, ch, pressed); break;
    case SCREEN_SPACE_BATTLE: SpaceWarKeyboardHandler(vk, ch, pressed); break;
    case SCREEN_MAIN_MENU: MainscrKeyboardHandler(vk, ch, pressed); break;
    default: break;
    }
}

bool ReadNextGesture(sGestureData& gesture) {
    const sGestureData* sample = FingerEventConverter.GetGestureEvent();
    if (!sample) return false;
    gesture = *sample;
    return true;
}

void DispatchGesture(const sGestureData& gesture) {
    switch (AktKep) {
    case SCREEN_GALAXY_MAP: StarmapGestureHandler(gesture); break;
    case SCREEN_COLONY: ColonyGestureHandler(gesture); break;
    case SCREEN_SPACE_BATTLE: SpaceWarGestureHandler(gesture); break;
    default: break;
    }
}

// Samples are drained on every screen, so those made where no handler exists are dropped and do
// not reach a later screen.
void DoGesture() {
    sGestureData gesture;
    while (ReadNextGesture(gesture)) DispatchGesture(gesture);
}
