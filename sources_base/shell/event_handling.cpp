// The legacy event handling; see the header.
#include "sources_base/shell/event_handling.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/drawover.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/cutscene.h"

#include <algorithm>

// Turns SDL events into the legacy game's input state. MainCallBack takes an event in and,
// depending on touch mode, passes it to the finger converter, to MainCallBackEventHandler or to
// both; QTV_UpdateEvents later feeds the converter's released mouse events into that same handler.
// The handler writes mouse position, buttons and modifier flags directly, while key presses,
// releases and characters go into the ring formed by FKBuf, FKVirt, fk_from and fk_to. Escape is
// acted on at once, according to the current screen. A playing tutorial holds back mouse and
// modifier changes, and an active draw-over holds back ring entries.
int32_t FKBuf[FKBUF_SIZE];
uint8_t FKVirt[FKBUF_SIZE];
int32_t fk_from = 0;
int32_t fk_to = 0;

bool IsActive = true;

namespace {

struct KeyRemap {
    SDL_Keycode key;
    int code;
};

// Left and right modifier keys share one code, so the game cannot tell them apart. A key missing
// here, such as a letter, counts as unknown: it makes no press entry, and its character arrives
// through the text event instead.
const KeyRemap key_remaps[] = {
    {SDLK_BACKSPACE, KEY_BACKSPACE}, {SDLK_RETURN, KEY_RETURN}, {SDLK_ESCAPE, KEY_ESCAPE}, {SDLK_SPACE, KEY_SPACE},
    {SDLK_1, KEY_1},     {SDLK_2, KEY_2},     {SDLK_3, KEY_3},     {SDLK_4, KEY_4},     {SDLK_5, KEY_5},
    {SDLK_6, KEY_6},     {SDLK_7, KEY_7},     {SDLK_8, KEY_8},     {SDLK_9, KEY_9},
    {SDLK_F1, KEY_F1},   {SDLK_F2, KEY_F2},   {SDLK_F3, KEY_F3},   {SDLK_F4, KEY_F4},   {SDLK_F5, KEY_F5},
    {SDLK_F6, KEY_F6},   {SDLK_F7, KEY_F7},   {SDLK_F8, KEY_F8},   {SDLK_F9, KEY_F9},   {SDLK_F10, KEY_F10},
    {SDLK_F11, KEY_F11}, {SDLK_F12, KEY_F12},
    {SDLK_PAGEUP, KEY_PAGE_UP}, {SDLK_PAGEDOWN, KEY_PAGE_DOWN},
    {SDLK_RIGHT, KEY_RIGHT}, {SDLK_LEFT, KEY_LEFT}, {SDLK_DOWN, KEY_DOWN}, {SDLK_UP, KEY_UP},
    {SDLK_KP_MINUS, KEY_NUMPAD_MINUS}, {SDLK_KP_PLUS, KEY_NUMPAD_PLUS},
    {SDLK_LCTRL, KEY_CONTROL}, {SDLK_RCTRL, KEY_CONTROL},
    {SDLK_LSHIFT, KEY_SHIFT},  {SDLK_RSHIFT, KEY_SHIFT},
    {SDLK_LALT, KEY_ALT},      {SDLK_RALT, KEY_ALT},
};

bool overlay_idle() { return ISNOTACTIVE_DrawOver(); }
// The tutorial moves the pointer and owns the modifiers while it plays outside the options screen.
bool tutorial_playing_event_handling() {
    return TutorialActive && AktKep != SCREEN_OPTIONS;
}
// While this holds, Escape is ignored here and in ESC_Pressed, so it cannot overwrite a screen
// request already waiting in AktKepKell.
bool change_pending_event_handling() {
    return Atlepes || Belep || AktKepKell != 0;
}

// One slot always stays unused, so that equal positions can only mean an empty ring. With fk_to at
// 255 the next position is 256 % 256 = 0; if fk_from is 0, the ring is full.
void push_key(int32_t code, uint8_t kind) {
    if ((fk_to + 1) % FKBUF_SIZE == fk_from) return; // full: the entry is dropped
    FKBuf[fk_to] = code;
    FKVirt[fk_to] = kind;
    fk_to = (fk_to + 1) % FKBUF_SIZE;
}

void set_modifier(int code, bool down) {
    if (code == KEY_SHIFT) KeyShift = down;
    if (code == KEY_CONTROL) KeyCtrl = down;
    if (code == KEY_ALT) KeyAlt = down;
}

bool starmap_panel_open() {
    return StarmapProductMode || StarmapTransferMode || StarmapFleetMode || StarmapPlanetInfoMod || StarmapTanksInfo;
}

// Depending on the screen, Escape stores an icon number in AktIkonKell, requests another screen,
// leaves a mode of the current screen or falls back to ESC_Pressed, which toggles the options
// screen.
void escape_pressed() {
    if (bink_playing && AktKep != SCREEN_MESSAGES) return;
    if (IOMode || change_pending_event_handling()) return;
    if (AktKep == SCREEN_MESSAGES && (AktValasztasok != 0 || !KiirtaMar)) return;
    switch (AktKep) {
    case SCREEN_HELP:
        AktIkonKell = 36;
        break;
    case SCREEN_GALAXY_MAP:
        if (starmap_panel_open())
            AktIkonKell = 39;
        else
            ESC_Pressed();
        break;
    case SCREEN_COLONY:
        if (ColonyPlanetInfoMod)
            AktIkonKell = 61;
        else
            ESC_Pressed();
        break;
    case SCREEN_MESSAGES:
        AktIkonKell = 37;
        break;
    case SCREEN_MAIN_MENU:
        // Cleared on each Escape that gets here, even when no mode is selected and nothing else
        // happens.
        YouAreDisconnectedVolt = false;
        if (Mode_MultiPlayerSelected || Mode_SinglePlayerSelected || Mode_Tutorial_Valasztas ||
            Mode_Scenario_Valasztas)
            MainScr_ESCPressedWhenMultiplayerselect();
        break;
    case SCREEN_MULTIPLAYER_SETUP:
        AktKepKell = SCREEN_MAIN_MENU;
        break;
    // The empty case is needed: without it the chat screen would take the default branch and ask
    // for the options screen.
    case SCREEN_CHAT:
        break;
    case SCREEN_DESIGN:
        if (DesignTervezesMod)
            DesignKeyboardEscPressed();
        else
            ESC_Pressed();
        break;
    default:
        ESC_Pressed();
        break;
    }
    // Tests the variable, not the branch taken, so an icon number still waiting from earlier
    // removes the menus too.
    if (AktIkonKell > 0) DeleteMenus();
}

void key_down(const SDL_Keysym& key) {
    int code = 0;
    const bool known = remapKeyCodes(key, code);
    // Must stay ahead of the return for unknown keys: letters are not in key_remaps, so these
    // shortcuts would otherwise never be reached.
    if (overlay_idle() && !IOMode && (TutorialActive || TutorialPaused)) {
        // Tested on the code after remapping: the letters by their raw codes, and F5 gives 116 as t does.
        if (code == 'j' && DEBUGLEHET) TutorialStop(true);
        if (code == 't') TutorialTextShown = !TutorialTextShown;
        if (code == 'o') ESC_Pressed();
    }
    if (!known) return;
    if (overlay_idle()) {
        // Escape is put into the ring as well as acted on, so the reader of the ring still sees
        // the key.
        push_key(code, FKVIRT_PRESS);
        if (code == KEY_ESCAPE) escape_pressed();
    }
    // Not tied to the draw-over, unlike the ring, so the modifier flags stay in step with the
    // keyboard while it is active.
    if (!tutorial_playing_event_handling()) set_modifier(code, true);
}

// The result of remapKeyCodes is ignored on purpose of the ring's format: unmapped keys leave a
// release entry though they left no press. Typing a capital A gives a Shift press, the character
// 65, the release 97 (SDLK_a) and a Shift release.
void key_up(const SDL_Keysym& key) {
    int code = 0;
    remapKeyCodes(key, code);
    if (!tutorial_playing_event_handling()) set_modifier(code, false);
    if (overlay_idle()) push_key(code, FKVIRT_RELEASE);
}

void text_input(const SDL_TextInputEvent& text) {
    // Only a single byte is a legacy character; longer (UTF-8) texts are not taken.
    if (text.text[0] == 0 || text.text[1] != 0) return;
    // The cast makes the sign extension independent of whether plain char is signed: a byte 0xE9
    // is stored as -23.
    if (overlay_idle()) push_key(int32_t(static_cast<signed char>(text.text[0])), FKVIRT_CHAR);
}

// A window position to the 640 x 480 legacy screen. Before the legacy area is laid out it has no size: map to
// its corner rather than divide by zero.
int32_t to_legacy(int32_t pos, int32_t origin, int32_t size, int32_t legacy_size) {
    if (size <= 0) return 0;
    // The product is taken in 64 bits so that it cannot overflow. With an area 1280 wide starting
    // at 100, position 740 gives (740 - 100) * 640 / 1280 = 320. Positions outside the area give
    // results below 0 or beyond the legacy size; nothing is clamped here.
    return int32_t(int64_t(pos - origin) * legacy_size / size);
}

void mouse_motion(SDL_MouseMotionEvent& motion) {
    // The state is SDL's mask of held buttons, so the marker follows the pointer only during a
    // drag. It needs window coordinates and therefore comes before the event is rewritten.
    if (!ControlConfig.gesture_enabled && motion.state != 0) qtv_finger_display(0, motion.x, motion.y);
    Mouse_Phys_x = motion.x;
    Mouse_Phys_y = motion.y;
    const int32_t x = to_legacy(motion.x, QTV_VIRTUAL_POSX, QTV_VIRTUAL_WIDTH, 640);
    const int32_t y = to_legacy(motion.y, QTV_VIRTUAL_POSY, QTV_VIRTUAL_HEIGHT, 480);
    // Rewritten ahead of the tutorial check, so the caller gets legacy coordinates even when the
    // mouse state is left alone.
    motion.x = x;
    motion.y = y;
    if (tutorial_playing_event_handling()) return;
    if (!Mouse_Megfogva_Fizikailag) {
        Mouse_Akt_x = x;
        Mouse_Akt_y = y;
        return;
    }
    // The change must be added before the position is overwritten. With a position of 50, x = 160
    // adds 10 and moves the position to 60. The change uses the unclamped value, so at the edge
    // movement still counts: position 0 and x = 60 add -40 while the position stays 0.
    Mouse_Megfogva_Valtozas_x += (x - 100) - Mouse_Akt_x;
    Mouse_Megfogva_Valtozas_y += (y - 100) - Mouse_Akt_y;
    Mouse_Akt_x = std::clamp(x - 100, 0, 637);
    Mouse_Akt_y = std::clamp(y - 100, 0, 475);
}

// Before the second and later button changes since the last latch, the live state is saved for the latch.
void count_button_change() {
    // Call this before touching the live flags. For a press and release between two latches, the
    // press only raises the counter to 1; the release then finds 1 and saves the still pressed
    // state, so the short click is not lost. A further change overwrites the saved state with the
    // one just before it.
    if (Mouse_LastValtozas_Hanyadik > 0) {
        Mouse_LastValtozas_Gomb = Mouse_Akt_Gomb;
        Mouse_LastValtozas_Bal = Mouse_Akt_Bal;
        Mouse_LastValtozas_Jobb = Mouse_Akt_Jobb;
        Mouse_LastValtozas_x = Mouse_Akt_x;
        Mouse_LastValtozas_y = Mouse_Akt_y;
    }
    ++Mouse_LastValtozas_Hanyadik;
}

void mouse_button_down(const SDL_MouseButtonEvent& button) {
    if (!ControlConfig.gesture_enabled) qtv_finger_display(0, button.x, button.y);
    if (button.button != SDL_BUTTON_LEFT && button.button != SDL_BUTTON_RIGHT) return;
    if (tutorial_playing_event_handling()) return;
    count_button_change();
    if (button.button == SDL_BUTTON_LEFT) {
        Mouse_Akt_Bal = true;
        // The press position comes from the legacy mouse state, because the button event's own
        // coordinates are not converted to the legacy screen.
        Mouse_LastPressed_Bal_x = Mouse_x;
        Mouse_LastPressed_Bal_y = Mouse_y;
    } else {
        Mouse_Akt_Jobb = true;
        Mouse_LastPressed_Jobb_x = Mouse_x;
        Mouse_LastPressed_Jobb_y = Mouse_y;
    }
    Mouse_Akt_Gomb = true;
    Mouse_FelengedesMajdMegvar = false;
}

void mouse_button_up(const SDL_MouseButtonEvent& button) {
    if (!ControlConfig.gesture_enabled) qtv_finger_display_remove(0);
    if (button.button != SDL_BUTTON_LEFT && button.button != SDL_BUTTON_RIGHT) return;
    if (tutorial_playing_event_handling()) return;
    count_button_change();
    if (button.button == SDL_BUTTON_LEFT)
        Mouse_Akt_Bal = false;
    else
        Mouse_Akt_Jobb = false;
    // Stays set while the other button is still held.
    Mouse_Akt_Gomb = Mouse_Akt_Bal || Mouse_Akt_Jobb;
}

void quit() {
    if (bink_playing) CloseBink();
    TutorialStop(false);
    SaveGlobalRegistrySettings();
    MouseIkonKep = nullptr;
    // Leaving is only requested by this flag, raised last, after the video and the tutorial have
    // been stopped and the settings saved.
    KilepesKell = true;
}

// Equal positions alone empty the ring; mouse state and modifier flags are not touched here.
void reset_event_handling() {
    for (int i = 0; i < FKBUF_SIZE; ++i) {
        FKBuf[i] = 0;
        FKVirt[i] = 0;
    }
    fk_from = fk_to = 0;
    IsActive = true;
}

QTV_AT_START(Legacy_RegisterReset(&reset_event_handling));

} // namespace

// The code is written whether or not the key is found, which is what lets key_up ignore the
// result.
bool remapKeyCodes(const SDL_Keysym& key, int& code) {
    for (const KeyRemap& remap : key_remaps) {
        if (remap.key == key.sym) {
            code = remap.code;
            return true;
        }
    }
    code = key.sym;
    return false;
}

void QTV_MainCallBack(SDL_Event* event) {
    if (event) MainCallBack(*event);
}

void MainCallBack(SDL_Event& event) {
    if (ControlConfig.gesture_enabled) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            MainCallBackEventHandler(event);
            return;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return; // real mouse input never reaches the legacy game in touch mode
        default:
            // Nothing reaches the legacy state from here; the resulting mouse events come out
            // later through QTV_UpdateEvents.
            ConvertFingerEventToMouse(event);
            return;
        }
    }
    // HandleEvent returns 0 on each of its paths, so the event goes on to the handler once the
    // finger tracking has seen it.
    if (ConvertFingerEventToMouse(event) == 0) MainCallBackEventHandler(event);
}

int ConvertFingerEventToMouse(const SDL_Event& event) { return FingerEventConverter.HandleEvent(event); }

int ConvertFingerEventToMouseUpdate() { return FingerEventConverter.Update(); }

// Released events enter the handler directly, since MainCallBack would discard mouse events in
// touch mode. The pointers lead into the converter's own array, where the handler rewrites motion
// positions in place.
int QTV_UpdateEvents() {
    const int released = ConvertFingerEventToMouseUpdate();
    for (int i = 0; i < released; ++i)
        if (SDL_Event* event = FingerEventConverter.GetEvent(i)) MainCallBackEventHandler(*event);
    return released;
}

void QTV_GlSetDefaults() { gl_set_defaults(); }

void HANDLEMESSAGES() {}

void MainCallBackEventHandler(SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit();
        break;
    case SDL_KEYDOWN:
        key_down(event.key.keysym);
        break;
    case SDL_KEYUP:
        key_up(event.key.keysym);
        break;
    case SDL_TEXTINPUT:
        text_input(event.text);
        break;
    case SDL_MOUSEMOTION:
        mouse_motion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
        mouse_button_down(event.button);
        break;
    case SDL_MOUSEBUTTONUP:
        mouse_button_up(event.button);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) Mouse_LeftWindow();
        break;
    default:
        break;
    }
}

void ESC_Pressed() {
    if (KepernyokLetiltva[SCREEN_OPTIONS]) return;
    // Gives the return trip a target when no earlier screen has been recorded.
    if (OptionsElottiKep == SCREEN_NONE) OptionsElottiKep = SCREEN_GALAXY_MAP;
    // These tests rely on the numeric order of the screen constants: screens numbered above the
    // options screen cannot open it, and it returns only to screens up to the space battle or to
    // the main menu.
    if (AktKep > SCREEN_OPTIONS) return;
    if (AktKep == SCREEN_OPTIONS && OptionsElottiKep > SCREEN_SPACE_BATTLE && OptionsElottiKep != SCREEN_MAIN_MENU)
        return;
    if (change_pending_event_handling()) return;
    OptionsRequestScreen(AktKep == SCREEN_OPTIONS ? OptionsElottiKep : SCREEN_OPTIONS);
}
