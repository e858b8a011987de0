// The options screen: its state, zones, per-frame logic, entering and leaving, and its drawing.
#include "sources_base/shell/options_screen.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/qtv_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// The screen that closing the options goes back to. Options_Belep never stores the options, help
// or messages screen from OldKep here: for help and messages it takes the screen that stood before
// them.
int32_t OptionsElottiKep = 0;
// While set, saving is off, the quit button leads straight to the main menu without the question,
// and GFX_Options draws the main screen's 3D scene behind the panels. A successful load clears it.
bool OptionsCsakLoadLehet = false;
// Blocks saving unless DEBUGX is set. Entry clears it except when coming from the colony or the
// space battle, and leaving clears it too, so whoever sets it must do so before the screen is
// entered.
bool OptionsHarcFolyik = false;
// While set, zones 2 and 3 are the two answers (2 goes to the main menu, 3 takes the question
// back) and Options_Main ignores the rest of the screen.
bool OptionsAreYouSureToQuitMode = false;
// Fade-in progress from 0 to 100. The panels' phases are cut out of this one number, so a change
// to its speed moves all of them.
float OptionsFelfadeles = 0;
// Set by OptionsGfx2D_2. The fade-in waits for it, so time spent loading before the first drawn
// frame does not eat up part of the fade.
bool OptionsVoltElsoframe = false;
bool OptionsKilepes = false;
// Fade-out progress, counted down to 0. While OptionsKilepes is set it replaces the phase progress
// of the panels.
int32_t OptionsKilepesValtozo = 0;
// Counts the fade-out frames drawn with the progress already at 0; the fade-out loop asks for two
// of them.
int32_t OptVoltNulla = 0;
bool OptionsOldIdoPause = false;
int32_t OptionsMouseXBackup = 0, OptionsMouseYBackup = 0, OptionsMouseGBackup = 0;
// Latched by GFX_Options once the main screen's scene has been the background. A successful load
// clears OptionsCsakLoadLehet, and without the latch the background would change in the middle of
// the fade-out.
bool Options_Kell3DHatter = false;
bool OptionsElsoFutas = true;
// Indexed by slot number 1 to 24; element 0 is not used.
SaveLeiroTipus SaveLeiro[25];
const char* const SaveSlotDamagedMark = "DAMAGED";
OptCsuszkaTipus OptCsuszkak[3];
faderstruktura optf;
meshid OptionsGfxCallbackHordozo1, OptionsGfxCallbackHordozo2, OptionsGfxCallbackHordozo3;
float OptionsFelfadelesV = 0;
// Progress of the slot list's panel and of the left panel. OptionsGfx2D_1 writes them and
// OptionsGfx2D_2 uses them as text brightness, so the first must be drawn before the second.
float OptionsBlokk1Atlatszosag = 0, OptionsBlokk2Atlatszosag = 0;
// Two vertices for each line, rebuilt by slider_bars whenever it draws.
_D3DTLVERTEX OptionsVonalTomb[2 * OPTIONS_VONAL_MAX];
int32_t OptionsHanyVonal = 0;

namespace {

// The screen's text table sections: 13/1 tooltips, 13/3 value words, 13/4 slider words, 13/5 captions.
constexpr int TEXTS_OPTIONS_SCREEN = 13;
// Marks the running text entry as this screen's own in IOAzonosito, so that title_entry_box does
// not draw an entry opened by another screen.
constexpr int IO_SAVE_TITLE = 131;
constexpr int TITLE_MAX = 32;
constexpr int SLOTS = 24;
constexpr int LAST_SAVE_SLOT = 22; // 23 and 24 (the autosave) are only loaded

// The screen uses no brushes.
BrushTipus OptionsBrushok[1];

// The save-title entry's text.
char title_buffer[TITLE_MAX + 1];

// The slider held by the pointer (-1 none), with the pointer x and the value at the press.
int held_slider = -1;
int held_x = 0, held_value = 0;

// 1 while a tutorial is active or paused and the self-playing demo is not running.
int tutorial_flag() { return (TutorialActive || TutorialPaused) && !SelfPlaying ? 1 : 0; }
bool in_tutorial() { return TutorialActive || TutorialPaused; }

// SaveAktivSlot is a stored setting and may hold any number; the clamp keeps it a valid index into
// SaveLeiro.
int selected_slot() { return std::clamp(int(SaveAktivSlot), 1, SLOTS); }

bool no_ground_battle() { return !OptionsHarcFolyik || DEBUGX; }

// Decides both whether the save zone reacts and whether its panel is drawn. Multiplayer games, a
// running tutorial and the load-only slots 23 and 24 rule saving out.
bool saving_possible() {
    return !OptionsCsakLoadLehet && no_ground_battle() && !MultiPlayerMode && SaveAktivSlot <= LAST_SAVE_SLOT &&
           tutorial_flag() == 0;
}

// An empty slot offers no loading, and neither does the screen while the quit question stands, as
// the answers take over the buttons.
bool loading_offered() {
    return SaveLeiro[selected_slot()].used && tutorial_flag() == 0 && !OptionsAreYouSureToQuitMode &&
           !MultiPlayerMode;
}

std::string text_options_screen(int group, int item) {
    return std::string(GetString(TEXTS_OPTIONS_SCREEN, group, item));
}

// Tooltip 0 gives the zone an empty text instead of looking one up in group 1.
void set_zone_options_screen(int zone, int x, int y, int w, int h, int tooltip, bool once) {
    Mouse_Szoveg_Set(zone, 0, x, y, w, h, tooltip > 0 ? text_options_screen(1, tooltip).c_str() : "", once,
                     1);
}

// The zone under the pointer this frame (the screen's own number; -30 for none).
bool pointer_over(int zone) { return Mouse_Darabol() == zone + 30; }

// The words are item numbers of text group 4. Six are enough because the caption picks one by
// value / 20: 0 to 19 gives the first, 79 gives index 3, and only 100 reaches index 5.
void slider_setup(OptCsuszkaTipus& s, int y, int value, const int (&words)[6], int title) {
    s.x = 30;
    s.y = y;
    s.width = 220;
    s.value = std::clamp(value, 0, 100);
    for (int i = 0; i < 6; ++i)
        std::snprintf(s.levels[i], sizeof s.levels[i], "- %s", text_options_screen(4, words[i]).c_str());
    std::snprintf(s.title, sizeof s.title, "%s", text_options_screen(4, title).c_str());
    s.continuous = true;
    s.visible = false;
    s.enabled = true;
}

// Takes the current global values, so it must run on each entry before the sliders are drawn,
// since drawing writes the slider values back. Music and gamma share y 110 because they are never
// visible on the same page.
void sliders_setup() {
    static constexpr int volume_words[6] = {1, 2, 3, 4, 5, 6};
    static constexpr int gamma_words[6] = {9, 2, 3, 4, 5, 6};
    slider_setup(OptCsuszkak[0], 110, GlobalMusicVolume, volume_words, 7);
    slider_setup(OptCsuszkak[1], 150, GlobalSoundVolume, volume_words, 8);
    slider_setup(OptCsuszkak[2], 110, GlobalGamma, gamma_words, 10);
    held_slider = -1;
}

// Loads the slot and picks the screen that follows. The change of screen is only requested through
// AktKepKell here.
void load_selected_slot() {
    // A refused slot leaves the game (or the menu) as it was and the screen open, its error line showing.
    if (!LoadSave(selected_slot(), "", 1)) {
        OptionsRefreshSlots();
        // Like the quit question, the refusal stays until the player goes on.
        ScrollHibaUzenetTart();
        return;
    }
    mainOldalsoFenyekKi();
    RemoveFajVLight();
    ReadUzenetAnimLista();
    SetIdoSpeed(1, false);
    // Options_Kilep restores this value after the fade-out; without the reset the pause state from
    // before the load would be put on the loaded game.
    OptionsOldIdoPause = false;
    OptionsCsakLoadLehet = false;
    AktKepKell = STARTSCREEN;
    starmaphovaleptovabb = 0;
    // A planet whose warfare status is 1 sends the player to its colony screen instead of the
    // start screen. The loop does not stop at the first one, so with several the highest planet
    // number is taken.
    for (int p = 1; p <= HanyBolygo2; ++p) {
        if (GetWarfareStatus(p) != 1) continue;
        AktKepKell = SCREEN_COLONY;
        AktPlanetKell = p;
        GrWarOldKep = SCREEN_GALAXY_MAP;
    }
}

// Opens the title entry over the selected row. A used slot starts with its own title, an empty
// slot 7 with "Save Game 07". The text stays in title_buffer, which IOString points to until the
// entry ends.
void open_title_entry() {
    const int slot = selected_slot();
    if (SaveLeiro[slot].used)
        std::snprintf(title_buffer, sizeof title_buffer, "%.*s", TITLE_MAX, SaveLeiro[slot].title);
    else
        std::snprintf(title_buffer, sizeof title_buffer, "Save Game %02d", slot);
    IOMode = true;
    IOAzonosito = IO_SAVE_TITLE;
    IOString = title_buffer;
    IOMaxLen = TITLE_MAX;
    IOCharSize = 2;
    IOColor = 2;
    IOX = 380;
    // The same formula as the row's y in slot_list; the two must change together or the entry box
    // leaves its row.
    IOY = 118 + 12 * slot;
    IOKurzor = int(std::strlen(title_buffer));
    IOGombnyomasraTorles = true;
}

// Rows are 12 pixels high from y 130: a press at y 155 gives 25 / 12 + 1 = slot 3. Options_Main
// calls this also while the button is held, so the selection follows the pointer down the list.
void slot_list_press() {
    const int slot = (Mouse_y - 130) / 12 + 1;
    // The zone reaches below the last row, where the division gives up to 27. The slot <= SLOTS
    // test must come before the array is read. Slots 23 and 24 can be selected only when they hold
    // a save.
    const bool accepted = slot <= LAST_SAVE_SLOT || (slot <= SLOTS && SaveLeiro[slot].used);
    if (!accepted) return;
    // Above the first row the result may be 0 (y 116 gives -14 / 12 + 1); it is taken as slot 1.
    SaveAktivSlot = std::clamp(slot, 1, SLOTS);
    // Tells the option rows that this press is already taken; KirakMenuPontok changes nothing
    // while it is set.
    Mouse_Megfogva = true;
}

// The value moves by the distance from the press, so a press alone never makes the slider jump.
// Pressed at 40 and pulled 55 pixels right on a 220 pixel slider, it gains 25 and stands at 65.
void slider_drag(int s) {
    OptCsuszkaTipus& slider = OptCsuszkak[s];
    if (!slider.visible || !slider.enabled) return;
    if (Mouse_Lenyom) {
        held_slider = s;
        held_x = Mouse_x;
        held_value = slider.value;
        Mouse_Megfogva = true;
    }
    if (Mouse_Felenged) {
        held_slider = -1;
        return;
    }
    if (held_slider != s) return;
    const float moved = float(Mouse_x - held_x) / float(slider.width) * 100.0f;
    // Only the slider changes here; the global volume or gamma follows when
    // slider_zones_and_values runs in the next drawn frame.
    slider.value = std::clamp(int(float(held_value) + moved), 0, 100);
}

// Drops held buttons as well as pending press and release events, so that a click made during the
// fade-out does not reach the screen that follows.
void clear_pointer_buttons() {
    Mouse_Akt_Gomb = Mouse_Akt_Bal = Mouse_Akt_Jobb = false;
    Mouse_Gomb = Mouse_Bal = Mouse_Jobb = false;
    Mouse_Lenyom = Mouse_Lenyom_Bal = Mouse_Lenyom_Jobb = false;
    Mouse_Felenged = Mouse_Felenged_Bal = Mouse_Felenged_Jobb = false;
}

// The fade-out runs frames itself; it also ends when the game is quitting, which its frames never test.
bool fade_out_goes_on() {
    if (!qtv_running || KilepesKell) return false;
    // In the demo the end is decided by DemoMode_Mode leaving 2, not by the fade counter.
    if (SelfPlaying) return DemoMode_Mode == 2;
    // The two extra frames at 0 let the fully faded picture be drawn before the next screen takes
    // over.
    return OptionsKilepesValtozo > 0 || OptVoltNulla < 2;
}

// Puts the screen's state back to its start values; new state variables belong here too.
// OptionsElsoFutas is the one flag that starts as true. The line vertices are left out because a
// count of 0 makes their contents unused.
void reset_options_screen() {
    OptionsElottiKep = 0;
    OptionsCsakLoadLehet = OptionsHarcFolyik = OptionsAreYouSureToQuitMode = false;
    OptionsFelfadeles = 0;
    OptionsVoltElsoframe = OptionsKilepes = false;
    OptionsKilepesValtozo = OptVoltNulla = 0;
    OptionsOldIdoPause = false;
    OptionsMouseXBackup = OptionsMouseYBackup = OptionsMouseGBackup = 0;
    Options_Kell3DHatter = false;
    OptionsElsoFutas = true;
    for (SaveLeiroTipus& s : SaveLeiro) s = {};
    for (OptCsuszkaTipus& s : OptCsuszkak) s = {};
    optf = {};
    OptionsGfxCallbackHordozo1 = OptionsGfxCallbackHordozo2 = OptionsGfxCallbackHordozo3 = meshid();
    OptionsFelfadelesV = OptionsBlokk1Atlatszosag = OptionsBlokk2Atlatszosag = 0;
    OptionsHanyVonal = 0;
    title_buffer[0] = 0;
    held_slider = -1;
    held_x = held_value = 0;
}

QTV_AT_START(Legacy_RegisterReset(&reset_options_screen));

} // namespace

// --- Screen family -----------------------------------------------------------------------------------------------

void OptionsRequestScreen(int screen) {
    if (screen == SCREEN_SPACE_BATTLE) {
        // The space battle is not entered directly: the galaxy map passes on to it.
        AktKepKell = SCREEN_GALAXY_MAP;
        starmaphovaleptovabb = SCREEN_SPACE_BATTLE;
        starmaphovaleptovabb2 = 0;
    } else {
        AktKepKell = screen;
    }
}

void OptionsRefreshSlots() {
    // Every slot is read again, so call this after anything that may have changed a save. The
    // title is terminated by hand whatever LoadTitle left in it, and the wholeness check runs only
    // for slots that hold a save.
    for (int slot = 1; slot <= SLOTS; ++slot) {
        SaveLeiroTipus& s = SaveLeiro[slot];
        s.used = LoadTitle(slot, s.title, &s.year, &s.month, &s.day, &s.empire, &s.campaign);
        s.title[sizeof s.title - 1] = 0;
        s.damaged = s.used && !SaveSlotIsWhole(slot);
    }
}

// Recomputes visibility from the current page. It runs on entry and in every drawn frame of the
// first layer, so switching a tab needs no call of its own. The game page (2) shows no slider.
void OptionsCsuszkakKiBe() {
    for (OptCsuszkaTipus& s : OptCsuszkak) {
        s.visible = false;
        s.enabled = true;
    }
    if (OptionsMelyikMod == 0) OptCsuszkak[0].visible = OptCsuszkak[1].visible = true;
    if (OptionsMelyikMod == 1) {
        OptCsuszkak[2].visible = true;
        // Without gamma correction the slider is still shown, but it cannot be dragged and its
        // value is not copied into GlobalGamma.
        OptCsuszkak[2].enabled = enablegammacorrection != 0;
    }
}

// Runs once when the screen is entered: stores what Options_Kilep will restore, pauses the game's
// time, reads the slots, builds the background and the drawing callbacks, then starts the fade-in
// from 0.
void Options_Belep() {
    if (OldKep == SCREEN_SPACE_BATTLE) {
        RemoveFader();
        GFX_AllandoRemove();
    }
    Mouse_FelengedesMajdMegvar = true;
    if (in_tutorial()) PauseTutorialMp2();
    IdoPauseMertAtlepesAlattVan = true;
    InitFaderDesignStruktura(&optf);

    // Entering the options from the options themselves keeps the old return target; otherwise
    // closing the screen would lead back into it.
    if (OldKep != SCREEN_OPTIONS) {
        OptionsElottiKep = OldKep == SCREEN_HELP       ? HelpElottiScreen
                           : OldKep == SCREEN_MESSAGES ? MessagesElottiScreen
                                                       : OldKep;
    }

    OptionsKilepes = false;
    OptionsKilepesValtozo = 0;
    OptVoltNulla = 0;
    sliders_setup();

    // The old state must be taken before the next line pauses the time, or leaving would always
    // restore a pause.
    OptionsOldIdoPause = IdoPause;
    SetIdoPause(true, false);

    OptionsGfxCallbackHordozo1 = OptionsGfxCallbackHordozo2 = OptionsGfxCallbackHordozo3 = meshid();
    // Removes leftover boxes first, so that the OptionsInitNullBoxes call below does not add to
    // them.
    OptionsRemoveNullBoxes();
    AktBrushok = OptionsBrushok;
    OptionsRefreshSlots();
    Options3DInit();
    OptionsInitNullBoxes();

    OptionsFelfadeles = 0;
    OptionsVoltElsoframe = false;
    IdoPauseMertAtlepesAlattVan = false;
    // The tutorial's pointer state is kept, because Options_Kilep puts the pointer back where the
    // tutorial had it.
    if (in_tutorial()) {
        OptionsMouseXBackup = Mouse_Akt_x;
        OptionsMouseYBackup = Mouse_Akt_y;
        OptionsMouseGBackup = Mouse_Akt_Gomb;
    }

    Options_Kell3DHatter = false;
    OptionsCsuszkakKiBe();
    OptionsAreYouSureToQuitMode = false;
    if (OldKep != SCREEN_COLONY && OldKep != SCREEN_SPACE_BATTLE) OptionsHarcFolyik = false;
    CheckOptionsDependencies();
}

// Sets the zones that keep their place. With a tutorial flag of 1 a second button takes number 9,
// so the zones from the tabs on move up by one; code naming them must add t. Zones 5 to 7, the
// sliders, are set while drawing.
void Options_MouseInit() {
    const int t = tutorial_flag();
    MouseSzovegSzam = 18 + t;
    MouseHanyasIkonKep = 0;
    set_zone_options_screen(1, 366, 62, 78, 33, 1, true);
    set_zone_options_screen(2, 452, 62, 78, 33, 2, false);
    set_zone_options_screen(3, 541, 62, 78, 33, OptionsCsakLoadLehet ? 13 : 3, false);
    set_zone_options_screen(4, 361, 116, 265, 330, 4, false);
    set_zone_options_screen(10 + t, 13, 66, 90, 20, 5, true);
    set_zone_options_screen(11 + t, 108, 66, 90, 20, 7, true);
    set_zone_options_screen(17 + t, 9, 62, 288, 384, 0, false);
    // Covers the left side of the screen around the panel; a press on it closes the options, while
    // the panel's own zone just above has no action in Options_Main.
    set_zone_options_screen(18 + t, 0, 0, 345, 479, 12, true);
}

// Switches the zones on and off to match the current state; its conditions mirror those that draw
// the buttons.
void Options_MouseInit2() {
    const int t = tutorial_flag();
    Mouse_Szoveg_OnOff(1, loading_offered());
    Mouse_Szoveg_OnOff(2, saving_possible() || OptionsAreYouSureToQuitMode);
    Mouse_Szoveg_On(3);
    // Off while a title is typed, so a press on the list cannot change the slot the title is meant
    // for.
    Mouse_Szoveg_OnOff(4, !IOMode && t == 0);
    Mouse_Szoveg_Off(8);
    Mouse_Szoveg_Off(9 + t);
    if (t == 1) {
        // In a tutorial the two right-hand buttons are stacked: zone 3 leads to the main menu and
        // zone 9 goes back to the previous screen. Saving is gone, so zone 2 goes off.
        Mouse_Szoveg_Off(2);
        set_zone_options_screen(3, 441, 62, 178, 37, 0, false);
        set_zone_options_screen(9, 441, 102, 178, 37, 0, true);
    } else {
        // The words are set again here because a successful load clears OptionsCsakLoadLehet after
        // Options_MouseInit has run.
        Mouse_Csak_Szoveg_Set(3, text_options_screen(1, OptionsCsakLoadLehet ? 13 : 3).c_str());
    }
    // Two tabs: the zone after them is set by no screen of ours, and kept the last screen's place and words.
    Mouse_Szoveg_On_Range(10 + t, 11 + t);
    Mouse_Szoveg_Off(12 + t);
    Mouse_Szoveg_On_Range(17 + t, 18 + t);
    for (int zone = 13 + t; zone <= 16 + t; ++zone) Mouse_Szoveg_OnOff(zone, OptionsMelyikMod == 1);
}

// Acts on the zone under the pointer. The order matters: zones 3 and 2 are handled first because
// they ask or answer the quit question, and while it stands nothing below them runs.
void Options_Main() {
    const int t = tutorial_flag();
    const int zone = AktIkon2;
    const bool press = Mouse_Lenyom;

    // A press on another zone ends the error line of a refused load. Zone 1 is left out, as it
    // starts a load that may show that line again.
    if (press && zone > 0 && zone != 1) ScrollHibaUzenetVege();
    if (zone == 3 && press) {
        if (OptionsAreYouSureToQuitMode) {
            OptionsAreYouSureToQuitMode = false;
        } else {
            PlaySoundGlobal(0);
            // With only loading possible, or in a tutorial, no question is asked.
            if (OptionsCsakLoadLehet || t == 1)
                AktKepKell = SCREEN_MAIN_MENU;
            else
                OptionsAreYouSureToQuitMode = true;
        }
    }
    if (zone == 2 && press) {
        if (OptionsAreYouSureToQuitMode) {
            if (!OptionsCsakLoadLehet) {
                AktKepKell = SCREEN_MAIN_MENU;
                return;
            }
        } else {
            open_title_entry();
        }
    }
    // Also taken in the very call that asked the question, so that press cannot act on anything
    // else.
    if (OptionsAreYouSureToQuitMode) return;

    if (zone == 1) load_selected_slot();
    if (zone == 4 && !Mouse_Felenged) slot_list_press();
    if (zone >= 5 && zone <= 7) slider_drag(zone - 5);
    // The press outside the panel counts only after the fade-in is complete. The exact comparison
    // works because Frissit2_Options caps the progress with min at 100.0f.
    if ((zone == 18 + t && press && OptionsFelfadeles == 100.0f) || zone == 9) OptionsRequestScreen(OptionsElottiKep);
    if (zone == 10 + t && press) OptionsMelyikMod = 0;
    // The second tab opens page 2, the game page; neither tab here selects the graphics page.
    if (zone == 11 + t && press) OptionsMelyikMod = 2;
}

// The timed step of the screen. The fade-in gains 0.6 a call, about 167 calls in all; the fade-out
// loses 2 a call, 50 calls from 100. It does nothing unless AktKep is the options screen, which
// Options_Kilep relies on.
void Frissit2_Options() {
    if (AktKep != SCREEN_OPTIONS) return;
    FaderDesignFrissito(&optf);
    if (OptionsVoltElsoframe) OptionsFelfadeles = std::min(OptionsFelfadeles + 0.6f, 100.0f);
    if (OptionsKilepes) OptionsKilepesValtozo = std::max(OptionsKilepesValtozo - 2, 0);
}

// Leaves the screen: saves the settings, plays the fade-out in a frame loop of its own, and only
// then removes the drawing and restores pause, pointer and tutorial. It returns after the fade has
// ended.
void Options_Kilep() {
    ScrollHibaUzenetVege();
    OptionsVoltElsoframe = false;
    OptionsKilepes = true;
    // Starts from the level reached, so leaving at 40 fades from 40 in 20 steps instead of
    // flashing up to 100.
    OptionsKilepesValtozo = int(OptionsFelfadeles);
    OptVoltNulla = 0;
    SaveGlobalRegistrySettings();
    if (SelfPlaying) {
        DemoMode_Mode = 2;
        DemoMode_Init();
    }

    const int32_t next = AktKep;
    // AktKep already names the next screen. It is set back for the loop so that Frissit2_Options
    // keeps counting down, and restored afterwards.
    AktKep = SCREEN_OPTIONS;
    const bool forced = ForceUpdateFrame;
    ForceUpdateFrame = true;
    while (fade_out_goes_on()) {
        // Read before the frame, because the counter may reach 0 during the update; only a frame
        // that began at 0 is counted.
        const bool at_zero = OptionsKilepesValtozo == 0;
        UpdateFrame();
        FRISSITES();
        if (at_zero) ++OptVoltNulla;
    }
    ForceUpdateFrame = forced;
    AktKep = next;

    if (next == SCREEN_MAIN_MENU) {
        ReleaseTutorialMp2();
        TutorialStop(true);
        ExitToMainScreen();
    } else {
        UnPauseTutorialMp2();
    }
    OptionsKilepes = false;
    // Must wait for the end of the loop: the boxes carry the callbacks that draw the fade-out.
    OptionsRemoveNullBoxes();

    if (in_tutorial() && !SelfPlaying) {
        clear_pointer_buttons();
        // The pointer goes back only when the tutorial is running again; a tutorial still paused
        // leaves it where the player has it.
        if (TutorialActive) {
            Mouse_Akt_x = OptionsMouseXBackup;
            Mouse_Akt_y = OptionsMouseYBackup;
            Mouse_Akt_Gomb = OptionsMouseGBackup != 0;
        }
        if (next == SCREEN_MAIN_MENU) TutorialStop(true);
    }
    SetIdoPause(OptionsOldIdoPause, false);
    OptionsHarcFolyik = false;
    OptionsAreYouSureToQuitMode = false;
}

// Ends the title entry and writes the save under the typed title (2 saves, where
// load_selected_slot passes 1 to load). The slots are read again so the list shows the result.
void Options_EnterPressed() {
    IOMode = false;
    LoadSave(selected_slot(), IOString ? IOString : title_buffer, 2);
    OptionsRefreshSlots();
    if (OptionsElottiKep >= SCREEN_HELP && OptionsElottiKep <= SCREEN_MESSAGES) AktKepKell = OptionsElottiKep;
}

// Gives up the entry without writing anything; the list is read again from the saves.
void Options_EscPressed() {
    IOMode = false;
    OptionsRefreshSlots();
}

// --- Drawing -----------------------------------------------------------------------------------------------------

namespace {

// Paired with callbacks by index: carrier i runs callback i.
meshid* const carriers[3] = {&OptionsGfxCallbackHordozo1, &OptionsGfxCallbackHordozo2, &OptionsGfxCallbackHordozo3};
void (*const callbacks[3])() = {OptionsGfx2D_1, OptionsGfx2D_2, OptionsGfx2D_3};

// The progress of a panel whose phase runs from F = from to F = to at rate; 0 before, 100 after.
float phase_progress(float from, float to, float rate) {
    const float f = OptionsFelfadeles;
    if (f <= from) return 0;
    if (f >= to) return 100;
    return std::clamp((f - from) * rate, 0.0f, 100.0f);
}

bool phase_runs(float from, float to) { return OptionsFelfadeles > from && OptionsFelfadeles < to; }

// One panel of the set: the panel, the laser cutting it in while its phase runs, the hover decoration.
void panel_options_screen(int s, int x, int y, int w, int h, float v, bool running) {
    OptionsFelfadelesV = v;
    const float c = optf.fenyesseg[s];
    // Fills start at 255 with progress 0 and settle at their final value: 60 + 195 * (1 - vv) is
    // 255 at 0 and 60 at 100.
    const float vv = v / 100.0f;
    KirakFader(s, &optf, float(x), float(y), float(w), float(h), 20, 54 * c, 100 * c, 60 + 195 * (1 - vv), 0, 90 * c,
               130 * c, 50 + 205 * (1 - vv), false, 0.005f, 0.005f);
    // No laser while leaving: the fade-out reuses the panels but not the cutting-in.
    if (running && OptionsFelfadeles != 100.0f && !OptionsKilepes) DrawLaser(x, y, w, h, 60, 80, 250, vv);
    if (optf.hover[s] != 0 && !OptionsKilepes) {
        const float p = OptionsFelfadeles / 100.0f;
        FadeKerettelKerekitDesign(x, y, w, h, 0, int(54 * c), int(90 * c), int(135 + 120 * (1 - p)), 0, int(90 * c),
                                  int(130 * c), int(100 + 155 * (1 - p)), 1 - optf.hover[s], 1.0f, optf.hovermod[s]);
    }
}

// The slot list's tooltip kept inside the list's panel (361 to 626), 4 pixels from its edge as the screen's edge keeps
// every tooltip: at the pointer it ran past the panel's right side over most of the list. The box under it reaches
// from 15 to 6 x length + 25 right of its place, the text from 21.
void slot_tooltip_inside_panel() {
    constexpr int slot_list_slot = 30 + 4, panel_left = 361, panel_right = 361 + 265, margin = 4;
    if (AktIkonKiir != slot_list_slot) return;
    const int n = int(strnlen(MouseSzoveg[slot_list_slot].szoveg, sizeof MouseSzoveg[0].szoveg));
    // For a text of 30 characters the box needs 6 * 30 + 25 = 205 pixels, so x is at most 626 - 4
    // - 205 = 417. The left limit, 350, is applied last and wins when a text is too long for both.
    Mouse_Kiiras_x = std::max(std::min(Mouse_Kiiras_x, panel_right - margin - (6 * n + 25)), panel_left + margin - 15);
}

// The tooltips of the buttons and the tabs along the top stand under their row, 2 pixels below it: at the pointer the
// box ran over the next button's caption ("Save into the selected slot" over QUIT, "Sound" over GAME). The box under a
// tooltip reaches from 1 above its place to 12 below; the slot list starts at 113, the sliders' captions lower.
void top_row_tooltips_under_the_row() {
    constexpr int buttons_bottom = 62 + 37, tabs_bottom = 66 + 20, gap = 2;
    const int t = tutorial_flag(), zone = AktIkonKiir - 30;
    // The buttons' tooltips land at y 101 and the tabs' at y 88; only y is changed, so they still
    // follow the pointer sideways.
    if (zone >= 1 && zone <= 3) Mouse_Kiiras_y = buttons_bottom + gap;
    if (zone == 10 + t || zone == 11 + t) Mouse_Kiiras_y = tabs_bottom + gap;
}

// The panel's progress: the fade-out's while leaving, else its phase's.
float progress(float from, float to, float rate) {
    return OptionsKilepes ? float(OptionsKilepesValtozo) : phase_progress(from, to, rate);
}

// Blue goes to bits 16 to 23 and red to the lowest byte: (255, 200, 10, 10) gives 0xFF0A0AC8. The
// clamp keeps a value out of range from spilling into the next channel.
uint32_t argb_options_screen(int a, int r, int g, int b) {
    auto byte = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return byte(a) << 24 | byte(b) << 16 | byte(g) << 8 | byte(r);
}

void slider_grooves() {
    const float v = OptionsBlokk2Atlatszosag / 100.0f;
    for (int i = 0; i < 3; ++i) {
        const OptCsuszkaTipus& s = OptCsuszkak[i];
        if (!s.visible) continue;
        int bl = 100, ta = int(235 * (1 - v) + 20), tb = int(225 * (1 - v) + 30);
        if (pointer_over(5 + i)) {
            bl = 150;
            ta = tb = int(245 * (1 - v) + 10);
        }
        FadeKerettelKerekit(s.x, s.y - 3, s.width, 10, 20, 54, bl, ta, 230, 230, 230, tb, false, 0, 0, 0, 0);
    }
}

// Runs in every drawn frame, so a dragged volume is heard at once. A hidden slider's zone is
// switched off, and its value is not copied, leaving the global setting as it is.
void slider_zones_and_values() {
    for (int i = 0; i < 3; ++i) {
        const OptCsuszkaTipus& s = OptCsuszkak[i];
        if (s.visible)
            Mouse_Szoveg_Set(5 + i, 0, s.x - 10, s.y - 5, s.width + 10, 30, s.title, false, 1);
        else
            Mouse_Szoveg_Off(5 + i);
    }
    if (OptCsuszkak[0].visible) GlobalMusicVolume = OptCsuszkak[0].value;
    if (OptCsuszkak[1].visible) GlobalSoundVolume = OptCsuszkak[1].value;
    if (OptCsuszkak[2].visible && OptCsuszkak[2].enabled) GlobalGamma = OptCsuszkak[2].value;
    SetGlobalMusicVolume(GlobalMusicVolume);
    SetGlobalSoundVolume(GlobalSoundVolume);
}

void slider_captions() {
    for (const OptCsuszkaTipus& s : OptCsuszkak) {
        if (!s.visible) continue;
        KiirStr(s.title, s.x, s.y + 11, 0, 2, 4, s.enabled ? 2 : 1);
        // The level word follows the title, whose width is its length times the width of a
        // character in font 2, plus a gap of 10.
        const int x = s.x + int(std::strlen(s.title)) * CharXMeret[2] + 10;
        if (s.enabled)
            KiirStr(s.levels[std::clamp(int(s.value), 0, 100) / 20], x, s.y + 11, 0, 2, 4, 37);
        else
            KiirStr(text_options_screen(4, 11).c_str(), x, s.y + 11, 20, 2, 4, 37);
    }
}

void caption(int item, int x, int field, int flags, int hover_zone, int y = 72) {
    KiirStr(text_options_screen(5, item).c_str(), x, y, field, 3, flags, pointer_over(hover_zone) ? 2 : 1);
}

// Draws the captions on the panels of OptionsGfx2D_1. Zones 2 and 3 change their words with the
// state, so the conditions here must stay in step with Options_MouseInit2 and Options_Main.
void button_captions() {
    const int t = tutorial_flag();
    if (loading_offered()) caption(1, 405, 9, 7, 1);
    if (t == 0 && !OptionsCsakLoadLehet) {
        if (OptionsAreYouSureToQuitMode) {
            // The question the two answers belong to, over the slot list.
            KiirStr(OptionsAreYouSure_Nev[0], 491, 104, 40, 2, 7, 2);
            caption(2, 491, 9, 7, 2);
        } else if (SaveAktivSlot <= LAST_SAVE_SLOT && no_ground_battle() && !MultiPlayerMode)
            caption(3, 491, 9, 7, 2);
    }
    if (t == 0) {
        if (OptionsCsakLoadLehet)
            caption(4, 580, 9, 7, 3);
        else if (OptionsAreYouSureToQuitMode)
            caption(5, 585, 9, 7, 3);
        else
            caption(6, 580, 9, 7, 3);
    } else {
        caption(7, 464, 15, 4, 3);
        caption(8, 464, 20, 4, 9, 112);
    }
}

// Uses the first block's brightness, which tab_captions then replaces; the drawing order in
// OptionsGfx2D_2 depends on that. Empty slots show dashes, except 23 and 24, which stay blank
// because nothing can be saved there.
void slot_list() {
    KiirStrSzinSzorzo = int(OptionsBlokk1Atlatszosag);
    for (int slot = 1; slot <= SLOTS; ++slot) {
        const int y = 118 + 12 * slot;
        int colour = 1;
        if (slot == SaveAktivSlot) {
            DesignKeret1(376, y - 3, 187, 12, 34);
            colour = 2;
        }
        const SaveLeiroTipus& s = SaveLeiro[slot];
        if (s.used && s.damaged) {
            // The date of a damaged slot may be anything: the mark stands in its place.
            KiirStr(s.title, 380, y, 30, 2, 4, colour);
            KiirStr(SaveSlotDamagedMark, 568, y + 1, 8, 1, 4, 6);
        } else if (s.used) {
            KiirStr(s.title, 380, y, 30, 2, 4, colour);
            KiirInt(s.year, 568, y + 1, 4, 1, 6, colour);
            KiirInt(s.month, 595, y + 1, 2, 1, 6, colour);
            KiirInt(s.day, 610, y + 1, 2, 1, 6, colour);
        } else if (slot <= LAST_SAVE_SLOT) {
            KiirStr("------------------------------", 380, y, 30, 2, 4, colour);
        }
    }
}

void tab_captions() {
    const int t = tutorial_flag();
    KiirStrSzinSzorzo = int(OptionsBlokk2Atlatszosag);
    const bool first = AktIkon2 == 10 + t || OptionsMelyikMod == 0;
    const bool second = AktIkon2 == 11 + t || OptionsMelyikMod == 1;
    KiirStr(text_options_screen(5, 9).c_str(), 58, 70, 15, 3, 7, first ? 2 : 1);
    KiirStr(text_options_screen(5, 11).c_str(), 153, 70, 15, 3, 7, second ? 2 : 1);
}

void title_entry_box() {
    if (!IOMode || IOAzonosito != IO_SAVE_TITLE || !IOString || ControlConfig.gesture_enabled) return;
    const int font = std::clamp(int(IOCharSize), 1, 4);
    const int w = CharXMeret[font], h = CharYMeret[font];
    const int length = int(std::strlen(IOString));
    // The fill covers the row's old title behind the typed text and is one pixel larger on each
    // side. Its colour is 39 while IOGombnyomasraTorles is set, else 0.
    FillToScreen(IOX - 1, IOY - 1, length * w + 2, h + 2, IOGombnyomasraTorles ? 39 : 0, false);
    KiirStr(IOString, IOX, IOY, IOMaxLen, font, 4, IOColor);
    // Blinks with AktIdo200. With a full text the cursor would stand one cell beyond the field, so
    // it is held on the last one.
    if (AktIdo200) FillToScreen(IOX + std::min(int(IOKurzor), IOMaxLen - 1) * w, IOY, w, h, 1, false);
}

// Builds the filled part and the knob of each visible slider from lines, then draws them in one
// call.
void slider_bars() {
    OptionsHanyVonal = 0;
    const float b = OptionsBlokk2Atlatszosag / 100.0f;
    for (const OptCsuszkaTipus& s : OptCsuszkak) {
        if (!s.visible) continue;
        const int x = s.x, y = s.y;
        // The integer division makes 220 / 100 = 2 pixels per unit, so n is value + 10. At 50
        // there are 60 strokes, 2 pixels apart, ending at x + 118.
        const int n = (s.width / 100) * s.value / 2 + 10;
        for (int j = 0; j < n; ++j) {
            // Shortens the last two strokes at both ends, by 1 and 3 pixels, which rounds the tip
            // of the bar.
            const int u = j == n - 2 ? 1 : j == n - 1 ? 3 : 0;
            const float k = float(j) / float(s.width) * 2 * b;
            OptionsVonal(OptionsVonalTomb, &OptionsHanyVonal, x + 2 * j, y + u - 2,
                         argb_options_screen(255, int(200 * k), int(10 * k), int(10 * k)), x + 2 * j,
                         y - u + 6, argb_options_screen(255, int(200 * k), int(210 * k), int(210 * k)));
        }
        // Lies exactly on the last stroke: 2 * 50 + 18 = 118, the same as 2 * (60 - 1). Changing
        // the 10 in n or the 18 here alone would separate knob and bar.
        const int xk = (s.width / 100) * s.value + x + 18;
        const int g = int(140 * b);
        const uint32_t grey = argb_options_screen(255, g, g, g);
        const int knob[5][4] = {{xk - 3, y + 4, xk - 1, y + 4},
                                {xk - 1, y + 2, xk - 1, y + 4},
                                {xk, y, xk, y + 3},
                                {xk - 1, y - 1, xk - 1, y},
                                {xk - 3, y - 2, xk - 1, y - 2}};
        for (const auto& l : knob) OptionsVonal(OptionsVonalTomb, &OptionsHanyVonal, l[0], l[1], grey, l[2], l[3], grey);
    }
    if (OptionsHanyVonal > 0) line2d(OptionsVonalTomb, OptionsHanyVonal, false, true);
}

} // namespace

// With only loading possible the main screen's scene is the background, so its vertex buffers are
// left alone. TextureDir is set before loadtexture, which gets the bare file name.
void Options3DInit() {
    if (!OptionsCsakLoadLehet) {
        FreeMainXVB();
        CreateMainXVB();
        InitHatterFader();
        GFX_ScreenView();
    }
    std::snprintf(TextureDir, sizeof TextureDir, "%s", "textures/design/screen/");
    fadertexture = loadtexture("dt.bmp", 0);
}

void OptionsInitNullBoxes() { GFX_ScreenNullBoxes(carriers, callbacks); }

void OptionsRemoveNullBoxes() { GFX_ScreenRemoveNullBoxes(carriers); }

// Draws what lies behind the panels: the main screen's scene, nothing extra in the demo before a
// first normal run, or else the background picture, darkened as the panels appear.
void GFX_Options() {
    if (OptionsCsakLoadLehet || Options_Kell3DHatter) {
        Mainscreen_Update3D();
        Options_Kell3DHatter = true;
        return;
    }
    const float shown = OptionsKilepes ? float(OptionsKilepesValtozo) : OptionsFelfadeles;
    // Darkens to about half: at 50 a is 64 and the picture is drawn with grey 191, at 100 with
    // 127. The fade-out brings it back up.
    const int a = std::clamp(int(shown / 100.0f * 128.0f), 0, 128);
    if (OptionsElsoFutas && SelfPlaying) {
        Update3D(nullptr, nullptr, 0);
        return;
    }
    Copy3hatterkep(53, argb_options_screen(255, 255 - a, 255 - a, 255 - a));
    Update3D(nullptr, nullptr, 0);
    OptionsElsoFutas = false;
}

// First layer: panels, grooves, sparks and tooltip places. The phases overlap on purpose of the
// numbers: load 0 to 33, save 33 to 66, quit 66 to 100, while the slot list takes 0 to 50 and the
// left panel 50 to 100.
void OptionsGfx2D_1() {
    const int t = tutorial_flag();
    OptionsCsuszkakKiBe();
    FaderHanyadikMenet = 1;
    // The laser starts from a different corner for each group: top right for the buttons, bottom
    // right for the slot list, top left for the left panel. It must be set before the panels that
    // use it.
    LaserPosX = 639;
    LaserPosY = 0;

    if (!MultiPlayerMode && SaveLeiro[selected_slot()].used && t == 0 && !OptionsAreYouSureToQuitMode)
        panel_options_screen(0, 366, 62, 78, 33, progress(0, 33, 3), OptionsFelfadeles < 33);
    const bool save_shown = saving_possible() || OptionsAreYouSureToQuitMode;
    if (t == 0 && (!MultiPlayerMode || OptionsAreYouSureToQuitMode) && save_shown)
        panel_options_screen(1, 452, 62, 78, 33, progress(33, 66, 3), phase_runs(33, 66));
    const float quit = progress(66, 100, 3);
    if (t == 1) {
        panel_options_screen(2, 441, 62, 178, 33, quit, OptionsFelfadeles > 66);
        // Fader 3 is free here because the slot list, its other user, is not drawn in a tutorial.
        panel_options_screen(3, 441, 102, 178, 33, quit, OptionsFelfadeles > 66);
    } else {
        panel_options_screen(2, 541, 62, 78, 33, quit, OptionsFelfadeles > 66);
    }

    if (t == 0) {
        LaserPosX = 639;
        LaserPosY = 479;
        const float v = progress(0, 50, 2);
        panel_options_screen(3, 361, 116, 265, 330, v, OptionsFelfadeles < 50);
        if (v == 100) {
            const float c = optf.fenyesseg[3];
            const float vv = v / 100.0f;
            // The fractional part of a running time, so the band sweeps from 0 to 1 and starts
            // over: a time of 1.0 gives 0.8.
            const float band = optf.ido * 1.8f - std::floor(optf.ido * 1.8f);
            FadeKerettelKerekitDesign(361, 116, 265, 330, 0, int(54 * c), int(90 * c), int(vv * 255), 0, int(90 * c),
                                      int(130 * c), int(vv * 255), band, 1.0f, 0);
        }
        OptionsBlokk1Atlatszosag = v;
    }

    LaserPosX = 0;
    LaserPosY = 0;
    const float left = progress(50, 100, 2);
    panel_options_screen(4, 9, 62, 288, 384, left, phase_runs(50, 100));
    OptionsBlokk2Atlatszosag = left;

    slider_grooves();
    // The tabs share the left panel's progress and have no laser of their own.
    for (const auto& [s, x] : {std::pair{6, 13}, std::pair{7, 108}}) {
        const float c = optf.fenyesseg[s];
        const float vv = left / 100.0f;
        KirakFader(s, &optf, float(x), 66, 90, 20, 20, 54 * c, 100 * c, 60 + 195 * (1 - vv), 0, 90 * c, 130 * c,
                   50 + 205 * (1 - vv), false, 0.005f, 0.005f);
    }

    DrawSparks();
    FaderHanyadikMenet = 1;
    slot_tooltip_inside_panel();
    top_row_tooltips_under_the_row();
    GFX_DateMoneyScrollFade();
}

// Second layer: texts, values and bars. It also handles presses on the option rows, through
// KirakMenuPontok, so input there depends on this layer being drawn.
void OptionsGfx2D_2() {
    OptionsVoltElsoframe = true;
    KiirStrSzinSzorzo = int(OptionsBlokk2Atlatszosag);
    slider_zones_and_values();
    slider_captions();
    KirakMenuPontok();
    button_captions();
    if (tutorial_flag() == 0) slot_list();
    tab_captions();
    title_entry_box();
    slider_bars();
    // The brightness factor is global; left at a faded value it would dim text drawn afterwards.
    KiirStrSzinSzorzo = 100;
}

void OptionsGfx2D_3() {}

void OptionsVonal(_D3DTLVERTEX* array, int32_t* count, int x1, int y1, uint32_t colour1, int x2, int y2,
                  uint32_t colour2) {
    // A full array drops the line silently; the array must have room for 2 * OPTIONS_VONAL_MAX
    // vertices.
    if (*count < 0 || *count >= OPTIONS_VONAL_MAX) return;
    _D3DTLVERTEX* v = array + 2 * *count;
    v[0] = _D3DTLVERTEX{};
    v[0].x = float(x1);
    v[0].y = float(y1);
    v[0].z = 1.0f;
    v[0].rhw = 0.5f;
    v[0].diffuse = colour1;
    // Copies depth and rhw from the first end, so only place and colour are set for the second.
    v[1] = v[0];
    v[1].x = float(x2);
    v[1].y = float(y2);
    v[1].diffuse = colour2;
    ++*count;
}

// Draws the current page's rows and handles their presses. A row's place depends on its order
// within the page, not on its index in OpMenupontok.
void KirakMenuPontok() {
    int k = 0;
    for (OpMenupontTipus& item : OpMenupontok) {
        if (item.page != OptionsMelyikMod) continue;
        // The third row of the game page has k = 2 and stands at y 122. The graphics page starts
        // 100 lower, leaving room for the gamma slider.
        const int y = 92 + 15 * k + (OptionsMelyikMod == 1 ? 100 : 0);
        ++k;
        int label = 34, value = 37;
        if (!item.enabled) {
            label = value = 1;
        } else if (Mouse_x >= 31 && Mouse_x <= 279 && Mouse_y >= y && Mouse_y <= y + 14) {
            label = value = 2;
            // A press that already belongs to the slot list or a slider must not switch a row as
            // well.
            if (Mouse_Lenyom && !Mouse_Megfogva && held_slider < 0) {
                // Steps through 0 to max and back to 0: an on/off row goes 0, 1, 0, a three-level
                // row 0, 1, 2, 0.
                item.value = item.value + 1 > item.max ? 0 : item.value + 1;
                // A row changed by hand no longer matches a preset, so the quality becomes custom.
                // The save that follows carries the rows into the store and the file at once.
                OptionsGraphicsDetail = 3;
                SaveGlobalRegistrySettings();
            }
        }
        KiirStr(item.label, 30, y, 0, 2, 4, label);
        int word = 0;
        // Words 1 and 2 are on and off, 3 to 5 the three levels. A value outside the levels leaves
        // word at 0 and no word is drawn.
        if (item.max == 1) word = item.value == 1 ? 1 : 2;
        if (item.max == 2) {
            value = 2;
            if (item.value >= 0 && item.value <= 2) word = 3 + item.value;
        }
        if (word > 0) KiirStr(text_options_screen(3, word).c_str(), 230, y, 10, 2, 4, value);
    }
}
