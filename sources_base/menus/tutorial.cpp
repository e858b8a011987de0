// The tutorial script interpreter: loading a script, the run's start and end, the per-sub-tick stepping with its
// waits, number parsing and every keyword; see the header.
#include "sources_base/menus/tutorial.h"

#include "sources_base/colony/colony_zones.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/messages/messages.h"
#include "sources_base/research/research.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/scenario/scenario_file.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_units.h"
#include "sources_new/qtv_bridge.h"

#include "kxlib/stdh/clock.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Interprets a tutorial script held whole in one heap buffer. TutorialStart loads the text and
// resets the run; TutorialFrissit, called each sub-tick, hands the read offset to
// TutorialGetNextCommand, which carries out one '<' tag and answers how far to advance. Wait
// keywords only set a flag or a counter target, and the loop in TutorialFrissit tests these before
// it takes another tag. TutorialStop frees the buffer, lifts the restrictions and puts back the
// debug switches saved during the run, so the text can't be read after it.
bool TutorialRestarting = false;
bool SpeechMiattKilepve = false;
bool TutorialWaitForMouseMoveToEnd = false, TutorialWaitForAtlepes = false, TutorialWaitForScreen = false;
bool TutorialWaitForTextToEnd = false;
int32_t TutorialMelyikreWait = 0;
int32_t TutorialPufferPtr = 0;
int32_t TutorialPufferLength = 0;
char* TutorialPuffer = nullptr;
int32_t TutorialDefaultChapter = 0, TutorialStartCounter = 0, TutorialTargetCounter = 0, TutorialTargetTime = 0;
// The last five echoed commands, newest in row 0, each cut to 49 characters.
char TutorialLastCommands[5][50];
// Text of the number GetInt read last. Each call overwrites it, so the echo lines must use or copy
// it before the next call.
char Getintnumber[30];
bool TutorialKellCounterKirakas = false;
char tutorialactpath[20];
char DemoMode_TexturaNev[50];
// Set while the four saved battle and overrun switches hold values that TutorialStop has to put
// back.
bool TutorialKellOverrunVisszaAllitas = false;

namespace {

int32_t TutorialDebugData_AiDisabled = 0;
int32_t TutorialDebugData_Battle = 0, TutorialDebugDatagrBattle = 0, TutorialGrSpOverrun = 0, TutorialGrNoOverrun = 0;

// Frees the script directly instead of calling TutorialStop, so the saved debug switches are not
// written back into DebugData.
QTV_AT_START(Legacy_RegisterReset([] {
    std::free(TutorialPuffer);
    TutorialPuffer = nullptr;
    TutorialPufferLength = TutorialPufferPtr = 0;
    TutorialRestarting = SpeechMiattKilepve = false;
    TutorialWaitForMouseMoveToEnd = TutorialWaitForAtlepes = TutorialWaitForScreen = TutorialWaitForTextToEnd = false;
    TutorialMelyikreWait = TutorialDefaultChapter = TutorialStartCounter = TutorialTargetCounter = 0;
    TutorialTargetTime = 0;
    std::memset(TutorialLastCommands, 0, sizeof TutorialLastCommands);
    Getintnumber[0] = 0;
    TutorialKellCounterKirakas = false;
    tutorialactpath[0] = 0;
    DemoMode_TexturaNev[0] = 0;
    TutorialKellOverrunVisszaAllitas = false;
    TutorialDebugData_AiDisabled = 0;
}));

// Copies at most size - 1 characters.
void copy_cut(char* dest, size_t size, const char* text) {
    // The text is passed as an argument and not as the format, so a '%' in a script's name is
    // copied as it stands.
    std::snprintf(dest, size, "%s", text);
}

void echo(const std::string& text) {
    // Moves from the last row upwards, so a row is copied before it is overwritten. The 50 must
    // match the row width of TutorialLastCommands.
    for (int i = 4; i > 0; --i) std::memcpy(TutorialLastCommands[i], TutorialLastCommands[i - 1], 50);
    copy_cut(TutorialLastCommands[0], sizeof TutorialLastCommands[0], text.c_str());
}

// Gives GetInt an empty text to walk when no script is loaded.
const char* script() { return TutorialPuffer ? TutorialPuffer : ""; }

// Does the script at offset hold the keyword (case ignored, over the keyword's length only)?
bool keyword_at(int at, const char* keyword) {
    const size_t n = std::strlen(keyword);
    if (at < 0 || size_t(at) + n > size_t(TutorialPufferLength)) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(uint8_t(TutorialPuffer[at + int(i)])) != uint8_t(keyword[i])) return false;
    return true;
}

// Offset of the next '>' at or after the offset, or the script's end.
int skip_to_close(int at) {
    while (at < TutorialPufferLength && TutorialPuffer[at] != '>') ++at;
    return at;
}

// Offset just past the first '"' at or after the offset (the script's end when none).
int after_quote(int at) {
    while (at < TutorialPufferLength && TutorialPuffer[at] != '"') ++at;
    return at < TutorialPufferLength ? at + 1 : at;
}

// A quoted name: up to the closing quote, restarted after each line break, cut to limit - 1 characters.
std::string quoted_name(int at, size_t limit) {
    std::string name;
    int p = after_quote(at);
    while (p < TutorialPufferLength && TutorialPuffer[p] != '"') {
        // Skips CR and LF together and drops what was collected, so a name broken over two lines
        // as "Old", then "New", gives "New".
        if (TutorialPuffer[p] == '\r') {
            p += 2;
            name.clear();
            continue;
        }
        // Characters past the limit are dropped but still stepped over, so the scan reaches the
        // closing quote. A limit of 50 keeps 49.
        if (name.size() + 1 < limit) name += TutorialPuffer[p];
        ++p;
    }
    return name;
}

// The TYPE text: CR and its following character become one blank, a lone LF a blank.
std::string quoted_text(int at) {
    std::string text;
    int p = after_quote(at);
    while (p < TutorialPufferLength && TutorialPuffer[p] != '"') {
        const char c = TutorialPuffer[p];
        // Stepping over two characters makes a CR LF pair one blank and not two.
        if (c == '\r') {
            text += ' ';
            p += 2;
            continue;
        }
        text += c == '\n' ? ' ' : c;
        ++p;
    }
    return text;
}

// The index n counts from 0, the first number at or after the offset. The search does not stop at
// '>', so a keyword that takes a number needs it written inside its tag.
int number_after(int at, int n) { return GetInt(script() + at, n); }

void select_fleet(int f) {
    AktFleet = f;
    StarmapMode = 2;
    KellSelect = true;
    StarmapKozepreAllit(Flottak[f].fx, Flottak[f].fy);
}

void select_planet(int p) {
    AktPlanet = p;
    StarmapMode = 1;
    KellSelect = true;
    StarmapKozepreAllit(Bolygok[p].px, Bolygok[p].py);
}

// False while there is no fleet array, so the loops over fleets find nothing instead of reading
// through null.
bool owned_fleet(int f) { return Flottak && Flottak[f].fTulaj == EN; }

// The highest-numbered planet from 1 to the planet count - 1 that the player owns; 0 when none.
int highest_own_planet() {
    // Searches downwards and stops at the first hit. With HanyBolygo2 at 40 it looks at planets 39
    // to 1.
    for (int p = HanyBolygo2 - 1; p >= 1; --p)
        if (Bolygok[p].pTulaj == EN) return p;
    return 0;
}

void rebase_clock() {
    const int32_t now = int32_t(kxclock::ticks());
    // Rounds the present tick down to a multiple of 50, so 1234 becomes 1200, and gives both marks
    // the same value.
    OldIdo = OldIdo2 = now - now % 50;
    ProgramNowStarting = true;
}

// The name field may be filled without a closing zero, so at most 20 characters are read.
std::string invention_name(int n) { return std::string(Talalmanyok[n].rNev, strnlen(Talalmanyok[n].rNev, 20)); }

// The answer of a keyword that runs to its '>' (relative to start).
int done(int start, int at) { return skip_to_close(at) - start; }

} // namespace

// The point and the minus belong to a number, so "1.5" is one number, not two. GetInt then reads
// it as 1, because atoi stops at the point.
bool IsNumber(char ch) { return (ch >= '0' && ch <= '9') || ch == '.' || ch == '-'; }

// Goes to the first number, then passes over n whole numbers with the text between them. In "AT
// 100,200" n = 0 gives 100 and n = 1 gives 200. The text must end in a zero byte, and when it runs
// out first the result is 0.
int GetInt(const char* text, int n) {
    const char* p = text;
    while (*p && !IsNumber(*p)) ++p;
    for (int i = 0; i < n; ++i) {
        while (*p && IsNumber(*p)) ++p;
        while (*p && !IsNumber(*p)) ++p;
    }
    size_t len = 0;
    // Keeps at most 29 characters, which leaves room for the closing zero in Getintnumber.
    while (p[len] && IsNumber(p[len]) && len + 1 < sizeof Getintnumber) {
        Getintnumber[len] = p[len];
        ++len;
    }
    Getintnumber[len] = 0;
    return std::atoi(Getintnumber);
}

// Ends an active or paused run, and does nothing when there is none. That early return matters:
// the AI switch is written back at the end without a flag of its own, so it must only happen after
// a TutorialStart has saved it. With restoreMusic false the music stays lowered.
void TutorialStop(bool restoreMusic) {
    if (!TutorialActive && !TutorialPaused) return;
    std::free(TutorialPuffer);
    TutorialPuffer = nullptr;
    TutorialPufferLength = 0;
    TutorialActMouseAllapot = -1;
    TutorialActMouseAllapotMax = 0;
    TutorialActive = TutorialPaused = false;
    for (bool& f : KepernyokLetiltva) f = false;
    for (bool& f : TutorialEpuletekLetiltva) f = false;
    TutorialUjKemekLetiltva = TutorialWaitForBattle = TutorialSplitDisabled = TutorialProductionDisabled = false;
    TutorialDisableEpuletLerombolas = TutorialExitGombDisabled = false;
    TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket = TutorialColonyMindenLetiltvaKiveveAPageupot = false;
    TutorialDisableHajokEladasa = false;
    TutorialSpyMelyikLehet = -1;
    SelfPlaying = false;
    Tutorial_MainBolygoNeve[0] = 0;
    // The four values are valid only if DISABLE OVERRUN ran. Clearing the flag keeps them from
    // being written back a second time.
    if (TutorialKellOverrunVisszaAllitas) {
        DebugData[DEBUG_BATTLE] = TutorialDebugData_Battle;
        DebugData[DEBUG_GRBATTLE] = TutorialDebugDatagrBattle;
        DebugData[DEBUG_OVERRUN] = TutorialGrSpOverrun;
        DebugData[DEBUG_GROVERRUN] = TutorialGrNoOverrun;
        TutorialKellOverrunVisszaAllitas = false;
    }
    if (restoreMusic) GlobalMusicVolumeCsokkento = 0;
    DebugData[DEBUG_AI_OFF] = TutorialDebugData_AiDisabled;
}

void TutorialStart(const char* name, int chapter) {
    // The old run must end before the new one saves the AI switch below. Otherwise a DISABLE AI of
    // the old run would be saved as the setting to return to.
    TutorialStop(true);
    TutorialDefaultChapter = chapter;
    std::snprintf(tutorialactpath, sizeof tutorialactpath, "%s/", name ? name : "");

    char path[300];
    std::snprintf(path, sizeof path, "tutorial/main/script/%s.tut", name ? name : "");
    DatFile file;
    file.dopen(path);
    TutorialPufferLength = file.dfilelength();
    std::free(TutorialPuffer);
    // The 100 extra zero bytes end the text for GetInt and let the scanner look one character
    // ahead at the script's last position without leaving the buffer.
    TutorialPuffer = static_cast<char*>(std::calloc(size_t(TutorialPufferLength) + 100, 1));
    if (TutorialPufferLength > 0 && file.buffer) std::memcpy(TutorialPuffer, file.buffer, size_t(TutorialPufferLength));
    file.dclose();

    TutorialActive = true;
    TutorialPaused = false;
    TutorialDisableTextWindow = false;
    TutorialPufferPtr = TutorialTargetCounter = TutorialTargetTime = 0;
    TutorialRestarting = false;
    // The zero point for COUNT, whose targets are measured from the start of the run.
    TutorialStartCounter = Counter;
    TutorialWaitForMouseMoveToEnd = TutorialWaitForAtlepes = TutorialWaitForScreen = TutorialWaitForTextToEnd = false;
    SpeechMiattKilepve = false;
    TutorialMelyikreWait = 0;
    TutorialEvent = 0;
    TutorialKellCounterKirakas = false;
    TutorialTextReset();

    TutorialActMouseAllapot = -1;
    TutorialOldCounter = -1;
    // Clears the button states, so a click made before the run does not count within it.
    Mouse_Akt_Gomb = Mouse_Akt_Bal = Mouse_Akt_Jobb = false;
    Mouse_Lenyom = Mouse_Lenyom_Bal = Mouse_Lenyom_Jobb = false;
    Mouse_Felenged = Mouse_Felenged_Bal = Mouse_Felenged_Jobb = false;

    for (bool& f : KepernyokLetiltva) f = false;
    for (bool& f : TutorialEpuletekLetiltva) f = false;
    TutorialSplitDisabled = TutorialProductionDisabled = TutorialUjKemekLetiltva = TutorialExitGombDisabled = false;
    TutorialWaitForBattle = false;
    TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket = TutorialColonyMindenLetiltvaKiveveAPageupot = false;
    Tutorial_Split_Ok = false;
    // Unlike the other restrictions this one is on from the start. The switch table has no keyword
    // to lift it, so it lasts until TutorialStop.
    TutorialDisableHajokEladasa = true;
    TutorialKellOverrunVisszaAllitas = false;

    // Saved here and not at DISABLE AI, so TutorialStop can put it back whether or not the script
    // touched it.
    TutorialDebugData_AiDisabled = DebugData[DEBUG_AI_OFF];
    // Takes 40 percent of the music volume, cut to a whole number: a volume of 64 gives 25.
    GlobalMusicVolumeCsokkento = int(float(GlobalMusicVolume) * 0.4f);
}

bool TutorialLoadScenario(int n) {
    char path[64];
    std::snprintf(path, sizeof path, "tutorial/scn/tutorial%d.scn", n);
    const bool loaded = LoadScenario(path, 0);
    // Done before the result is looked at, so the clock marks are fresh after a failed load too.
    rebase_clock();
    if (!loaded) {
        // The loader's failure leaves a half-loaded game: report it so the caller goes back to the menu.
        std::snprintf(ScenarioLoadReport, sizeof ScenarioLoadReport, "Scenario load failed:%s",
                      static_cast<const char*>(LoadErrorString));
        UniLog(0, 0, "%s", ScenarioLoadReport);
    }
    return loaded;
}

// Carries out the first tag at or after start and answers the distance to move on from there. The
// answer usually points at the tag's '>', which the next call's scan passes over. It is 0 when the
// script has run out and the run was stopped, or when the tag has to be tried again.
int TutorialGetNextCommand(int start) {
    int pos = start;
    for (;;) {
        // Text outside tags is ignored. Comments are passed over as a whole, so a '<' inside one
        // does not count as a tag.
        while (pos < TutorialPufferLength && TutorialPuffer[pos] != '<' &&
               !(TutorialPuffer[pos] == '/' && TutorialPuffer[pos + 1] == '*'))
            ++pos;
        if (pos >= TutorialPufferLength) {
            TutorialStop(true);
            return 0;
        }
        if (TutorialPuffer[pos] == '<') break;
        // Steps past both opening characters first, so the star of the opening mark can't also
        // serve as the star of a closing one.
        pos += 2;
        while (pos < TutorialPufferLength && !(TutorialPuffer[pos] == '*' && TutorialPuffer[pos + 1] == '/')) ++pos;
        if (pos >= TutorialPufferLength) {
            TutorialStop(true);
            return 0;
        }
        pos += 2;
    }
    const int lt = pos;
    const int at = pos + 1;
    auto is = [at](const char* keyword) { return keyword_at(at, keyword); };
    const int player = EN;

    // Flow and chapters.
    if (is("SEEKCHAPTER")) {
        echo("SEEKING FOR THE DEFAULT CHAPTER");
        char marker[32];
        const int n = std::snprintf(marker, sizeof marker, "Chapter %d", TutorialDefaultChapter);
        // Searches forward from this tag and with exact case, unlike the keywords. With chapter 3
        // it looks for "Chapter 3", so the tag has to stand before the chapters it can reach.
        int p = at;
        while (p + n <= TutorialPufferLength && std::memcmp(TutorialPuffer + p, marker, size_t(n)) != 0) ++p;
        // When the chapter is not found, the answer moves the read offset to the script's end and
        // no further tag runs.
        if (p + n > TutorialPufferLength) return TutorialPufferLength - start;
        return skip_to_close(p) - start;
    }
    if (is("CHAPTER")) {
        echo("NEW CHAPTER");
        return done(start, at);
    }
    if (is("RESTART")) {
        echo("RESTARTING...");
        // Only raises the flag. TutorialFrissit sets the offset back to 0 after it has added this
        // call's answer.
        TutorialRestarting = true;
        return done(start, at);
    }
    if (is("RETURNTOMAINMENU")) {
        echo("RETURN TO MAIN MENU");
        // The buffer is gone after this, so the answer is worked out from the offsets alone.
        TutorialStop(true);
        AktKepKell = SCREEN_MAIN_MENU;
        return at - start;
    }
    if (is("END")) {
        echo("END");
        TutorialStop(true);
        AddSzoveg("Tutorial END.", 7);
        return at - start;
    }
    if (is("QUIT")) {
        echo("QUIT FROM GAME");
        TutorialStop(true);
        // The normal shut-down, so the protocol, threads and GL are torn down in order.
        qtv_running = false;
        return at - start;
    }
    if (is("LOADSCENARIO")) {
        echo("LOADING A SCENARIO");
        const int p = after_quote(at);
        int q = p;
        while (q < TutorialPufferLength && TutorialPuffer[q] != '"') ++q;
        return done(start, q);
    }
    if (is("LOADSAVEGAME")) {
        echo("LOADING A SAVED GAME");
        const int slot = number_after(at, 0);
        SingleStartGame();
        rebase_clock();
        // The counter is carried over the load because COUNT measures from TutorialStartCounter.
        // Taking the saved game's counter would shift every later wait.
        const int32_t counter = Counter;
        LoadSave(slot, "", 1);
        Counter = counter;
        ReadDebugData();
        SetIdoSpeed(1, false);
        SocketBlock = false;
        OptionsCsakLoadLehet = false;
        return done(start, at);
    }

    // Waiting.
    if (is("COUNT")) {
        // The target counts from the start of the run, not from this tag. COUNT 500 followed by
        // COUNT 700 waits 200 between them.
        TutorialTargetCounter = number_after(at, 0);
        echo(std::string("WAIT FOR COUNTER ") + Getintnumber);
        return done(start, at);
    }
    if (is("TIME")) {
        echo("TIME");
        return done(start, at);
    }
    if (is("WAITFORMOUSE")) {
        echo("WAITING FOR MOUSE MOVE TO END");
        TutorialWaitForMouseMoveToEnd = true;
        return done(start, at);
    }
    if (is("WAITFORSCREEN")) {
        echo("WAITING FOR A SCREEN");
        TutorialMelyikreWait = number_after(at, 0);
        TutorialWaitForScreen = true;
        return done(start, at);
    }
    if (is("WAITFORATLEPES")) {
        echo("WAITING FOR ATLEPES TO COMPLETE");
        TutorialWaitForAtlepes = true;
        return done(start, at);
    }
    if (is("WAITFORTEXT")) {
        echo("WAITING FOR TEXT TO BE TYPED OUT");
        TutorialWaitForTextToEnd = true;
        return done(start, at);
    }
    if (is("WAITFORBATTLE")) {
        echo("WAITING FOR BATTLE TO BEGIN");
        // A fleet of the player without tanks is given some before the wait begins.
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (owned_fleet(f) && CountMyTanksInFleet(f) == 0) TankNew(f, 9, 2);
        // The script loop tests this flag but has no check function that clears it, unlike the
        // other waits.
        TutorialWaitForBattle = true;
        return done(start, at);
    }
    if (is("WAITFOREVENT")) {
        echo("WAITING FOR AN EVENT");
        const std::string name = quoted_name(at, 100);
        // An unknown name gives 0 and leaves TutorialEvent as it was.
        if (const int id = TutorialEventId(name.c_str())) {
            TutorialEvent = id;
            if (id == 9) Talalmanyok[18].rProjectAllapot[player] = 3;
            // TutorialFrissit takes 1 off at each call and reports event 34 when it reaches 0, so
            // this event comes by itself after 1600 calls.
            if (id == 34) TutorialVisszaSzamlalo = 1600;
        }
        for (int p = 1; p <= HanyBolygo2; ++p)
            if (Bolygok[p].pTulaj == player) Bolygok[p].pLazadasTiltva = 1;
        TutorialTextShown = true;
        // Events are checked in the paused branch of TutorialFrissit, where no script commands
        // run.
        TutorialPause();
        TutorialInitEvents();
        // The first after_quote passes the opening quote and the second the closing one, so a '>'
        // inside the quoted text does not end the tag.
        return done(start, after_quote(after_quote(at)));
    }

    // Text window, sound and recordings.
    if (is("AT")) {
        const int x = number_after(at, 0);
        // Copied now, because reading y overwrites Getintnumber.
        const std::string xs = Getintnumber;
        const int y = number_after(at, 1);
        TKTargetX = x;
        TKTargetY = y;
        // The size of one step when the distance is split into 40. From 100 to 300 it is 5. The
        // sign is dropped, so the direction has to come from comparing target and position.
        TKXAdder = std::fabs(float(x) - TKActX) / 40.0f;
        TKYAdder = std::fabs(float(y) - TKActY) / 40.0f;
        echo("AT  XPOS: " + xs + "  YPOS: " + Getintnumber);
        return done(start, at);
    }
    if (is("TYPE")) {
        echo("TYPE ...");
        const std::string text = quoted_text(at);
        TutorialQueueAppend("\r\r", 2);
        TutorialQueueAppend(text.data(), int(text.size()));
        TutorialLastSzovegHossz = int(text.size());
        TKTCol = 1;
        TKTVil = false;
        // Fits the typing speed to the last speech's length: 100 characters and a length of 80000
        // give 100 / 80000 * 8000 = 10. With no speech the length is 0, and the fixed 15 avoids
        // dividing by it.
        Tutorial_Szoveg_Counter_Novelo = Tutorial_LastMp2_Length != 0
            ? float(TutorialLastSzovegHossz) / float(Tutorial_LastMp2_Length) * 50.0f * 160.0f
            : 15.0f;
        Tutorial_Szoveg_Counter = 0;
        return done(start, after_quote(after_quote(at)));
    }
    if (is("PLAYWAV")) {
        // While a speech is still there, the tag is put off: the answer 0 keeps the offset in
        // place and the flag ends the loop, so the next sub-tick tries the same tag again.
        if (ExistAnyTutorialMp2()) {
            SpeechMiattKilepve = true;
            return 0;
        }
        std::string file;
        int p = after_quote(at);
        while (p < TutorialPufferLength && TutorialPuffer[p] != '"') {
            if (file.size() < 299) file += TutorialPuffer[p];
            ++p;
        }
        echo("PLAY WAV '" + file + "'");
        TutorialStartMp2_2(file.c_str());
        return done(start, p);
    }
    if (is("DISABLE TEXTWINDOW")) {
        echo("DISABLE SMALL TEXTWINDOW");
        TutorialDisableTextWindow = true;
        return done(start, at);
    }
    if (is("PLAYMOUSE")) {
        const std::string file = quoted_name(at, 100);
        echo("PLAY MOUSE: " + file);
        TutorialPlayMouse(file.c_str());
        return done(start, after_quote(after_quote(at)));
    }
    if (is("TEXTURE")) {
        echo("TEXTURE CHANGE");
        copy_cut(DemoMode_TexturaNev, sizeof DemoMode_TexturaNev, quoted_name(at, 50).c_str());
        return done(start, after_quote(after_quote(at)));
    }

    // Game time.
    if (is("UNPAUSE")) {
        echo("UNPAUSE");
        SetIdoPause(false, false);
        return done(start, at);
    }
    if (is("PAUSE")) {
        echo("PAUSE");
        SetIdoPause(true, false);
        return done(start, at);
    }
    if (is("GAMESPEED")) {
        echo("SET GAMESPEED");
        const int n = number_after(at, 0);
        // Speed 0 means pause. Any other value also ends a pause, so a script needs no UNPAUSE
        // after it.
        if (n != 0) {
            SetIdoSpeed(n, false);
            SetIdoPause(false, false);
        } else {
            SetIdoPause(true, false);
        }
        return done(start, at);
    }

    // Restrictions.
    struct Switch {
        const char* keyword;
        const char* text;
        bool* flag;
        bool value;
    };
    // Keywords that do nothing but set one flag. The first row that matches is used, and a tag
    // that matches none goes on to the tests below.
    static const Switch switches[] = {
        {"DISABLE STARMAP", "DISABLE STARMAP DOLGAI", &TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket, true},
        {"ENABLE STARMAP", "ENABLE STARMAP DOLGAI", &TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket, false},
        {"DISABLE COLONY", "DISABLE COLONY DOLGAI", &TutorialColonyMindenLetiltvaKiveveAPageupot, true},
        {"ENABLE COLONY", "ENABLE COLONY DOLGAI", &TutorialColonyMindenLetiltvaKiveveAPageupot, false},
        {"DISABLE EXITGOMB", "DISABLE EXITGOMB", &TutorialExitGombDisabled, true},
        {"ENABLE EXITGOMB", "ENABLE EXITGOMB", &TutorialExitGombDisabled, false},
        {"DISABLE ROMBOLAS", "DISABLE ROMBOLAS", &TutorialDisableEpuletLerombolas, true},
        {"ENABLE ROMBOLAS", "ENABLE ROMBOLAS", &TutorialDisableEpuletLerombolas, false},
        {"DISABLE SPLITFLEET", "DISABLE SPLIT", &TutorialSplitDisabled, true},
        {"ENABLE SPLITFLEET", "ENABLE SPLIT", &TutorialSplitDisabled, false},
        {"DISABLE PRODUCTION", "DISABLE PRODUCTION", &TutorialProductionDisabled, true},
        {"ENABLE PRODUCTION", "ENABLE PRODUCTION", &TutorialProductionDisabled, false},
        {"DISABLE HAJOELADAS", "DISABLE HAJOELADAS", &TutorialDisableHajokEladasa, true},
        {"DISABLE NEW SPIES", "DISABLE NEW SPIES", &TutorialUjKemekLetiltva, true},
    };
    for (const Switch& s : switches) {
        if (!is(s.keyword)) continue;
        echo(s.text);
        *s.flag = s.value;
        return done(start, at);
    }
    if (is("DISABLE ALL SCREENS")) {
        echo("DISABLE ALL SCREENS");
        // The options screen is left open, so DISABLE ALL SCREENS can't shut the player out of it.
        for (int i = 0; i < 20; ++i)
            if (i != SCREEN_OPTIONS) KepernyokLetiltva[i] = true;
        return done(start, at);
    }
    if (is("DISABLE SCREEN") || is("ENABLE SCREEN")) {
        const bool off = is("DISABLE SCREEN");
        const int n = number_after(at, 0);
        echo(std::string(off ? "DISABLE SCREEN " : "ENABLE SCREEN ") + Getintnumber);
        // The number comes straight from the script, so it is checked before it is used as an
        // index. One outside 0 to 19 changes nothing.
        if (n >= 0 && n < 20) KepernyokLetiltva[n] = off;
        return done(start, at);
    }
    if (is("DISABLE ALL BUILDINGS") || is("ENABLE ALL BUILDINGS")) {
        const bool off = is("DISABLE ALL BUILDINGS");
        echo(off ? "DISABLE ALL BUILDINGS" : "ENABLE ALL BUILDINGS");
        for (bool& f : TutorialEpuletekLetiltva) f = off;
        return done(start, at);
    }
    if (is("DISABLE BUILDING") || is("ENABLE BUILDING")) {
        const bool off = is("DISABLE BUILDING");
        echo(off ? "DISABLE BUILDING " : "ENABLE BUILDING ");
        const int n = number_after(at, 0);
        if (n >= 0 && n < 60) TutorialEpuletekLetiltva[n] = off;
        return done(start, at);
    }
    if (is("SPY MISSION")) {
        echo("ONLY THIS MISSION WILL BE AVAILABLE");
        // The value -1, which TutorialStop puts back, stands for no chosen mission.
        TutorialSpyMelyikLehet = number_after(at, 0);
        return done(start, at);
    }
    if (is("DISABLE AI") || is("ENABLE AI")) {
        const bool off = is("DISABLE AI");
        echo(off ? "DISABLE AI" : "ENABLE AI");
        DebugData[DEBUG_AI_OFF] = off ? 1 : 0;
        return done(start, at);
    }
    if (is("DISABLE OVERRUN")) {
        echo("DISABLE OVERRUN");
        // All four switches are saved before they are overwritten, and the flag tells TutorialStop
        // to put them back.
        TutorialDebugData_Battle = DebugData[DEBUG_BATTLE];
        TutorialDebugDatagrBattle = DebugData[DEBUG_GRBATTLE];
        TutorialGrSpOverrun = DebugData[DEBUG_OVERRUN];
        TutorialGrNoOverrun = DebugData[DEBUG_GROVERRUN];
        TutorialKellOverrunVisszaAllitas = true;
        DebugData[DEBUG_BATTLE] = DebugData[DEBUG_GRBATTLE] = 0;
        DebugData[DEBUG_OVERRUN] = DebugData[DEBUG_GROVERRUN] = 1;
        return done(start, at);
    }

    // World changes.
    if (is("GIVE MONEY")) {
        const int n = number_after(at, 0);
        echo(std::string("GIVING THE PLAYER SOME MONEY") + Getintnumber);
        MoneyHozzaadLog(player, 0, n, __FILE__, __LINE__);
        return done(start, at);
    }
    if (is("ENABLE INVENTION") || is("DISABLE INVENTION")) {
        const bool on = is("ENABLE INVENTION");
        const int n = number_after(at, 0);
        // An invention number outside 1 to 192 leaves the array alone and echoes an empty name.
        const bool valid = n >= 1 && n <= 192;
        echo(std::string(on ? "INSTANT RESEARCH OF " : "UNDO RESEARCH OF ") + (valid ? invention_name(n) : ""));
        if (valid) Talalmanyok[n].rProjectAllapot[player] = on ? 5 : 1;
        return done(start, at);
    }
    if (is("DISABLE AUTOBUILD")) {
        echo("DISABLE AUTOBUILD");
        for (int p = 1; p <= HanyBolygo2; ++p) Bolygok[p].pAutoBuild = 0;
        return done(start, at);
    }
    if (is("DISABLE TRADERS") || is("ENABLE TRADERS")) {
        const bool off = is("DISABLE TRADERS");
        echo(off ? "DISABLE TRADERS" : "ENABLE TRADERS");
        for (int f = 1; f <= OsszHanyFlotta; ++f) {
            if (Flottak[f].fTulaj != 9) continue;
            if (off) {
                // Only the fHidden bit is set here and cleared below, so the fleet's other state
                // bits are kept.
                Flottak[f].fAllapot |= fHidden;
                Flottak[f].fAzonosito = 666;
            } else {
                Flottak[f].fAllapot &= uint8_t(~fHidden);
            }
        }
        return done(start, at);
    }
    if (is("SHOW PLANET")) {
        echo("SHOW PLANET");
        const std::string name = quoted_name(at, 100);
        for (int p = 1; p <= HanyBolygo2; ++p) {
            if (name != Bolygok[p].pNev) continue;
            // Makes the planet known to this player alone, and only the first planet of that name.
            Bolygok[p].pFelderites[player] = 1;
            break;
        }
        return done(start, after_quote(after_quote(at)));
    }
    if (is("DIPLOMACY EXPLORE EMPIRE") || is("EXPLORE EMPIRE")) {
        // Both keywords share this branch. The match starts right after '<', so the DIPLOMACY form
        // gives false here and only marks the empire as known, without calling FelfedezBirodalom.
        const bool explore = is("EXPLORE EMPIRE");
        echo("EXPLORE EMPIRE IN DIPLOMACY");
        const int n = number_after(at, 0);
        if (n >= 1 && n <= 18) {
            if (explore) FelfedezBirodalom(n, true);
            BirodalomIsmeri[player][n] = 1;
        }
        return done(start, at);
    }
    if (is("IRRITATEME")) {
        echo("MAKE AN EMPIRE IRRITATING ME");
        DiplomaciaTalkAbout(6, player, 4, -1);
        return done(start, at);
    }
    if (is("ADD DESTROYERS TO TRADE")) {
        echo("ADD DESTROYERS TO TRADE");
        for (int i = 0; i < 4; ++i) DestoryerATradereTutorialhoz();
        return done(start, at);
    }
    if (is("SEND MESSAGE")) {
        echo("SENDING A MESSAGE");
        NewMessage(number_after(at, 0), 0);
        return done(start, at);
    }
    if (is("DOUBLEGOMB ON")) {
        echo("ENABLE DOUBLE BUTTON");
        ResearchDoubleGomb();
        return done(start, at);
    }
    if (is("DOUBLEGOMB OFF")) {
        echo("DISABLE DOUBLE BUTTON");
        return done(start, at);
    }
    if (is("SET MAIN BOLYGONEV")) {
        const std::string name = quoted_name(at, 100);
        echo("SETTING MAIN BOLYGO NAME TO: " + name);
        copy_cut(Tutorial_MainBolygoNeve, sizeof Tutorial_MainBolygoNeve, name.c_str());
        return done(start, after_quote(after_quote(at)));
    }
    if (is("GIVE KOLONIZALO FLEET")) {
        echo("GIVE A KOLONIZALO FLEET");
        // Without a planet of the player there is nowhere to put the fleet: nothing happens.
        if (const int p = highest_own_planet()) {
            // The fleet is put 20 to the side of the planet on both axes. Ships are added and the
            // fleet is selected only when FlottaNew gave a number above 0.
            const int f = FlottaNew("Colonization", player, 0, Bolygok[p].px + 20, Bolygok[p].py - 20, 0);
            if (f > 0) {
                HajoNew(f, 4);
                select_fleet(f);
            }
        }
        return done(start, at);
    }
    if (is("GIVE KILLER FLEET")) {
        echo("GIVE A BIG FLEET");
        const int n = number_after(at, 0);
        // The player's own number gives him a strong fleet at his highest-numbered planet, while
        // another empire's number gives that empire a fleet of 100 ships.
        if (n == player) {
            if (const int p = highest_own_planet()) {
                const int f = FlottaNew("Terminator", player, 0, Bolygok[p].px + 20, Bolygok[p].py - 20, 0);
                if (f > 0) {
                    TankNew(f, 2, 25);
                    for (int i = 0; i < 3; ++i) HajoNew(f, 3);
                    HajoNew(f, 6);
                    select_fleet(f);
                }
                for (int q = 1; q <= HanyBolygo2 - 1; ++q)
                    if (Bolygok[q].pTulaj == 6) Bolygok[q].pFelderites[player] = 1;
            }
        } else if (n >= 1 && n <= 18) {
            // The place depends on the empire, which keeps such fleets apart: empire 3 starts at x
            // = 120 - 60 = 60, empire 4 at 40, both at y = 300.
            const int f = FlottaNew("Unbeatable", n, 0, float(120 - 20 * n), 300, 0);
            for (int i = 0; f > 0 && i < 100; ++i) HajoNew(f, 43);
        }
        return done(start, at);
    }

    // Navigation.
    if (is("CENTERFLEET")) {
        echo("CENTER SCREEN TO A FLEET");
        // Takes the lowest-numbered fleet the player owns. Without one, the view stays where it
        // is.
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (owned_fleet(f)) {
                select_fleet(f);
                break;
            }
        return done(start, at);
    }
    if (is("FIND FLEET")) {
        echo("FIND A FLEET");
        const std::string name = quoted_name(at, 100);
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (owned_fleet(f) && name == Flottak[f].fNev) {
                select_fleet(f);
                break;
            }
        return done(start, after_quote(after_quote(at)));
    }
    if (is("CENTERPLANET")) {
        echo("CENTER SCREEN TO A PLANET");
        for (int p = 1; p <= HanyBolygo2; ++p)
            if (Bolygok[p].pTulaj == player) {
                select_planet(p);
                break;
            }
        return done(start, at);
    }
    if (is("FIND PLANET")) {
        echo("FIND A PLANET");
        const std::string name = quoted_name(at, 100);
        for (int p = 1; p <= HanyBolygo2; ++p)
            if (Bolygok[p].pTulaj == player && name == Bolygok[p].pNev) {
                select_planet(p);
                break;
            }
        return done(start, after_quote(after_quote(at)));
    }
    if (is("CENTERUNCOLONISEDPLANET")) {
        echo("CENTER SCREEN TO AN UNCOLONISED PLANET");
        for (int p = 1; p <= HanyBolygo2; ++p)
            if (Bolygok[p].pFelderites[player] == 1 && Bolygok[p].pTulaj == 0) {
                select_planet(p);
                break;
            }
        return done(start, at);
    }
    if (is("GOTO SCREEN")) {
        echo("GOING TO AN ANOTHER SCREEN");
        // This only asks for the screen. AktKep, which WAITFORSCREEN compares, changes later, so a
        // script that depends on the new screen has to wait for it.
        AktKepKell = number_after(at, 0);
        return done(start, at);
    }
    if (is("KURVAANYAD")) {
        echo("BAZMEG");
        Colony_EnterPlanetInfo();
        return done(start, at);
    }

    // Not a keyword: the run ends here.
    TutorialStop(true);
    // A misspelt keyword therefore stops the tutorial at that point. Both offsets were taken
    // before the stop, so the freed buffer is not touched.
    return lt - start;
}

namespace {

// Answers whether the script may go on, like the three checks after it. Each clears its own flag
// once its condition is met, so a wait holds only once.
bool MozgatasBefejezesreVarakozasCheck() {
    if (!TutorialWaitForMouseMoveToEnd) return true;
    // A state of -1 means no recorded mouse movement is playing. Otherwise the wait lasts until
    // the state reaches its maximum.
    if (TutorialActMouseAllapot != -1 && TutorialActMouseAllapot < TutorialActMouseAllapotMax) return false;
    TutorialWaitForMouseMoveToEnd = false;
    return true;
}

bool TutorialAtlepesreVarakozasCheck() {
    if (!TutorialWaitForAtlepes) return true;
    // Both Atlepes and Belep must have ended before the script goes on.
    if (Atlepes || Belep) return false;
    TutorialWaitForAtlepes = false;
    return true;
}

bool TutorialWaitForScreenCheck() {
    if (!TutorialWaitForScreen) return true;
    if (AktKep != TutorialMelyikreWait) return false;
    TutorialWaitForScreen = false;
    return true;
}

bool TextkiirasBefejezesreVarakozasCheck() {
    if (!TutorialWaitForTextToEnd) return true;
    // Text still in the queue has not been typed out yet.
    if (TKQueueLen > 0) return false;
    TutorialWaitForTextToEnd = false;
    return true;
}

} // namespace

// One sub-tick of the tutorial: the blink, countdown and glide come first, then an active run
// takes commands until a wait holds, while a paused run only checks its events.
void TutorialFrissit() {
    // The tutorial stands still on the options screen, countdown included, except while the game
    // plays itself.
    if (AktKep == SCREEN_OPTIONS && !SelfPlaying) return;
    TutorialTextBlink();
    if (TutorialVisszaSzamlalo > 0 && --TutorialVisszaSzamlalo == 0) TutorialCheckEvent(34);
    if (TutorialActive || TutorialPaused) TutorialTextGlide();
    if (TutorialActive) {
        DemoMode_Frissit();
        // Cleared each sub-tick, which gives a PLAYWAV that was put off another try.
        SpeechMiattKilepve = false;
        // Several commands may run in one sub-tick. With a start counter of 1200 and COUNT 500,
        // the loop holds until Counter reaches 1700. The checks clear flags as they pass, and &&
        // stops at the first that fails, so later waits stay untouched until the earlier ones are
        // over.
        while (TutorialPufferPtr < TutorialPufferLength && Counter - TutorialStartCounter >= TutorialTargetCounter &&
               TutorialActive && MozgatasBefejezesreVarakozasCheck() && TutorialAtlepesreVarakozasCheck() &&
               TutorialWaitForScreenCheck() && TextkiirasBefejezesreVarakozasCheck() && !TutorialWaitForBattle &&
               !SpeechMiattKilepve) {
            TutorialPufferPtr += TutorialGetNextCommand(TutorialPufferPtr);
            if (TutorialRestarting) {
                TutorialRestarting = false;
                // Set after the answer was added above, since the addition would otherwise move
                // the offset away from the start.
                TutorialPufferPtr = 0;
                // A script with no wait before its RESTART would go round for ever within this sub-tick.
                break;
            }
        }
        // Typing comes after the commands, so text queued by a TYPE in this sub-tick is already
        // there for it.
        TutorialTextType();
    } else if (TutorialPaused) {
        TutorialCheckEvents();
    }
}
