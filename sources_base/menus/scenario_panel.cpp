// The scenario and skirmish panel of the main menu; see the header.
#include "sources_base/menus/scenario_panel.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/information/info_starlog.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/scenario/highscores.h"
#include "sources_base/scenario/scenario_file.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// The list row the player picked. A click changes this index alone, while the title, picture and
// details are drawn from SelectedScenarioOld, so the two can differ while the old picture closes.
int32_t SelectedScenario = 0;
int32_t SelectedScenarioOld = 0;
// Index of the entry on the top visible row. The scroll bar and the opening by key keep it between
// 0 and the count less SCENARIO_SOROK, or at 0 when the list is shorter than that.
int32_t ScenarioStart = 0;
bool ScenarioHighScoreMode = false;
// How far the panel is open, as a percentage: 0 is closed, 100 fully open. The drawing multiplies
// it by the picture's own percentage for everything that belongs to the shown entry.
float ScenarioValasztasNyitottsag = 0;
float ScenarioKepNyitottsag = 0, ScenarioKepNyitottsagCel = 100;
int32_t SelectedScirmishRace = 1;
int32_t SelectedScenarioComputerPlayers = 3;
int32_t SelectedScenarioDifficulty = 2;
// An index into ScenarioKezdoBolygoSzamok, not a number of planets: 2 means 60.
// SelectedScenarioStartingMoney works the same way on ScenarioKezdoPenzek, where 2 means 50000.
int32_t SelectedScenarioNumberOfPlanets = 2;
int32_t SelectedScenarioTechnologyLevel = 2;
int32_t SelectedScenarioStartingMoney = 2;
int32_t SelectedScenarioPopulation = 2;
const int32_t ScenarioKezdoBolygoSzamok[5] = {20, 40, 60, 80, 99};
const int32_t ScenarioKezdoPenzek[6] = {10000, 25000, 50000, 100000, 200000, 500000};
// While set, a notice with an OK button is drawn over the main menu, whether or not the scenario
// panel is open.
bool ScenarioHibaUzenetVolt = false;

namespace {

// The heading and line of a notice other than a failed scenario start's; empty for that one.
char notice_heading[48], notice_text[64];

constexpr int SCENARIO_TEXTS = 15;
constexpr int SCENARIO_TRACK = 364; // scroll-bar track height

// The skirmish options' defaults (set 0) and the near-maximum set of "hack/near_max_scenario" (set 1): computer
// players, difficulty, planets index, technology, money index, population.
void options_scenario(int set) {
    // The columns must keep the order of the pointers below. Set 1 gives 7 computer players,
    // difficulty 3, planets index 4 (99 planets), technology 3, money index 5 (500000) and
    // population 3.
    static const int32_t values[2][6] = {{3, 2, 2, 2, 2, 2}, {7, 3, 4, 3, 5, 3}};
    int32_t* const options[6] = {&SelectedScenarioComputerPlayers, &SelectedScenarioDifficulty,
                                 &SelectedScenarioNumberOfPlanets, &SelectedScenarioTechnologyLevel,
                                 &SelectedScenarioStartingMoney,   &SelectedScenarioPopulation};
    for (int k = 0; k < 6; ++k) *options[k] = values[set][k];
}

// Puts the panel's state back to the values it has at its declarations. A new variable of this
// panel needs a line here too, or it keeps its value over a reset.
void reset_scenario_panel() {
    SelectedScenario = SelectedScenarioOld = ScenarioStart = 0;
    ScenarioHighScoreMode = false;
    ScenarioValasztasNyitottsag = 0;
    ScenarioKepNyitottsag = 0;
    ScenarioKepNyitottsagCel = 100;
    SelectedScirmishRace = 1;
    options_scenario(0);
    ScenarioHibaUzenetVolt = false;
    notice_heading[0] = notice_text[0] = 0;
}

QTV_AT_START(Legacy_RegisterReset(reset_scenario_panel));

// Gives null for an unloaded list and for an index outside it. An entry inside the list may be
// null as well, so callers test the result before using it.
const ScenarioDescription* entry_scenario(int i) {
    if (!ScenarioList || i < 0 || i >= ScenarioListMut) return nullptr;
    return ScenarioList[i];
}

// The entry whose details are on screen, which after a click can still be the previous one.
const ScenarioDescription* shown_scenario() { return entry_scenario(SelectedScenarioOld); }
bool list_scenario() { return ScenarioListMut > 0 && ScenarioList; }

std::string text_scenario(int group, int item) { return std::string(GetString(SCENARIO_TEXTS, group, item)); }

// A text of the data set with one value put in place of its first conversion ("%d", "%s", "%02d"...); "%%" gives
// "%". The texts are never handed to printf as a format: a stray conversion must not read past the arguments.
std::string format_scenario(const std::string& pattern, const std::string& value) {
    std::string out;
    // The value goes in once; later conversions are dropped. "%d of %d" with 5 becomes "5 of ".
    bool used = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // Must be tested before the conversion scan, so that "%%" neither becomes a conversion nor
        // uses up the value.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Skips flags, width, precision and length to find the conversion letter. They have no
        // effect on the value: "%02d" with 7 gives "7", not "07".
        size_t j = i + 1;
        while (j < pattern.size() && std::strchr("-+ #0123456789.l", pattern[j])) ++j;
        if (j < pattern.size() && std::strchr("dius", pattern[j])) {
            if (!used) out += value;
            used = true;
            i = j;
        } else {
            // No known conversion follows, so the percent sign stays and the scan goes on with the
            // very next character. A "%" at the end of the text is kept in this way.
            out += '%';
        }
    }
    return out;
}

std::string format_scenario(const std::string& pattern, int value) { return format_scenario(pattern, std::to_string(value)); }

// Moves one option by a step within its range; the click sound plays even at the end of the range.
void arrow_scenario(int32_t& value, int step, int low, int high) {
    PlaySoundGlobal(0);
    // The clamp also brings back a value that was already outside the range.
    value = std::clamp(value + step, low, high);
}

// One clickable arrow: its mouse zone, the corner of its box, the option it changes, the step, and
// the lowest and highest value allowed. The zones, clicks, boxes and arrow signs all read the same
// table, so moving an arrow here moves them together.
struct Arrow {
    int zone, x, y;
    int32_t* value;
    int step, low, high;
};

// The skirmish arrows, in drawing order; a box and its arrow show only while the value can still move that way.
const Arrow scenario_arrows[] = {
    {24, 39, 408, &SelectedScirmishRace, -1, 1, 8},
    {25, 76, 408, &SelectedScirmishRace, 1, 1, 8},
    {26, 39, 446, &SelectedScenarioComputerPlayers, -1, 1, 7},
    {27, 76, 446, &SelectedScenarioComputerPlayers, 1, 1, 7},
    {29, 114, 446, &SelectedScenarioDifficulty, -1, 1, 4},
    {30, 151, 446, &SelectedScenarioDifficulty, 1, 1, 4},
    {31, 189, 446, &SelectedScenarioNumberOfPlanets, -1, 0, 4},
    {32, 226, 446, &SelectedScenarioNumberOfPlanets, 1, 0, 4},
    {33, 264, 446, &SelectedScenarioTechnologyLevel, -1, 0, 3},
    {34, 301, 446, &SelectedScenarioTechnologyLevel, 1, 0, 3},
    {35, 339, 446, &SelectedScenarioStartingMoney, -1, 0, 5},
    {36, 376, 446, &SelectedScenarioStartingMoney, 1, 0, 5},
    {37, 114, 390, &SelectedScenarioPopulation, -1, 0, 3},
    {38, 151, 390, &SelectedScenarioPopulation, 1, 0, 3},
};

// Decides whether an arrow is drawn. Its zone stays registered at the end of the range, where a
// click is held back by the clamp in arrow_scenario.
bool can_move_scenario(const Arrow& a) { return a.step < 0 ? *a.value > a.low : *a.value < a.high; }

void set_zone_scenario(int zone, int x, int y, int w, int h, bool once) {
    // The zone's text is item zone - 17 of text group 1, so zone 21 takes item 4 and zone 39 item
    // 22. Renumbering a zone changes its text.
    Mouse_Szoveg_Set(zone, 0, x, y, w, h, text_scenario(1, zone - 17).c_str(), once, 1);
}

// A skirmish shows the race chosen with the arrows; a scenario shows the race fixed in its
// description.
int race_shown_scenario(const ScenarioDescription& d) { return d.skirmish > 0 ? SelectedScirmishRace : d.race; }

} // namespace

// --- Opening, closing, options -----------------------------------------------------------------------------------

void InitScirmishValtozok() {
    const ScenarioDescription* d = entry_scenario(SelectedScenario);
    // Leaves the options as they are when the selected entry is not a skirmish, so looking at a
    // scenario does not change them. Selecting a skirmish entry sets them to defaults again.
    if (!list_scenario() || !d || d->skirmish <= 0) return;
    SelectedScirmishRace = std::clamp(d->race, 1, 8);
    options_scenario(HACK_NearMaxScenario ? 1 : 0);
}

// Opens the panel. Without a key it starts at the top of the list with the descriptions; with a
// key it selects that scenario and shows its high scores, as the name entry after a finished
// scenario needs.
void ScenarioGombraRanyomtak(const char* key) {
    Mode_Scenario_Valasztas = true;
    LoadScenarioValasztasFejek();
    ScenarioValasztasNyitottsag = 0;
    MainKorokTavolsagCel = 6;
    if (!key || !key[0]) {
        SelectedScenario = SelectedScenarioOld = ScenarioStart = 0;
        ScenarioHighScoreMode = false;
        LoadScenarioKep();
    } else {
        // The loop runs on after a match, so with equal keys the last entry wins. Case is ignored.
        // A key that matches nothing leaves the selection and the view mode as they were.
        for (int i = 0; i < ScenarioListMut; ++i) {
            const ScenarioDescription* d = entry_scenario(i);
            if (!d || d->key.CompareNoCase(key) != 0) continue;
            SelectedScenario = SelectedScenarioOld = i;
            ScenarioStart = i;
            // Near the end of the list the first row is pulled back so the last page stays full;
            // the next line handles a list shorter than one page.
            if (i + SCENARIO_SOROK > ScenarioListMut) ScenarioStart = ScenarioListMut - SCENARIO_SOROK;
            if (ScenarioStart < 0) ScenarioStart = 0;
            ScenarioHighScoreMode = true;
            LoadScenarioKep();
        }
    }
    // Cancels a closing that may still be under way from the previous time.
    Mode_Scenario_Valasztas_Becsukas = false;
    Mode_SinglePlayerSelected = false;
    ScenarioKepNyitottsag = 0;
    ScenarioKepNyitottsagCel = 100;
    // Has to follow the selection above, because it reads the race and the skirmish mark of
    // SelectedScenario.
    InitScirmishValtozok();
}

void CancelScenarioValasztas() {
    if (EnterHighScoreNameMode) return; // the name entry holds the panel open
    // This asks for the closing and leaves Mode_Scenario_Valasztas set, so the panel goes on being
    // drawn while it shuts.
    Mode_Scenario_Valasztas_Becsukas = true;
    ScenarioKepNyitottsagCel = 0;
    MaxMainKorok = 3;
}

// Replaces the global description, which this function owns and frees. A bad index still leaves a
// valid object with an empty text, so the caller may read it without a null test.
void StoreScenarioDescription(int index) {
    delete MainScenarioDescriptor;
    MainScenarioDescriptor = nullptr;
    const ScenarioDescription* d = entry_scenario(index);
    std::string text;
    if (d)
        for (const CString& line : d->desc) {
            if (line.IsEmpty()) continue;
            text += (const char*)line;
            // Joins the lines with one space, and adds none where a line already ends in one.
            if (text.back() != ' ') text += ' ';
        }
    if (text.size() > 9999) text.resize(9999);
    MainScenarioDescriptor = new ScenarioDescriptor;
    MainScenarioDescriptor->text = text;
}

// Thumb height and offset in pixels within the track. An empty list gives a thumb that fills the
// track at offset 0.
void ScenarioScrollThumb(float* height, float* offset) {
    const int count = ScenarioListMut;
    float h = SCENARIO_TRACK, t = 0;
    if (count > 0) {
        // The thumb takes the share of the list that is visible: 46 entries give about 23 / 46 *
        // 364 = 182 pixels. Shorter lists are capped at the full track.
        h = std::min(23.00023f / float(count) * SCENARIO_TRACK, float(SCENARIO_TRACK));
        // The factor 1.00001 keeps the divisor off zero when the count equals SCENARIO_SOROK. With
        // fewer entries the divisor is negative, and the maximum keeps the offset from going below
        // 0.
        t = std::max(float(ScenarioStart) / (1.00001f * float(count) - SCENARIO_SOROK) * (SCENARIO_TRACK - h), 0.0f);
    }
    *height = h;
    *offset = t;
}

// --- Zones ---------------------------------------------------------------------------------------------------------

void ScenarioPanelMouseInit() {
    set_zone_scenario(21, 430, 438, 87, 34, false);
    set_zone_scenario(22, 523, 438, 87, 34, false);
    // The whole list is one zone; ScenarioPanelMain works out the row from the mouse height.
    set_zone_scenario(23, 435, 65, 168, 355, false);
    for (const Arrow& a : scenario_arrows) set_zone_scenario(a.zone, a.x, a.y, 33, 15, false);
    set_zone_scenario(28, 615, 64, 14, 364, false);
    set_zone_scenario(39, 300, 446, 110, 19, true);
}

// Handles the mouse for the zone under it. The scroll bar follows the button for as long as it is
// held, while the other zones react to the press alone.
void ScenarioPanelMain() {
    const int zone = AktIkon2;
    if (zone == 28) {
        if (!Mouse_Gomb) return;
        const int count = ScenarioListMut;
        // Puts the middle of the page at the mouse: with 46 entries and Mouse_y 246 it is 182 /
        // 364 * 46 - 11.5 = 11.5, cut to row 11.
        ScenarioStart = int(float(Mouse_y - 64) / SCENARIO_TRACK * float(count) - 11.5f);
        // The short list is handled apart because std::clamp needs its upper bound to be no lower
        // than its lower one.
        ScenarioStart = count < SCENARIO_SOROK ? 0 : std::clamp(ScenarioStart, 0, count - SCENARIO_SOROK);
        Mouse_Megfogva = true;
        DesignKeretAzonnalMorph = true;
        return;
    }
    if (!Mouse_Lenyom) return;
    switch (zone) {
    case 21:
        // With no list there is nothing to start, so the press is ignored.
        if (!list_scenario()) return;
        MainKorokTavolsagCel = 6;
        AktKep = SCREEN_GALAXY_MAP;
        Atlepes = true;
        Mode_Scenario_Valasztas_Becsukas = true;
        // The press records the request and begins the change of screen; the loading itself is the
        // work of ScenarioStartSelected.
        Mode_Scenario_Vagy_Scirmish_Start = true;
        ScenarioKepNyitottsagCel = 0;
        return;
    case 22: CancelScenarioValasztas(); return;
    case 23: {
        // Rows are 15 pixels high from 65 down, so Mouse_y 110 gives row 3. The clamp holds the
        // few pixels below the last row to that row.
        const int row = std::clamp((Mouse_y - 65) / 15, 0, SCENARIO_SOROK - 1);
        const int i = ScenarioStart + row;
        const ScenarioDescription* d = entry_scenario(i);
        // An empty row does nothing, and pressing the current entry again does not throw away the
        // skirmish options already chosen.
        if (!d || i == SelectedScenario) return;
        SelectedScenario = i;
        // A skirmish has no high-score view and no button to leave it, so the mode is switched off
        // here.
        if (d->skirmish > 0) ScenarioHighScoreMode = false;
        InitScirmishValtozok();
        // A visible picture closes first, and the old entry's details stay up meanwhile, since
        // SelectedScenarioOld is not touched.
        if (ScenarioKepNyitottsag > 0) ScenarioKepNyitottsagCel = 0;
        return;
    }
    case 39: ScenarioHighScoreMode = !ScenarioHighScoreMode; return;
    default: break;
    }
    // The arrow zones reach this loop through the default case.
    for (const Arrow& a : scenario_arrows)
        if (a.zone == zone) arrow_scenario(*a.value, a.step, a.low, a.high);
}

// --- Drawing -------------------------------------------------------------------------------------------------------

void ScenarioPanelGfx2D_1() {
    // Drawn ahead of the mode test, so the notice appears with the panel closed too.
    if (ScenarioHibaUzenetVolt) {
        MainScr_Panel(111, 163, 420, 98, 0);
        MainScr_Panel(270, 220, 100, 30, 0);
    }
    if (!Mode_Scenario_Valasztas) return;
    const float open = ScenarioValasztasNyitottsag / 100, picture = ScenarioKepNyitottsag / 100;
    // Both are closed fractions, 0 meaning fully open. With the panel and the picture each at
    // half, c is 0.5 and c2 is 1 - 0.25 = 0.75, so the skirmish boxes lag behind the panel's
    // frames.
    const float c = 1 - open, c2 = 1 - open * picture;
    MainScr_Panel(430, 30, 180, 400, c);
    MainScr_Panel(435, 35, 170, 21, c);
    MainScr_Panel(435, 62, 170, 362, c);
    MainScr_Panel(430, 438, 87, 34, c);
    MainScr_Panel(523, 438, 87, 34, c);
    MainScr_Panel(35, 30, 380, 27, c);
    MainScr_Panel(35, 340, 380, 130, c);
    if (!ScenarioHighScoreMode) MainScr_Panel(39, 345, 70, 60, c);

    const ScenarioDescription* shown = shown_scenario();
    if (shown && shown->skirmish == 0) MainScr_Panel(300, 446, 110, 19, c);
    if (shown && shown->skirmish > 0) {
        auto box = [&](const Arrow& a) {
            if (can_move_scenario(a)) MainScr_Panel(float(a.x), float(a.y), 33, 15, c2);
        };
        box(scenario_arrows[0]);
        box(scenario_arrows[1]);
        MainScr_Panel(39, 427, 70, 15, c2);
        box(scenario_arrows[2]);
        box(scenario_arrows[3]);
        MainScr_Panel(114, 345, 70, 40, c2);
        for (float x : {114.0f, 189.0f, 264.0f, 339.0f}) MainScr_Panel(x, 410, 70, 32, c2);
        // The first four arrows were drawn above, between the other boxes, so this starts at the
        // fifth. Adding a row near the top of the table shifts these indices.
        for (size_t k = 4; k < std::size(scenario_arrows); ++k) box(scenario_arrows[k]);
    }

    float h = 0, t = 0;
    ScenarioScrollThumb(&h, &t);
    MainScr_Panel(613, 62, 18, 368, c);
    MainScr_Panel(615, 64 + t, 14, h, c);

    if (list_scenario()) {
        // The picture slides in from the left along a sine: closed it stands at x -565, half open
        // at about -389 and fully open at 35.
        const float x = 35 - 600 * std::sin((1 - picture) * float(M_PI) / 2);
        BrushToScreenMelyikXY(3, 1, int(x), 80);
    }
}

void ScenarioPanelGfx2D_2() {
    if (ScenarioHibaUzenetVolt) {
        const bool other = notice_heading[0] != 0;
        KiirStr(other ? notice_heading : "Scenario load failed:", 320, 180, 40, 3, 7, 2);
        KiirStr(other ? notice_text : static_cast<const char*>(LoadErrorString), 320, 200, 50, 2, 7, 2);
        // The same rectangle as the OK panel in ScenarioPanelGfx2D_1; the two must move together.
        const bool over = Mouse_x >= 270 && Mouse_x <= 370 && Mouse_y >= 220 && Mouse_y <= 250;
        KiirStr("OK", 320, 229, 40, 3, 7, over ? 2 : 1);
        if (over && Mouse_Gomb && Mouse_Lenyom) {
            ScenarioHibaUzenetVolt = false;
            // Emptied so that a later failed load shows its own error instead of this notice's
            // words.
            notice_heading[0] = notice_text[0] = 0;
        }
    }
    if (!Mode_Scenario_Valasztas) return;
    const int panel = int(ScenarioValasztasNyitottsag);
    // Strength of the entry's own texts, 0 to 100: a panel at 80 with a picture at 50 gives 40.
    const int q = int(ScenarioValasztasNyitottsag * ScenarioKepNyitottsag / 100);
    const ScenarioDescription* shown = shown_scenario();
    const bool list = list_scenario() && shown;

    KiirStrSzinSzorzo = panel;
    if (list && !ScenarioHighScoreMode) {
        const int race = std::clamp(race_shown_scenario(*shown), 1, 8);
        // The portrait grows from its centre: at q 50 the side is 32 and the offset 16, which
        // keeps it in the middle of its 64-pixel square.
        const int side = 64 * q / 100, off = 32 * (100 - q) / 100;
        Brush3(64 + race, off, off, 42 + off, 340 + off, side, side);
    }
    KiirStr((text_scenario(2, 1) + ":").c_str(), 440, 40, 30, 3, 4, 1);
    KiirStr(text_scenario(2, 2).c_str(), 473, 449, 7, 3, 7, AktIkon2 == 21 ? 2 : 1);
    KiirStr(text_scenario(2, 3).c_str(), 566, 449, 7, 3, 7, AktIkon2 == 22 ? 2 : 1);
    for (int i = ScenarioStart; i < ScenarioListMut && i < ScenarioStart + SCENARIO_SOROK; ++i) {
        const ScenarioDescription* d = entry_scenario(i);
        if (!d) continue;
        // The selected row has its own colour; otherwise skirmishes and scenarios are told apart
        // by colour.
        const int colour = i == SelectedScenario ? 2 : d->skirmish > 0 ? 37 : 34;
        KiirStr(d->title, 441, 70 + 15 * (i - ScenarioStart), d->title.GetLength(), 2, 4, colour);
    }
    KiirStr((text_scenario(2, 4) + ":").c_str(), 40, 40, 30, 2, 4, 37);

    if (list) {
        KiirStrSzinSzorzo = q;
        KiirStr(shown->title, 100, 40, 30, 2, 4, 34);
        if (!ScenarioHighScoreMode)
            KiirStr(Faj_Nev[std::clamp(race_shown_scenario(*shown), 1, 8)], 44, 396, 10, 1, 5, 34);
        KiirStrSzinSzorzo = panel;
    }
    if (shown && shown->skirmish == 0)
        KiirStr(text_scenario(2, ScenarioHighScoreMode ? 14 : 13).c_str(), 355, 452, 30, 2, 7, AktIkon2 == 39 ? 2 : 37);
    if (shown && shown->skirmish > 0) {
        KiirStrSzinSzorzo = q;
        for (const Arrow& a : scenario_arrows) {
            if (!can_move_scenario(a)) continue;
            // Sets each sign a few pixels below the top of its box: 408 becomes 412, 390 becomes
            // 395 and 446 becomes 450. A new row height in the table needs a case here.
            const int y = a.y == 408 ? 412 : a.y == 390 ? 395 : 450;
            KiirStr(a.step < 0 ? "<-" : "->", a.x + 2, y, 5, 2, 5, AktIkon2 == a.zone ? 2 : 1);
        }
        // The options are used as array indices below, so each is held to its table's range first.
        const int diff = std::clamp(int(SelectedScenarioDifficulty), 1, 4);
        const int tech = std::clamp(int(SelectedScenarioTechnologyLevel), 0, 3);
        const int pop = std::clamp(int(SelectedScenarioPopulation), 0, 3);
        const int planets = ScenarioKezdoBolygoSzamok[std::clamp(int(SelectedScenarioNumberOfPlanets), 0, 4)];
        const int money = ScenarioKezdoPenzek[std::clamp(int(SelectedScenarioStartingMoney), 0, 5)];
        // Counts the human player as well: 3 computer players are shown as 4.
        KiirStr(format_scenario(text_scenario(2, 5), SelectedScenarioComputerPlayers + 1).c_str(), 44, 433, 10, 1, 5, 34);
        KiirStr(ScenarioNehezsegNevek[diff], 119, 433, 10, 1, 5, 34);
        KiirStr(format_scenario(text_scenario(2, 7), planets).c_str(), 194, 433, 10, 1, 5, 34);
        KiirStr(format_scenario(text_scenario(2, 9), ScenarioTechnologyNevek[tech]).c_str(), 269, 433, 10, 1, 5, 34);
        KiirStr(("$ " + std::to_string(money)).c_str(), 344, 433, 10, 1, 5, 34);
        KiirStr(ScenarioPopulationNevek[pop], 119, 368, 10, 1, 5, 34);
        KiirStr(text_scenario(2, 6).c_str(), 119, 417, 10, 1, 5, 37);
        KiirStr((text_scenario(2, 8) + ":").c_str(), 194, 417, 10, 1, 5, 37);
        KiirStr((text_scenario(2, 10) + ":").c_str(), 269, 417, 10, 1, 5, 37);
        KiirStr((text_scenario(2, 11) + ":").c_str(), 344, 417, 10, 1, 5, 37);
        KiirStr((text_scenario(2, 12) + ":").c_str(), 119, 352, 10, 1, 5, 37);
        KiirStrSzinSzorzo = panel;
    }
    KiirStr((text_scenario(2, 6) + ":").c_str(), 250, 40, 30, 2, 4, 37);
    if (list) {
        KiirStrSzinSzorzo = q;
        // The skirmish entry has no difficulty of its own: its difficulty is the one the player chooses below.
        const int difficulty = shown->skirmish > 0 ? SelectedScenarioDifficulty : shown->difficulty;
        KiirStr(ScenarioNehezsegNevek[std::clamp(difficulty, 0, 4)], 323, 40, 30, 2, 4, 34);
        if (ScenarioHighScoreMode && shown->skirmish == 0) {
            KiirStr(format_scenario(text_scenario(2, 15), std::string(shown->title)).c_str(), 45, 346, 50, 3, 4, 1);
            for (int j = 0; j < 10; ++j) {
                // Two columns of five places: the eighth (j 7) stands at x 225, y 371 + 13 * 2 =
                // 397.
                const int x = j <= 4 ? 45 : 225, y = 371 + 13 * (j <= 4 ? j : j - 5);
                char place[8];
                std::snprintf(place, sizeof place, "%02d.", j + 1);
                KiirStr(place, x, y, 5, 2, 4, 34);
                const int32_t time = shown->highscore_time[j];
                // A time below 1 marks a place nobody holds yet.
                if (time < 1) {
                    KiirStr(text_scenario(2, 17).c_str(), x + 22, y, 10, 2, 4, 1);
                    continue;
                }
                KiirStr(shown->highscore_name[j], x + 22, y, 20, 2, 4, 2);
                char days[16];
                // Fifty time units make one shown day, so 500 is printed as 10.
                std::snprintf(days, sizeof days, "%6d ", time / 50);
                KiirStr((days + text_scenario(2, 16)).c_str(), x + 92, y, 12, 2, 4, 2);
            }
        } else {
            for (int k = 0; k < 10; ++k) {
                const CString& line = shown->desc[k];
                if (line.IsEmpty()) continue;
                // The first five lines start 72 pixels further right to clear the portrait frame,
                // which ends at y 405; the sixth line, at 411, is below it. A skirmish keeps the
                // indent throughout, as its boxes fill that side.
                const int d = k < 5 || shown->skirmish > 0 ? 72 : 0;
                KiirStr(line, 42 + d, 346 + 13 * k, line.GetLength(), 2, 4, 34);
            }
        }
    }
    // Back to full strength, so that the fading does not carry over into what is drawn next.
    KiirStrSzinSzorzo = 100;
    const int row = SelectedScenario - ScenarioStart;
    // The frame is left out when the selected row is scrolled out of view.
    if (list && row >= 0 && row < SCENARIO_SOROK) DesignKeret1(437, 67 + 15 * row, 165, 15, 34);
}

// Shows a notice of up to 47 characters of heading and 63 of text; longer ones are cut. With an
// empty or null heading the drawing shows the load failure heading and LoadErrorString instead,
// and the text is not used.
void MainMenuNotice(const char* heading, const char* text) {
    std::snprintf(notice_heading, sizeof notice_heading, "%s", heading ? heading : "");
    std::snprintf(notice_text, sizeof notice_text, "%s", text ? text : "");
    ScenarioHibaUzenetVolt = true;
}

// --- Starting ------------------------------------------------------------------------------------------------------

void ScenarioStartSelected() {
    const ScenarioDescription* d = entry_scenario(SelectedScenario);
    if (!d) return;
    // A skirmish has no file to load: the choices are handed over, with the planet and money
    // indices turned into real amounts.
    if (d->skirmish != 0) {
        SetScirmishGameOptions(SelectedScirmishRace, SelectedScenarioComputerPlayers, d->skirmish,
                               SelectedScenarioTechnologyLevel,
                               ScenarioKezdoBolygoSzamok[std::clamp(int(SelectedScenarioNumberOfPlanets), 0, 4)],
                               ScenarioKezdoPenzek[std::clamp(int(SelectedScenarioStartingMoney), 0, 5)],
                               SelectedScenarioDifficulty, SelectedScenarioPopulation);
        return;
    }
    if (!Betolt_Scenario(d->file)) {
        // Back to the menu with a notice instead of a half-loaded game.
        MainMenuNotice(nullptr, nullptr);
        AktKep = SCREEN_MAIN_MENU;
        return;
    }
    // Must come before the log entry, which reads the text stored here.
    StoreScenarioDescription(SelectedScenario);
    Info_AddStarLog(MainScenarioDescriptor->text.c_str(), 2, "", "");
    // Kept because the high-score entry later finds the scenario again by this key.
    std::snprintf(scenario_registry_name, 30, "%s", (const char*)d->key);
    scenario_kezdesi_ido = Ido;
}

// --- The highscore-name entry --------------------------------------------------------------------------------------

void ScenarioOpenHighScoreEntry() {
    Mode_Main = false;
    Mode_SinglePlayerSelected = true;
    ScenarioGombraRanyomtak(scenario_registry_name);
    // At most 20 characters are taken, the same limit as IOMaxLen, and the end mark is added by
    // hand because memcpy copies none.
    const size_t n = std::min<size_t>(std::strlen(MultiplayerNev), 20);
    std::memcpy(HighScoreNev, MultiplayerNev, n);
    HighScoreNev[n] = 0;
    EnterHighScoreNameMode = true;
    IOMode = true;
    IOAzonosito = MAINSCR_IO_HIGHSCORE;
    // Typing edits HighScoreNev in place, so no copy back is needed when the entry ends.
    IOString = HighScoreNev;
    IOMaxLen = 20;
    IOX = 145;
    IOY = 223;
    IOCharSize = 3;
    IOColor = 2;
    IOKurzor = int32_t(std::strlen(HighScoreNev));
    IOGombnyomasraTorles = false;
}

void ScenarioHighScoreEntered() {
    MainScr_Trim(HighScoreNev);
    // Trimming may have shortened the name, so the cursor is moved back to its end.
    IOKurzor = int32_t(std::strlen(HighScoreNev));
    // A name that is empty after trimming is refused: the entry stays open and no score is stored.
    if (!HighScoreNev[0]) return;
    IOMode = false;
    EnterHighScoreNameMode = false;
    scenario_nevbevitelkell = 0; // asked once
    AddHighscore(scenario_registry_name, HighScoreNev, scenario_score);
    const ScenarioDescription* shown = shown_scenario();
    // Reads the table again after the new score was added, so the panel's list shows it.
    if (shown) LoadHighscores(scenario_registry_name, ScenarioList[SelectedScenarioOld]);
}

void ScenarioHighScoreEntryTexts() {
    // The score is kept in the same units as the times in the table: 5000 is shown as 100.
    KiirStr(format_scenario(text_scenario(3, 3), scenario_score / 50).c_str(), 225, 161, 40, 3, 7, 1);
    // Over the entry's panel, 60 to 390: the large font ran the line past both of its sides.
    MainScr_EntryTitle(text_scenario(3, 2).c_str(), 225, 191, 330);
    if (!IOString) return;
    KiirStr(IOString, IOX, IOY, IOMaxLen, IOCharSize, 5, IOColor);
    MainScr_Caret(IOY);
}
