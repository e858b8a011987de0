// The chat line's interpreter and the developer console; see the header.
#include "sources_base/shell/console.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/computer/mi.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_generate.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/drawover.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_video.h"
#include "sources_base/trade/trade.h"
#include "sources_base/trade/trade_screen.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/memmgr.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Mostly switches of 0 and 1 turned by flip_debug; the entries DEBUG_DIP and DEBUG_KEM instead
// hold the number typed after their command. The reset below zeroes them all.
int32_t DebugData[28];
// Turned by the "debug" command. While it or DEBUGLEHET is true, ExecuteString goes on to the
// command table; with both false the table cannot be reached, not even for "debug" itself.
bool DEBUGX = false;
bool DEBUGLEHET = false;
bool KellZold = false;

const char* const Console_NoSuchEmpire = "No such empire.";
const char* const Console_NoSuchPlanet = "No such planet.";
const char* const Console_NoSuchFleet = "No such fleet.";
const char* const Console_BadFileName = "Invalid file name.";
const char* const Console_NotInMultiplayer = "Not available in a multiplayer game.";

namespace {

constexpr int INFO = 7;  // message colour of information
constexpr int REFUSE = 6; // message colour of refusals and errors

// Longest file name the console passes on; with the fixed parts the formatted paths stay well inside 100 bytes.
constexpr size_t MAX_FILE_NAME = 64;

// Game command types.
enum : int {
    // These numbers go out through Multi_Send as the command's type, so changing one here alone
    // would change what the receiving side takes the record for.
    CMD_ALL_WEAPONS = 117,
    CMD_CHAT = 1020,
    CMD_TEXT = 1021,
    CMD_MULTIPLAYER_SPEED = 1027,
    CMD_CLEAR_LOG = 1029,
    CMD_PRODUCTION_CLEAR = 1039,
};

void say(const char* text, int colour) { AddSzoveg(text, colour); }

// atoi as the commands read their numbers: leading blanks skipped, an optional sign, the digits; 0 without any.
// A number too large for an int is held at the int's limit rather than overflowing.
int read_int(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    // Noted before the sign is skipped, and applied once the digits are in.
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int64_t value = 0;
    // The cap of 2^32 lies above INT_MAX, so a number that is too large still ends at the limit,
    // while value * 10 stays far inside 64 bits. "99999999999" is held at 4294967296 and clamped
    // to 2147483647; with a minus sign it gives -2147483648.
    for (; *text >= '0' && *text <= '9'; ++text) value = std::min<int64_t>(value * 10 + (*text - '0'), INT64_C(1) << 32);
    if (negative) value = -value;
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The number at a fixed position of the line; a line shorter than the position reads 0 instead of past its end.
int arg(const char* line, size_t pos) { return pos <= std::strlen(line) ? read_int(line + pos) : 0; }
// The text from a position, empty for a shorter line.
const char* text_at(const char* line, size_t pos) { return pos <= std::strlen(line) ? line + pos : ""; }

// Empire, planet and fleet numbers from the console index the world tables: refuse one outside them.
bool empire_in(int e, int low, int high) {
    // Says the refusal itself, so callers simply return. The bounds are the caller's: 1 to 8 where
    // a player is meant, 0 or 1 to 18 for the empire tables.
    if (e >= low && e <= high) return true;
    say(Console_NoSuchEmpire, REFUSE);
    return false;
}
bool planet_ok(int p) {
    // Planet records are numbered from 1 to 200; 0 is free to mean "none", as current_planet uses
    // it.
    if (p >= 1 && p <= 200) return true;
    say(Console_NoSuchPlanet, REFUSE);
    return false;
}
bool fleet_ok(int f) {
    // The range and the null test stand first, because the owner can be read only from a record
    // that exists. A record marked SZABAD_FLOTTA is a free place and counts as no fleet.
    if (f >= 1 && f <= OsszHanyFlotta && Flottak && Flottak[f].fTulaj != SZABAD_FLOTTA) return true;
    say(Console_NoSuchFleet, REFUSE);
    return false;
}
// The local empire indexes tables of players 0 to 8 as well as of empires 0 to 18.
bool local_player_ok() { return EN >= 1 && EN <= 8; }

// Names from the console become file names: letters, digits, '_' and '-' only, and not too long.
bool file_name_ok(const char* name) {
    const size_t n = std::strlen(name);
    // Length 0 is refused too, so a command typed without its name ends here. The loop stops at
    // the first character that does not fit; a blank is one of those, also at the end of the line.
    bool ok = n > 0 && n <= MAX_FILE_NAME;
    for (size_t i = 0; ok && i < n; ++i) {
        const char c = name[i];
        ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    }
    if (!ok) say(Console_BadFileName, REFUSE);
    return ok;
}
// A video name may also hold folders and an extension, but no way up or out of the asset tree.
bool video_name_ok(const char* name) {
    const size_t n = std::strlen(name);
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "../a". A leading '/'
    // is refused, while one further in separates folders.
    bool ok = n > 0 && n <= MAX_FILE_NAME && name[0] != '/' && !std::strstr(name, "..");
    for (size_t i = 0; ok && i < n; ++i) {
        const char c = name[i];
        ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
             c == '.' || c == '/';
    }
    if (!ok) say(Console_BadFileName, REFUSE);
    return ok;
}

// Game commands of the local empire, with or without one block of data.
void send(int type) { Multi_Send(type, EN, 0); }
void send(int type, const void* data, int length) { Multi_Send(type, EN, length, data, 0); }
// The length counts the terminating zero, so the receiver gets a complete C string.
void send_text(int type, const char* text) { send(type, text, int(std::strlen(text)) + 1); }

// --- Switches --------------------------------------------------------------------------------------------------

enum class Show { NONE, VALUE, INVERSE };

// INVERSE is for switches that turn something off: with DEBUG_AI_OFF at 1 the line reads "AI: 0".
// NONE returns before the label is used, which is why flip_debug may pass a null one.
void show_switch(const char* label, int value, Show show) {
    if (show == Show::NONE) return;
    char text[80];
    std::snprintf(text, sizeof text, "%s%d", label, show == Show::INVERSE ? value == 0 : value);
    say(text, INFO);
}
void flip_debug(int entry, const char* label = nullptr, Show show = Show::NONE) {
    // Anything other than 0 goes back to 0, so an entry holding 2 is switched off rather than set
    // to 1.
    DebugData[entry] = DebugData[entry] == 0 ? 1 : 0;
    show_switch(label, DebugData[entry], show);
}
void flip_flag(bool& flag, const char* label = nullptr) {
    flag = !flag;
    // Without a label the flag flips silently.
    show_switch(label, flag, label ? Show::VALUE : Show::NONE);
}

// --- Game commands ---------------------------------------------------------------------------------------------

void start_story(char* line, size_t pos) {
    // In "story12/3" the part after the slash goes to Story_SkipFirst before the story starts, and
    // the line is cut there, leaving 12 as the story's number. Without a slash Story_SkipFirst
    // keeps its earlier value. The cut changes the caller's buffer, which is why handlers take a
    // writable line.
    if (char* slash = std::strchr(line, '/')) {
        Story_SkipFirst = read_int(slash + 1);
        *slash = 0;
    }
    StartStory(arg(line, pos), true);
}

void meet(int e) {
    // Sets one direction: the local empire knows e. EN and e index the table unchecked, so the
    // callers test them first.
    BirodalomIsmeri[EN][e] = 1;
    FelfedezBirodalom(e, true);
}

void develop_everything() {
    if (!local_player_ok()) return;
    // Runs from the last invention down to the first, and finishes them for the local empire one
    // at a time, with a Story_Special call after each.
    for (int i = 192; i >= 1; --i) {
        const TalalmanyTipus& t = Talalmanyok[i];
        const int state = t.rProjectAllapot[EN];
        // State 5 is the finished state, as developed() reads it, so those inventions are not
        // finished twice. State 0 and priority 99 are left out of the cheat altogether.
        if (state == 0 || state == 5 || t.rMiPrioritas[EN] == 99) continue;
        TalalmanyKifejlesztve(EN, i);
        Story_Special(13, EN, 5, 0, 0, 0, 0, 0);
    }
    // Once after the loop is enough, since it takes no invention number.
    Research_TalalmanyUjraSzamol();
}

void toggle_selected_invention() {
    const int i = ResearchTalalmany;
    if (i < 1 || i > 192 || EN < 0 || EN > 18) return;
    TalalmanyTipus& t = Talalmanyok[i];
    // State and research time change together: finished means state 5 with the full time from
    // TeljesKutatas, unfinished means state 1 with time 0. The former state is not remembered, so
    // an invention that began at 0 stands at 1 after two uses.
    if (t.rProjectAllapot[EN] != 5) {
        t.rProjectAllapot[EN] = 5;
        t.rKutatasAktIdo[EN] = TeljesKutatas(EN, i);
    } else {
        t.rProjectAllapot[EN] = 1;
        t.rKutatasAktIdo[EN] = 0;
    }
    Research_TalalmanyUjraSzamol();
}

void change_race(const char* line) {
    const int n = arg(line, 5);
    if (!empire_in(n, 1, 8) || !local_player_ok()) return;
    // Kept because EN is about to change, while the old empire's entry and its designs are still
    // to be handled.
    const int old = EN;
    // Just an empire marked 2 can be taken over. The old one gets that mark and the new one gets
    // 1, the mark of a human player, so the two change places. For another mark nothing is
    // exchanged, but the two refresh calls below still run.
    if (PlayerKi[n] == 2) {
        PlayerKi[old] = 2;
        EN = n;
        PlayerKi[n] = 1;
        say("You have changed your race", INFO);
    }
    DesignENValtozott();
    FRISSIT_MI_DESIGN(old, false);
}

void jump_counters(const char* line) {
    // One unit typed is 50 on the counters, so "jump 10" takes off 500. The product is formed in
    // 64 bits because 50 times a large int would overflow.
    const int64_t minus = int64_t(arg(line, 5)) * 50;
    const int n = std::clamp(sHanySzamlalo, 0, 300);
    for (int i = 1; i <= n; ++i) {
        int32_t& ido = sSzamlalok[i].ido;
        // Counters at 0 or below are left alone. A running one stops at 1 instead of passing zero:
        // with 500 to take off, 700 becomes 200 and 300 becomes 1. A negative argument adds time,
        // up to INT_MAX.
        if (ido > 0) ido = int32_t(std::clamp<int64_t>(ido - minus, 1, INT_MAX));
    }
}

void exchange_planets(const char* line) {
    int a = 0, b = 0;
    // Both numbers are needed; with one missing the command ends without a message.
    if (std::sscanf(text_at(line, 4), "%d %d", &a, &b) != 2) return;
    if (!planet_ok(a) || !planet_ok(b)) return;
    // Just the positions change places; owner, buildings and the rest stay with their planet
    // numbers.
    std::swap(Bolygok[a].px, Bolygok[b].px);
    std::swap(Bolygok[a].py, Bolygok[b].py);
}

// A population near the given one, drawn from the C generator: the command changes the world, so a network game
// refuses it and only a local game's generator moves.
int32_t population_near(int n) { return int32_t(std::clamp<int64_t>(int64_t(n) + random(600) - 300, INT_MIN, INT_MAX)); }

// Answers 0 after the refusal has been shown, so a caller needs no message of its own.
int current_planet() { return planet_ok(AktPlanet) ? AktPlanet : 0; }
int current_fleet() { return fleet_ok(AktFleet) ? AktFleet : 0; }

int building_slots(int p) {
    // A planet without a building block has no slots to visit. Otherwise the count is held to
    // HanyEpuletBlokk, so loops from 1 to this result stay within that number.
    if (!Epuletek[p]) return 0;
    return std::clamp(HanyEpuletLefoglalva[p], 0, HanyEpuletBlokk[p]);
}

// The record stays in its table, since planets are addressed by number. It is passed to
// BolygoElfoglal with empire 0, renamed, and moved to -300, -300.
void delete_planet() {
    const int p = current_planet();
    if (!p) return;
    BolygoElfoglal(p, 0);
    BolygoTipus& b = Bolygok[p];
    std::snprintf(b.pNev, sizeof b.pNev, "n/a");
    b.px = -300.0f;
    b.py = -300.0f;
    // The -1 also keeps the planet out of forget_exploration, which skips a planet whose entry for
    // empire 1 is negative and so does not set it back to 0.
    for (int e = 1; e <= 18; ++e) b.pFelderites[e] = -1;
}

void fleet_to_target() {
    const int f = current_fleet();
    if (!f) return;
    FlottaTipus& fl = Flottak[f];
    if (fl.fMozgasTipus <= 0) return;
    // For a planet or fleet target fCelX holds the record's number instead of a coordinate: kind 1
    // with 42.0 means planet 42.
    const int target = int(fl.fCelX);
    // Kind 1 is a planet and kind 2 a fleet, as the fleet orders store them; a target that names no record
    // leaves the fleet where it is.
    if (fl.fCelTipus == 0) {
        // Kind 0 is a point in space, so the two fields are true coordinates here.
        fl.fx = fl.fCelX;
        fl.fy = fl.fCelY;
    } else if (fl.fCelTipus == 1) {
        if (target < 1 || target > 200) return;
        fl.fx = Bolygok[target].px;
        fl.fy = Bolygok[target].py;
    } else {
        // The number comes from a stored order, so it is tested before use; the target may have
        // become a free place since.
        if (target < 1 || target > OsszHanyFlotta || Flottak[target].fTulaj == SZABAD_FLOTTA) return;
        // Takes the other fleet's position as it is now. The order itself is not cleared, so the
        // fleet keeps its movement type and target.
        fl.fx = Flottak[target].fx;
        fl.fy = Flottak[target].fy;
    }
}

void finish_buildings() {
    const int p = current_planet();
    if (!p) return;
    // Slots count from 1, and one with type 0 is empty and is passed over.
    for (int s = 1; s <= building_slots(p); ++s)
        if (Epuletek[p][s].eTipus != 0) Epuletek[p][s].eEpIdo = 0;
}

int planets_in_play() { return std::clamp(HanyBolygo2, 0, 200); }

void forget_exploration() {
    for (int p = 1; p <= planets_in_play(); ++p) {
        BolygoTipus& b = Bolygok[p];
        // A negative entry for empire 1 marks a planet to leave alone, as delete_planet sets it.
        if (b.pFelderites[1] < 0) continue;
        // Empires 9 to 18 keep what they have explored.
        for (int e = 1; e <= 8; ++e) b.pFelderites[e] = 0;
    }
}

void name_designs_after_inventions() {
    for (int e = 1; e <= 8; ++e) {
        if (!Tervek[e]) continue;
        // The number of designs is held to the number of places allocated, so the loop does not
        // run past the block. Designs below 40 keep their names; save_all_designs starts at the
        // same number.
        const int n = std::min(OsszHanyTerv[e], OsszHanyTervLefoglalva[e]);
        for (int d = 40; d <= n; ++d) {
            TervTipus& terv = Tervek[e][d];
            const int i = terv.tAlapTalalmany;
            if (i < 0 || i > 192) continue;
            // The name goes through "%s", so a percent sign in it is plain text, and a long one is
            // cut to the size of tNev.
            std::snprintf(terv.tNev, sizeof terv.tNev, "%s", Talalmanyok[i].rNev);
        }
    }
}

// Needs an owned planet. The population is set first, then the civil buildings are generated and
// the energy buildings last, the order military_buildings ends with too.
void civil_buildings(const char* line) {
    const int p = current_planet();
    if (!p || Bolygok[p].pTulaj == 0) return;
    Bolygok[p].pLakossag = population_near(arg(line, 7));
    GenerateCivilBuildings(p);
    GenerateEnergyBuildings(p);
}

// The invention is checked here but EN is not: military_buildings tests it before calling.
bool developed(int invention) {
    return invention >= 0 && invention <= 192 && Talalmanyok[invention].rProjectAllapot[EN] == 5;
}

void military_buildings(const char* line) {
    const int p = current_planet();
    if (!p || Bolygok[p].pTulaj == 0 || EN < 0 || EN > 18) return;
    // The number typed is the total wanted, not the number to add: with "dgenmil 10" and four
    // buildings of types 32 to 35 standing, six remain to be built. With enough standing already
    // the building loop does not run at all.
    int n = arg(line, 7);
    for (int s = 1; s <= building_slots(p); ++s)
        if (Epuletek[p][s].eTipus >= 32 && Epuletek[p][s].eTipus <= 35) --n;
    for (; n > 0; --n) {
        int type = 0;
        // The draw starts afresh for each building. The four types are offered in turn as choices
        // 1 to 4, and a later accepted one replaces an earlier one.
        RndInitValasztas();
        for (int t = 32; t <= 35; ++t)
            if (developed(EpuletekLeiro[t].Talalmany) && RndValasztas(5, t - 31)) type = t;
        // With no type developed, or none drawn, type 32 is built.
        if (type == 0) type = 32;
        // A planet with no free place left ends the building, whatever the count asked for.
        if (EpuletNewSearchLocation(p, type, true, 0, -1, -1) == 0) break;
    }
    GenerateEnergyBuildings(p);
}

// --- Developer tools -------------------------------------------------------------------------------------------

void show_value(const char* format, int value, const char* word = nullptr) {
    char text[80];
    // The word is passed even when the format has no %s for it; printf ignores surplus arguments,
    // so "Kem eredmeny:%d" works with the null default.
    std::snprintf(text, sizeof text, format, value, word);
    say(text, INFO);
}

// The bounds are tested by hand rather than with planet_ok and fleet_ok, so nothing selected means
// no movement and no message.
void centre_map() {
    if (StarmapMode == 1 && AktPlanet >= 1 && AktPlanet <= 200)
        StarmapKozepreAllit(Bolygok[AktPlanet].px, Bolygok[AktPlanet].py);
    else if (StarmapMode == 2 && AktFleet >= 1 && AktFleet <= OsszHanyFlotta && Flottak)
        StarmapKozepreAllit(Flottak[AktFleet].fx, Flottak[AktFleet].fy);
}

void formation(const char* line, bool save) {
    // Works on battle 0 and only while it is both the current one and active; otherwise the
    // command does nothing.
    if (AktSpaceWar != 0 || !spw[0].aktiv) return;
    // Both keywords, "spwload " and "spwsave ", are 8 characters with their blank, so one position
    // serves loading and saving.
    const char* name = text_at(line, 8);
    if (!file_name_ok(name)) return;
    char text[120];
    if (save) {
        if (spw[0].savefelallas(name)) {
            std::snprintf(text, sizeof text, "felallas %s saved", name);
            say(text, INFO);
        } else {
            std::snprintf(text, sizeof text, "Error saving felallas %s", name);
            say(text, REFUSE);
        }
    } else if (spw[0].loadfelallas(name)) {
        std::snprintf(text, sizeof text, "felallas %s loaded", name);
        say(text, INFO);
    } else {
        std::snprintf(text, sizeof text, "Error loading felallas %s", name);
        say(text, REFUSE);
    }
}

void start_tutorial(const char* line) {
    // The name starts after "ctut" and one separating character, which is skipped without being
    // looked at.
    const char* name = text_at(line, 5);
    if (!file_name_ok(name)) return;
    TutorialStart(name, 0);
    TutorialKellCounterKirakas = true;
}

void record_tutorial(const char* line) {
    // Recording is tested before playing, so a running recording gets its own message. Both states
    // refuse a new start.
    if (TutorialMouseSave) {
        say("Already recording tutorial!", REFUSE);
    } else if (TutorialActive) {
        say("Cannot record because tutorial is already active!", REFUSE);
    } else {
        const char* name = text_at(line, 8);
        if (!file_name_ok(name)) return;
        TutorialStartMouseSave(name);
        say("Started tutorial recording. SHIFT + L.CLICK + R.CLICK to stop.", INFO);
    }
}

void recording_video(const char* line) {
    const char* name = text_at(line, 4);
    if (!file_name_ok(name)) return;
    // Nothing is played here: the command leaves a flag and a file name behind for the recording.
    // "mp2 7" gives Ncom_tutp7.mp2.
    TutorialKellMp2InditasRecordinghoz = true;
    std::snprintf(TutorialKellMp2, sizeof TutorialKellMp2, "Ncom_tutp%s.mp2", name);
    char text[320];
    std::snprintf(text, sizeof text, "The following file will be played while recording: %s", TutorialKellMp2);
    say(text, INFO);
}

void save_all_designs() {
    if (EN < 0 || EN > 18) return;
    for (int d = 40; d <= OsszHanyTerv[EN]; ++d) Debug_SaveTerv(EN, d);
}

void design_colour(const char* line) {
    const char* rest = text_at(line, 9);
    int parts = 1;
    // Counts commas plus one, and insisting on exactly three parts guarantees that both strchr
    // calls below find a comma. Otherwise they would answer null and the + 1 would make a bad
    // pointer.
    for (const char* c = rest; *c; ++c) parts += *c == ',';
    if (parts != 3) return;
    const char* second = std::strchr(rest, ',') + 1;
    const char* third = std::strchr(second, ',') + 1;
    // read_int stops at the first character that is not a digit, so the commas need not be cut
    // out: "10,20,30" gives 10, 20 and 30. The values are not limited to a colour range.
    const int r = read_int(rest), g = read_int(second), b = read_int(third);
    char text[80];
    std::snprintf(text, sizeof text, "Terv color: %d, %d, %d", r, g, b);
    say(text, INFO);
    for (int d = 9990; d <= 9998; ++d) st_SetTervSzin(d, r, g, b);
}

// The planet type the race likes best; ties are settled by a draw among them.
int favourite_planet_type(int race) {
    // A race outside the table gets type 1 instead of an index out of bounds.
    if (race < 0 || race > 14) return 1;
    const int32_t* row = FajBolygoViszony[race];
    // The end is exclusive, so this covers entries 1 to 8; entry 0 is not a planet type here.
    const int32_t best = *std::max_element(row + 1, row + 9);
    int type = 1;
    RndInitValasztas();
    for (int t = 1; t <= 8; ++t)
        if (row[t] == best && RndValasztas(0, 1)) type = t;
    return type;
}

void rebuild_owned_planets() {
    SetPlanetSurfaces();
    for (int p = 1; p <= planets_in_play(); ++p) {
        BolygoTipus& b = Bolygok[p];
        if (b.pTulaj == 0) continue;
        // The slot count is read once, before anything is deleted. Going from the last slot down
        // keeps the remaining numbers within it even if a deletion shortens the list.
        for (int s = building_slots(p); s >= 1; --s) EpuletDelete(p, s);
        // Must follow the deletions, so that the new buildings are generated on a cleared planet
        // and not removed with the old ones.
        Generate_Planet(p, b.pTulaj, b.pFaj, true, true, 0, 0);
    }
}

void regenerate_galaxy() {
    Generate_StarNames();
    forget_exploration();
    // A pass of its own, so that StarData_Init has run for all planets in play before the first
    // owned one is changed.
    for (int p = 1; p <= planets_in_play(); ++p) StarData_Init(p, 1);
    for (int p = 1; p <= planets_in_play(); ++p) {
        BolygoTipus& b = Bolygok[p];
        // The owner indexes PlayerFaj, so a number above 18 is passed over along with unowned
        // planets.
        if (b.pTulaj == 0 || b.pTulaj > 18) continue;
        // Surface type and wealth have to be set before rebuild_owned_planets, which sets the
        // surfaces and generates the planets anew. All owned planets get the same wealth, entry 3
        // of the table.
        b.pFelszin = uint8_t(favourite_planet_type(PlayerFaj[b.pTulaj]));
        b.pGazdagsag = TermelesSzazalekModosito[3];
    }
    rebuild_owned_planets();
}

void play_video(const char* line) {
    const int n = arg(line, 4);
    // A number other than 0 selects a text of group 6 as the video's name; a line without one
    // falls through to the name typed. A name that begins with a digit therefore counts as a
    // number: "anim 2intro" is taken as 2.
    if (n != 0) {
        st_ShowAnim(_s(6, n));
        return;
    }
    const char* name = text_at(line, 4);
    while (*name == ' ') ++name;
    if (video_name_ok(name)) st_ShowAnim(name);
}

// Does not return: the buffers are freed before the memory check, the display is closed, and
// std::exit ends the program from inside the handler.
void memory_check_and_quit() {
    FreeMainXVB();
    MemoryManager_Check();
    DDBrushToScreen3d_last(nullptr, 0, 0, 0, 0, 0, 0);
    MouseKirajzolasLetiltva = true;
    DDTerm();
    std::exit(0);
}

// --- The command table -----------------------------------------------------------------------------------------

using Handler = void (*)(char* line);

struct Command {
    const char* keyword;
    // May be shorter than the keyword: "dmeasure" with 4 already answers to "dmea". No blank is
    // required after the prefix, so "story5" and "story 5" do the same.
    int prefix;         // characters compared; 0 compares the whole line
    // Changes the game: the world of this peer alone, or every peer's through a command record (a cheat all
    // would replay): refused in a multiplayer game.
    bool world;
    // Gets the whole line with its keyword, and each handler reads its argument at a fixed
    // position. The lambdas in the table must capture nothing to convert to this pointer type.
    Handler run;
};

// Tried in this order, the first match wins: a short prefix hides later keywords that begin the same way ("des"
// hides "destroy" and "desynch", whose handlers are therefore not kept).
const Command commands[] = {
    // Cheat mode bends rules (any planet a trade port) on this peer alone.
    {"debug", 6, true,
     [](char*) {
         ++rotatedebug;
         DEBUGX = !DEBUGX;
         // Sent as a game command rather than shown locally, so the change of mode is announced
         // with the local empire as sender.
         send_text(CMD_TEXT, DEBUGX ? "enabled cheat mode" : "disabled cheat mode");
     }},
    {"skirmish", 0, false, [](char*) { SaveRegistrySetting("Skirmish", 1); }},
    {"story", 5, true, [](char* l) { start_story(l, 5); }},
    {"s ", 2, true, [](char* l) { start_story(l, 2); }},
    {"win", 3, true, [](char* l) { WIN(arg(l, 3), true); }},
    {"m ", 2, true,
     [](char* l) {
         if (empire_in(EN, 0, 18)) MoneyHozzaadLog(EN, 0, arg(l, 2), __FILE__, __LINE__);
     }},
    {"csekk", 5, false, [](char*) { CheckUzenetanimok(); }},
    {"keccs", 5, false, [](char*) { CheckSoundAlapjan(); }},
    {"kill", 3, true,
     [](char* l) {
         const int e = arg(l, 4);
         if (empire_in(e, 1, 18)) BirodalomMeghal(e);
     }},
    {"dest", 3, true,
     [](char*) {
         if (const int p = current_planet()) st_BolygoDestroy(p);
     }},
    {"vo1", 3, true, [](char* l) { ViszonyOverrider1 = arg(l, 3); }},
    {"vo2", 3, true, [](char* l) { ViszonyOverrider2 = arg(l, 3); }},
    {"saveterv", 8, false,
     [](char*) {
         if (empire_in(EN, 0, 18)) Debug_SaveTerv(EN, AktTerv);
     }},
    {"saveallterv", 0, false, [](char*) { save_all_designs(); }},
    {"armageddon", 10, true,
     [](char*) {
         for (int e = 1; e <= 8; ++e)
             if (e != EN) BirodalomMeghal(e);
     }},
    {"over", 0, false, [](char*) { DrawOverMode = 2; }},
    {"r", 0, true, [](char*) { develop_everything(); }},
    {"r2", 0, true, [](char*) { send(MULTI_RESEARCH_MIND); }},
    {"dirany", 0, false, [](char*) { flip_debug(DEBUG_IRANY); }},
    {"infoold", 0, false, [](char*) { flip_flag(InfoKellenekOldDolgok); }},
    {"asteroids", 0, true, [](char*) { flip_flag(asteroidak); }},
    {"spweditor", 0, true,
     [](char*) {
         // The battle screen is requested on both turns of the switch, when leaving the editor as
         // well as when entering it.
         spacewareditormode = !spacewareditormode;
         AktKepKell = SCREEN_SPACE_BATTLE;
     }},
    {"spwload ", 8, true, [](char* l) { formation(l, false); }},
    {"spwsave ", 8, false, [](char* l) { formation(l, true); }},
    {"dmouse", 0, false, [](char*) { flip_debug(DEBUG_MOUSE); }},
    {"tradecheat", 0, true, [](char*) { flip_flag(TradeCheat); }},
    {"ismerkedes", 0, true,
     [](char*) {
         if (!empire_in(EN, 0, 18)) return;
         for (int e = 1; e <= 8; ++e) meet(e);
     }},
    {"megismer ", 9, true,
     [](char* l) {
         const int e = arg(l, 9);
         if (empire_in(EN, 0, 18) && empire_in(e, 0, 18)) meet(e);
     }},
    {"zold", 0, false,
     [](char*) {
         // The flag has to change first, because the call after it computes the stored colours
         // anew.
         flip_flag(KellZold);
         KiszamolEloreLetaroltSzinek();
     }},
    {"sm ", 2, true, [](char* l) { NewMessage(arg(l, 3), 0); }},
    {"kozepre", 7, false, [](char*) { centre_map(); }},
    {"ctut", 4, true, [](char* l) { start_tutorial(l); }},
    {"savetut", 7, false, [](char* l) { record_tutorial(l); }},
    {"mp2", 3, false, [](char* l) { recording_video(l); }},
    {"ms", 2, false, [](char* l) { MessagesSebessegOverride = arg(l, 2); }},
    {"diranyfull", 0, false, [](char*) { flip_debug(DEBUG_IRANYFULL); }},
    {"dspwar", 0, false, [](char*) { flip_debug(DEBUG_SPWAR); }},
    {"dero", 0, false, [](char*) { flip_debug(DEBUG_ERO); }},
    {"dbattle", 0, true, [](char*) { flip_debug(DEBUG_BATTLE, "Battle: ", Show::INVERSE); }},
    {"dgrbattle", 0, true, [](char*) { flip_debug(DEBUG_GRBATTLE, "Battle: ", Show::INVERSE); }},
    {"doverrun", 0, true, [](char*) { flip_debug(DEBUG_OVERRUN, "SP Overrun: ", Show::INVERSE); }},
    {"dgroverrun", 0, true, [](char*) { flip_debug(DEBUG_GROVERRUN, "GR Overrun: ", Show::INVERSE); }},
    {"shadow", 0, false, [](char*) { flip_flag(kelltereptargyarnyek, "Shadow of Obstacles: "); }},
    {"ut", 0, false, [](char*) { flip_flag(OptionsKellUt, "Ut: "); }},
    {"arnyek", 0, false, [](char*) { flip_flag(OptionsKellArnyek, "Shadow: "); }},
    {"idojaras", 0, false, [](char*) { flip_flag(OptionsKellIdojaras, "Weather: "); }},
    {"specfx", 0, false, [](char*) { flip_flag(OptionsKellSpecFX, "SpecFX: "); }},
    {"radarrange", 0, false, [](char*) { flip_flag(OptionsKellRadarRange, "RadarRange: "); }},
    {"dresearch", 0, true,
     [](char*) {
         flip_debug(DEBUG_RESEARCH, "ResearchNeeded: ", Show::INVERSE);
         Research_TalalmanyUjraSzamol();
     }},
    {"dai", 0, true, [](char*) { flip_debug(DEBUG_AI_OFF, "AI: ", Show::INVERSE); }},
    {"dscenario", 0, false, [](char*) { flip_debug(DEBUG_SCENARIO, "SaveScenario: ", Show::VALUE); }},
    {"dspeed", 0, true, [](char*) { flip_debug(DEBUG_SPEED, "speed booster: ", Show::VALUE); }},
    {"alltankinv", 0, true, [](char*) { flip_flag(DesignBarmiRarakhato); }},
    {"dscenedit", 0, true, [](char*) { flip_debug(DEBUG_SCENEDIT, "scenario edit: ", Show::VALUE); }},
    {"xchg", 4, true, [](char* l) { exchange_planets(l); }},
    {"jump", 4, true, [](char* l) { jump_counters(l); }},
    {"dsz", 0, false,
     [](char*) {
         say("elso", 7);
         say("masodik", 3);
         say("piros", 6);
         say("feher", 2);
         say("utolso", 8);
     }},
    {"dmeasure", 4, false, [](char*) { flip_debug(DEBUG_MEASURE); }},
    {"ddip", 4, true,
     [](char* l) {
         // 0 means a random answer, 1 a no, and any other number a yes.
         const int n = arg(l, 4);
         DebugData[DEBUG_DIP] = n;
         show_value("Dip valasz:%d = %s", n, n == 0 ? "rnd" : n == 1 ? "no" : "yes");
     }},
    {"dkem", 4, true,
     [](char* l) {
         DebugData[DEBUG_KEM] = arg(l, 4);
         show_value("Kem eredmeny:%d", DebugData[DEBUG_KEM]);
     }},
    {"mc", 0, false, [](char*) { MemoryManager_Check(); }},
    {"mcm", 0, false, [](char*) { memory_check_and_quit(); }},
    {"seten", 5, true, [](char* l) { change_race(l); }},
    {"setgfx", 6, true,
     [](char* l) {
         // Unlike change_race this moves EN alone: PlayerKi is not exchanged, so both empires keep
         // their marks.
         const int n = arg(l, 6);
         if (!empire_in(n, 1, 8)) return;
         EN = n;
         say("You have changed your race gfx", INFO);
     }},
    {"anim", 4, false, [](char* l) { play_video(l); }},
    {"exception", 0, false, [](char*) {}},
    {"dbox", 0, false, [](char*) { flip_debug(DEBUG_BOX); }},
    {"dmulti", 6, true,
     [](char* l) {
         // Held in an int32_t because its 4 bytes are sent as they stand. Zero, a negative number
         // or no number at all sends nothing.
         const int32_t n = arg(l, 6);
         if (n > 0) send(CMD_MULTIPLAYER_SPEED, &n, 4);
     }},
    {"dfelszin", 8, true, [](char*) { rebuild_owned_planets(); }},
    {"depuletek", 8, true, [](char*) { EpuleteketJoHelyreTesz(); }},
    {"allweapons", 10, true,
     [](char*) {
         send(CMD_ALL_WEAPONS);
         send_text(CMD_TEXT, "added all weapons");
     }},
    {"dcounter", 8, true, [](char* l) { st_szStart(arg(l, 8), 1); }},
    {"dcol", 0, true,
     [](char*) {
         const int p = current_planet();
         if (p && empire_in(EN, 0, 18)) Generate_Planet(p, EN, PlayerFaj[EN], true, false, 0, 0);
     }},
    {"ddelp", 0, true, [](char*) { delete_planet(); }},
    {"ddelf", 0, true,
     [](char*) {
         if (const int f = current_fleet()) FlottaDelete(f);
     }},
    {"dres", 0, true, [](char*) { toggle_selected_invention(); }},
    {"dlakossag", 9, true,
     [](char* l) {
         if (const int p = current_planet()) Bolygok[p].pLakossag = population_near(arg(l, 9));
     }},
    {"dgazd", 5, true,
     [](char* l) {
         if (const int p = current_planet()) Bolygok[p].pGazdagsag = arg(l, 5);
     }},
    {"dgy", 0, true,
     [](char*) {
         const int32_t p = current_planet();
         if (p) send(CMD_PRODUCTION_CLEAR, &p, 4);
     }},
    {"dgo", 0, true, [](char*) { fleet_to_target(); }},
    {"dfinish", 0, true, [](char*) { finish_buildings(); }},
    {"dfelejt", 0, true, [](char*) { forget_exploration(); }},
    {"ddesnev", 0, true, [](char*) { name_designs_after_inventions(); }},
    {"dnames", 0, true, [](char*) { Generate_StarNames(); }},
    {"dregen", 6, true, [](char*) { regenerate_galaxy(); }},
    {"dgenciv", 7, true, [](char* l) { civil_buildings(l); }},
    {"dgenmil", 7, true, [](char* l) { military_buildings(l); }},
    {"tervcolor", 9, true, [](char* l) { design_colour(l); }},
};

// Case does not matter. A whole-line match allows nothing extra, so "r2" is not taken for "r"; a
// line shorter than its prefix fails at its end.
bool matches(const Command& c, const char* line) {
    return c.prefix == 0 ? strcasecmp(line, c.keyword) == 0 : strncasecmp(line, c.keyword, size_t(c.prefix)) == 0;
}

// --- Multiplayer part ------------------------------------------------------------------------------------------

// The human player a "/kick" line names: a digit 1 to 8, else a race name, else a player name; 0 for none.
int named_player(const char* rest) {
    // Looks at the first character alone, so "12" means player 1. The player need not be human at
    // this point; Console_KickLine tests that afterwards.
    if (*rest >= '1' && *rest <= '8') return *rest - '0';
    const int players = std::clamp(ProgramPlayers, 0, 18);
    for (int i = 1; i <= players; ++i) {
        const int race = PlayerFaj[i];
        // Race names are tried for all players before any player name, so a player named after a
        // race in play does not take precedence over it. The test of race keeps the index inside
        // Faj_Nev.
        if (PlayerKi[i] == 1 && race <= 14 && strcasecmp(rest, Faj_Nev[race]) == 0) return i;
    }
    // The comparison is bounded by the size of the name field, and text too long to fit there is
    // refused by the length test.
    for (int i = 1; i <= players; ++i)
        if (PlayerKi[i] == 1 && strncasecmp(rest, PlayerNev[i], sizeof PlayerNev[i]) == 0 &&
            std::strlen(rest) < sizeof PlayerNev[i])
            return i;
    return 0;
}

// A kick's refusal where the host typed it: the lobby's chat before the game, the message log in it.
void say_of_kick(const char* text) {
    // The lobby's chat and the message log are separate outputs, so the running game decides which
    // one the host sees.
    if (GameStarted) say(text, REFUSE);
    else Start_NewChatText(text, 2);
}

void multiplayer_line(const char* line) {
    // Sent as a command while DEBUG_LOG_OFF is 0; otherwise the line goes on and ends as ordinary
    // chat.
    if (strcasecmp(line, "/clearlog") == 0 && DebugData[DEBUG_LOG_OFF] == 0) {
        send(CMD_CLEAR_LOG);
        return;
    }
    // A line handled as a kick stops here and is not sent to the other players as chat.
    if (Console_KickLine(line)) return;
    send_text(CMD_CHAT, line);
}

QTV_AT_START(Legacy_RegisterReset([] {
    for (int32_t& value : DebugData)
        value = 0;
    DEBUGX = false;
    DEBUGLEHET = false;
    KellZold = false;
}));

} // namespace

bool Console_KickLine(const char* line) {
    // Without SuperVisor the answer is false, so the same line typed by another player goes out as
    // chat. Null is tested before the text is compared. Both keywords are 6 characters with the
    // blank, which fixes where rest begins.
    if (!SuperVisor || !line || (strncasecmp(line, "/kick ", 6) != 0 && strncasecmp(line, "/kill ", 6) != 0))
        return false;
    const char* rest = line + 6;
    while (*rest == ' ') ++rest;
    const int n = named_player(rest);
    // named_player may answer 0 or a digit whose player is not human, so both are tested before
    // the removal.
    if (n >= 1 && PlayerKi[n] == 1) {
        if (n == EN) say_of_kick("Cannot kick yourself.");
        else if (!Start_RemovePlayer(n)) say_of_kick("No such player.");
    } else {
        say_of_kick("No such player.");
    }
    // True even when the kick was refused: the line was recognised, and the caller must not treat
    // it as chat.
    return true;
}

void ExecuteString(char* line) {
    if (!line) return;
    // Comes before the gate, so chat works without cheat mode. It does not end the call: with the
    // gate open the same line is also tried as a command. It must also run before the handlers,
    // since start_story cuts the line at its slash.
    if (MultiPlayerMode) multiplayer_line(line);
    if (!DEBUGLEHET && !DEBUGX) return;
    // One command at most is run. A line that matches none ends without a message.
    for (const Command& c : commands) {
        if (!matches(c, line)) continue;
        // Lock-step: a peer that changed its own world alone would drift from the others.
        if (c.world && MultiPlayerMode) {
            say(Console_NotInMultiplayer, REFUSE);
            return;
        }
        c.run(line);
        return;
    }
}
