// The legacy event handling; see the header.
#include "sources_base/event_handling.h"

#include "sources_base/control_config.h"
#include "sources_base/ddutil.h"
#include "sources_base/finger_converter.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/mouse.h"
#include "sources_base/options.h"
#include "sources_base/qtvmain.h"
#include "sources_base/placeholders/colony.h"
#include "sources_base/console.h"
#include "sources_base/placeholders/design.h"
#include "sources_base/placeholders/drawover.h"
#include "sources_base/keyboard.h"
#include "sources_base/placeholders/mainscr.h"
#include "sources_base/messages.h"
#include "sources_base/placeholders/messages_screen.h"
#include "sources_base/placeholders/options.h"
#include "sources_base/qtv_common_new.h"
#include "sources_base/placeholders/qtv_toolbar.h"
#include "sources_base/placeholders/screens.h"
#include "sources_base/placeholders/starmap.h"
#include "sources_base/placeholders/tutorial.h"
#include "sources_new/cutscene.h"

#include <algorithm>

// Turns SDL events into the state that the legacy game works from: a ring of key entries in FKBuf
// and FKVirt, modifier flags, mouse position and buttons, and requests for another screen.
// MainCallBack decides whether an event goes to the finger converter or to
// MainCallBackEventHandler, which hands it to one handler per event type. Events that the
// converter releases later come out through QTV_UpdateEvents and enter the same dispatcher. An
// active draw-over keeps keys out of the ring, and a playing tutorial blocks modifiers, pointer
// moves and buttons.
int32_t FKBuf[FKBUF_SIZE];
uint8_t FKVirt[FKBUF_SIZE];
int32_t fk_from = 0;
int32_t fk_to = 0;

bool IsActive = true;

namespace {

constexpr int options_screen = 13;

// Legacy key codes (Windows virtual keys).
enum : int {
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
};

struct KeyRemap {
    SDL_Keycode key;
    int code;
};

const KeyRemap key_remaps[] = {
    {SDLK_BACKSPACE, 8}, {SDLK_RETURN, 13}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32},
    {SDLK_1, 49},        {SDLK_2, 50},      {SDLK_3, 51},      {SDLK_4, 52},       {SDLK_5, 53},
    {SDLK_6, 54},        {SDLK_7, 55},      {SDLK_8, 56},      {SDLK_9, 57},
    {SDLK_F1, 112},      {SDLK_F2, 113},    {SDLK_F3, 114},    {SDLK_F4, 115},     {SDLK_F5, 116},
    {SDLK_F6, 117},      {SDLK_F7, 118},    {SDLK_F8, 119},    {SDLK_F9, 120},     {SDLK_F10, 121},
    {SDLK_F11, 122},     {SDLK_F12, 123},
    // Page Up is 34 and Page Down 33, the other way round from the virtual keys; the screens expect it so.
    {SDLK_PAGEUP, 34},   {SDLK_PAGEDOWN, 33},
    {SDLK_RIGHT, 39},    {SDLK_LEFT, 37},   {SDLK_DOWN, 40},   {SDLK_UP, 38},
    {SDLK_KP_MINUS, 109}, {SDLK_KP_PLUS, 107},
    {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LALT, VK_MENU},     {SDLK_RALT, VK_MENU},
};

bool overlay_idle() { return ISNOTACTIVE_DrawOver(); }
// The tutorial moves the pointer and owns the modifiers while it plays outside the options screen.
bool tutorial_playing() { return TutorialActive && AktKep != options_screen; }
bool change_pending() { return Atlepes || Belep || AktKepKell != 0; }

void push_key(int32_t code, uint8_t kind) {
    // One slot always stays free: filling it would make fk_to equal fk_from, and a full ring would
    // look empty. With 4 slots, 3 entries would fit.
    if ((fk_to + 1) % FKBUF_SIZE == fk_from) return; // full: the entry is dropped
    FKBuf[fk_to] = code;
    FKVirt[fk_to] = kind;
    fk_to = (fk_to + 1) % FKBUF_SIZE;
}

void set_modifier(int code, bool down) {
    if (code == VK_SHIFT) KeyShift = down;
    if (code == VK_CONTROL) KeyCtrl = down;
    if (code == VK_MENU) KeyAlt = down;
}

bool starmap_panel_open() {
    return StarmapProductMode || StarmapTransferMode || StarmapFleetMode || StarmapPlanetInfoMod || StarmapTanksInfo;
}

// Picks what Escape does on the current screen, mostly by leaving a request in AktIkonKell or
// AktKepKell. It gives up while a change is pending, in IOMode, or while a video plays on a screen
// other than 10.
void escape_pressed() {
    if (bink_playing && AktKep != 10) return;
    if (IOMode || change_pending()) return;
    if (AktKep == 10 && (AktValasztasok != 0 || !KiirtaMar)) return;
    switch (AktKep) {
    case 1:
        AktIkonKell = 36;
        break;
    case 2:
        if (starmap_panel_open())
            AktIkonKell = 39;
        else
            ESC_Pressed();
        break;
    case 3:
        if (ColonyPlanetInfoMod)
            AktIkonKell = 61;
        else
            ESC_Pressed();
        break;
    case 10:
        AktIkonKell = 37;
        break;
    case 15:
        YouAreDisconnectedVolt = false;
        if (Mode_MultiPlayerSelected || Mode_SinglePlayerSelected || Mode_Tutorial_Valasztas ||
            Mode_Scenario_Valasztas)
            MainScr_ESCPressedWhenMultiplayerselect();
        break;
    // ESC_Pressed changes nothing on screens above 13, so screen 14 asks for screen 15 itself.
    case 14:
        AktKepKell = 15;
        break;
    case 16:
        break;
    case 5:
        if (DesignTervezesMod)
            DesignKeyboardEscPressed();
        else
            ESC_Pressed();
        break;
    default:
        ESC_Pressed();
        break;
    }
    if (AktIkonKell > 0) DeleteMenus();
}

void key_down(const SDL_Keysym& key) {
    int code = 0;
    const bool known = remapKeyCodes(key, code);
    // This runs before the return for unlisted keys because 106 and 111 are the plain codes of j
    // and o, which the table does not hold.
    if (overlay_idle() && !IOMode && (TutorialActive || TutorialPaused)) {
        // Tested on the code after remapping: the letters by their raw codes, and F5 gives 116 as t does.
        if (code == 106 && DEBUGLEHET) TutorialStop(true);
        if (code == 116) TutorialTextShown = !TutorialTextShown;
        if (code == 111) ESC_Pressed();
    }
    if (!known) return;
    if (overlay_idle()) {
        push_key(code, FKVIRT_PRESS);
        if (code == VK_ESCAPE) escape_pressed();
    }
    // Modifiers are set even under an active draw-over, so they still match the keyboard when it
    // closes.
    if (!tutorial_playing()) set_modifier(code, true);
}

void key_up(const SDL_Keysym& key) {
    int code = 0;
    // The result is ignored since code is filled in either way: releasing the 0 key queues 48 as a
    // release, although key_down queued no press for it.
    remapKeyCodes(key, code);
    if (!tutorial_playing()) set_modifier(code, false);
    if (overlay_idle()) push_key(code, FKVIRT_RELEASE);
}

void text_input(const SDL_TextInputEvent& text) {
    // Only a single byte is a legacy character; longer (UTF-8) texts are not taken.
    if (text.text[0] == 0 || text.text[1] != 0) return;
    // FKVIRT_CHAR sets the character apart from key codes with the same number: a typed % is 37,
    // and so is the left arrow.
    if (overlay_idle()) push_key(int32_t(static_cast<signed char>(text.text[0])), FKVIRT_CHAR);
}

// A window position to the 640 x 480 legacy screen. Before the legacy area is laid out it has no size: map to
// its corner rather than divide by zero.
int32_t to_legacy(int32_t pos, int32_t origin, int32_t size, int32_t legacy_size) {
    if (size <= 0) return 0;
    // The product is taken in 64 bits so that it cannot overflow. With origin 160 and size 960,
    // position 640 gives 480 * 640 / 960 = 320, and position 100 gives -40: points outside the
    // area are not clamped here.
    return int32_t(int64_t(pos - origin) * legacy_size / size);
}

void mouse_motion(SDL_MouseMotionEvent& motion) {
    // The finger display takes window coordinates, so this must come before motion.x and motion.y
    // are overwritten below.
    if (!ControlConfig.gesture_enabled && motion.state != 0) qtv_finger_display(0, motion.x, motion.y);
    Mouse_Phys_x = motion.x;
    Mouse_Phys_y = motion.y;
    const int32_t x = to_legacy(motion.x, QTV_VIRTUAL_POSX, QTV_VIRTUAL_WIDTH, 640);
    const int32_t y = to_legacy(motion.y, QTV_VIRTUAL_POSY, QTV_VIRTUAL_HEIGHT, 480);
    // The caller's event is changed in place, so passing the same event through twice would scale
    // it twice.
    motion.x = x;
    motion.y = y;
    if (tutorial_playing()) return;
    if (!Mouse_Megfogva_Fizikailag) {
        Mouse_Akt_x = x;
        Mouse_Akt_y = y;
        return;
    }
    // While Mouse_Megfogva_Fizikailag is set, positions are offset by 100 and the movement is
    // added up before clamping. With Mouse_Akt_x at 5 and x at 90, the change is -10 - 5 = -15 and
    // the pointer stops at 0; another event at 90 adds -10 more, so movement continues past the
    // edge.
    Mouse_Megfogva_Valtozas_x += (x - 100) - Mouse_Akt_x;
    Mouse_Megfogva_Valtozas_y += (y - 100) - Mouse_Akt_y;
    Mouse_Akt_x = std::clamp(x - 100, 0, 637);
    Mouse_Akt_y = std::clamp(y - 100, 0, 475);
}

// Before the second and later button changes since the last latch, the live state is saved for the latch.
void count_button_change() {
    // Must run before the caller changes the buttons. For a quick click, the press only raises the
    // count from 0 to 1; the release then saves the pressed state before clearing it, so the click
    // is not lost.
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
    if (tutorial_playing()) return;
    count_button_change();
    if (button.button == SDL_BUTTON_LEFT) {
        Mouse_Akt_Bal = true;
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
    if (tutorial_playing()) return;
    count_button_change();
    if (button.button == SDL_BUTTON_LEFT)
        Mouse_Akt_Bal = false;
    else
        Mouse_Akt_Jobb = false;
    Mouse_Akt_Gomb = Mouse_Akt_Bal || Mouse_Akt_Jobb;
}

void quit() {
    if (bink_playing) CloseBink();
    TutorialStop(false);
    SaveGlobalRegistrySettings();
    MouseIkonKep = nullptr;
    KilepesKell = true;
}

void reset() {
    for (int i = 0; i < FKBUF_SIZE; ++i) {
        FKBuf[i] = 0;
        FKVirt[i] = 0;
    }
    fk_from = fk_to = 0;
    IsActive = true;
}

const bool registered = (Legacy_RegisterReset(&reset), true);

} // namespace

// Always writes code: a listed key gives its legacy code and true, such as F5 with 116, and any
// other gives its raw SDL code and false, such as the letter a with 97.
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
            ConvertFingerEventToMouse(event);
            return;
        }
    }
    if (ConvertFingerEventToMouse(event) == 0) MainCallBackEventHandler(event);
}

int ConvertFingerEventToMouse(const SDL_Event& event) { return FingerEventConverter.HandleEvent(event); }

int ConvertFingerEventToMouseUpdate() { return FingerEventConverter.Update(); }

int QTV_UpdateEvents() {
    const int released = ConvertFingerEventToMouseUpdate();
    // These go straight to the dispatcher, because MainCallBack would discard mouse events in
    // touch mode. A null event is skipped but still counts in the returned number.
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
    default:
        break;
    }
}

// Switches between the options screen and the one before it: from screen 3 it asks for 13, and
// from 13 it asks for OptionsElottiKep. If the options screen is disabled, both directions are
// blocked.
void ESC_Pressed() {
    if (KepernyokLetiltva[options_screen]) return;
    if (OptionsElottiKep == 0) OptionsElottiKep = 2;
    if (AktKep > options_screen) return;
    // The way back leads only to screens up to 11 or to 15; a stored 12 or 14 leaves the options
    // open.
    if (AktKep == options_screen && OptionsElottiKep > 11 && OptionsElottiKep != 15) return;
    if (change_pending()) return;
    const int target = AktKep == options_screen ? OptionsElottiKep : options_screen;
    if (target == 11) {
        // The space battle is not entered directly: the galaxy map passes on to it.
        AktKepKell = 2;
        starmaphovaleptovabb = 11;
        starmaphovaleptovabb2 = 0;
    } else {
        AktKepKell = target;
    }
}
