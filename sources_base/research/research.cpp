// Research of every empire; see the header.
#include "sources_base/research/research.h"

#include "sources_base/computer/mi.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Advances the research of the empires and turns paid points into developed inventions. In a game
// tick FRISSIT_Research charges for the running invention, adds its points and, once they reach
// the need, completes it through TalalmanyKifejlesztve, which then recomputes what has opened up.
// The player's start/stop button changes no research state itself: it sends a command that
// MULTIGET_Research applies when the turn is replayed, and ButtonPressed blocks further clicks
// meanwhile. ResearchAktFejlesztett and rProjectAllapot describe the same research and have to
// change together. The rest resets, saves and loads the research screen's selection.
const float FejlesztesSebessegSzorzo[5] = {0.0f, 1.0f, 1.6f, 2.5f, 2.5f};
// Race 0 lies inside the table with factor 0, so its inventions need 0 points and complete in the
// first tick that handles them, without payment.
const float FajSpeckoKutatasIdoSzorzo[15] = {0.0f, 0.7f, 1.0f, 1.0f, 1.0f, 1.2f, 1.0f, 1.0f,
                                             1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
const float FajSpeckoKutatasMoneySzorzo[15] = {0.0f, 0.7f, 1.0f, 1.0f, 1.0f, 1.2f, 1.0f, 1.0f,
                                               1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

uint8_t Talalmanyok2[193][9];

float FajSzorzo(const float (&tabla)[15], int faj) { return faj >= 0 && faj <= 14 ? tabla[faj] : 1.0f; }

int32_t ResearchTerulet, ResearchMezo, ResearchTalalmany;
int32_t Terulet_Akt[13];
const int32_t Terulet_Akt_Def[13] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
int32_t ResearchOldForgato;
// The cycle runs through the areas 10, 11, 3, 1, 5, 4, 2, 12, 6, 9, 7, 8.
const int32_t Terulet_Melyik[13] = {0, 3, 6, 2, 5, 4, 8, 10, 11, 9, 0, 1, 7};
int32_t ResearchAktTeruletSorszam;
char Terulet_Nev[13][30];
InfoSorTipus InfoSorok[4];
bool ButtonPressed;
int32_t ResMelyikGombot, ResMelyikGombot2, ResMelyikGombotOld;
bool ResGombNew, ResGombNew2;
bool Double_Lenyomva, resKINYITVA;

namespace {

constexpr const char* NevResearch = "MULTIGET_Research";
// The start/stop button of the research screen.
constexpr int START_STOP_GOMB = 204;
// A stale stop [0] or start [1] has been logged in this game.
bool elavult_jelentve[2];

// Number 0 means no research or no prerequisite, so valid numbers start at 1. Numbers from
// commands, saves and prerequisites pass this check before they index the invention table.
bool talalmany_research(int a) {
    return a >= 1 && a <= 192;
}
bool helyi_research(int e) {
    return e == EN;
}
bool szerkeszto_research() {
    return DebugData[DEBUG_SCENEDIT] != 0;
}

float nehezsegSzorzo() { return Nehezseg >= 0 && Nehezseg <= 4 ? FejlesztesSebessegSzorzo[Nehezseg] : 1.0f; }

// Points an empire needs for the invention: its research points by the race's factor.
float szukseges(int e, const TalalmanyTipus& t) {
    return t.rKutatasIdo * FajSzorzo(FajSpeckoKutatasIdoSzorzo, PlayerFaj[e]);
}

// A point count truncated toward zero into the 32-bit progress; values beyond it stop at its ends.
int32_t pontok(double x) {
    // Written as a negated comparison so that a NaN lands here too and gives 0. The range has to
    // be checked before the cast, because converting a double outside the int range is undefined
    // behaviour.
    if (!(x > -2147483648.0)) return x < 0 ? INT32_MIN : 0;
    return x < 2147483647.0 ? int32_t(x) : INT32_MAX;
}

// Every laboratory level of the empire reaches the invention's requirement.
bool laborokEleg(int e, const TalalmanyTipus& t) {
    for (int k = 1; k <= 3; ++k)
        if (LaborSzint[e][k] < t.rKutatasSzint[k]) return false;
    return true;
}

// A prerequisite that is an invention the empire has developed; numbers past the table never are.
bool kifejlesztett(int e, int p) {
    return talalmany_research(p) && Talalmanyok[p].rProjectAllapot[e] == 5;
}

// The length is bounded by the field size, so a name that fills its field without a terminating
// zero is still read within bounds.
std::string nevSzoveg(const TalalmanyTipus& t) { return std::string(t.rNev, strnlen(t.rNev, sizeof t.rNev)); }

// The research points of one tick before the clamp to what remains.
float sebesseg(int e, const TalalmanyTipus& t) {
    // Only laboratory kinds the invention asks for count towards the surplus. With levels 4, 2, 6
    // against needs 2, 1, 0 the surplus is 2 + 1 = 3, the third kind being left out, and the rate
    // becomes 8 / 5 = 1.6 times IdoSpeedSzorzo.
    double tobblet = 0;
    for (int k = 1; k <= 3; ++k)
        if (t.rKutatasSzint[k] > 0) tobblet += std::max(0, LaborSzint[e][k] - t.rKutatasSzint[k]);
    float rate = float(double(IdoSpeedSzorzo) * (5.0 + tobblet) / 5.0);
    if (KutatasSurgos[e] & 1) rate *= 2.0f;
    if (!EmberJatszik(e)) rate *= nehezsegSzorzo();
    if (helyi_research(e) && !MultiPlayerMode)
        rate = float(double(rate) * (100.0 + StoryAdat.ResearchBonus) / 100.0);
    return rate;
}

// Pays for this tick's points of invention a and books the research area's reserve up to the month's end.
void fizet_research(int e, TalalmanyTipus& t) {
    // Only bit 0 of the urgent flag is read, here as in the other places that test it.
    const bool surgos = KutatasSurgos[e] & 1;
    const float need = szukseges(e, t);
    int32_t& progress = t.rKutatasAktIdo[e];
    if (!(need > 0.0f)) {
        // Nothing to collect: it completes in this tick without payment.
        MoneyHatar[e][3] = 0;
        return;
    }
    // The step is cut to what remains, so the last tick does not charge for points beyond the
    // need: with need 200, progress 198 and rate 5 it pays for 2.
    float rate = sebesseg(e, t);
    const float remaining = need - float(progress);
    if (!(remaining > rate)) rate = remaining;
    // The minimum of 1 lets fractional needs finish. With need 100.8 and progress 100 the
    // remaining 0.8 would be truncated away on storing and the invention would stay at 100; a step
    // of 1 brings it to 101.
    if (rate < 1.0f) rate = 1.0f;

    // Laboratories are checked again in every tick, not just at the start. If a level falls below
    // the requirement, the research stays chosen and keeps its points, but neither pays nor
    // advances and reserves no money.
    if (!(helyi_research(e) && szerkeszto_research()) && !laborokEleg(e, t)) {
        MoneyHatar[e][3] = 0;
        return;
    }
    // The price is spread evenly over the needed points. With price 1000, need 200 and rate 5 a
    // tick costs 25. Urgent research has its rate doubled to 10 already and doubles the cost
    // again, so it pays 100, twice as much per point.
    const float ar = float(t.rKutatasMoney) * FajSzorzo(FajSpeckoKutatasMoneySzorzo, PlayerFaj[e]);
    float cost = ar * rate / need;
    if (surgos) cost *= 2.0f;
    // A computer empire's rate was multiplied by the same factor, so a full tick costs it the same
    // at a higher difficulty and brings more points. At difficulty 0 the factor is 0, the cost is
    // not finite, and the payment test below fails.
    if (!EmberJatszik(e)) cost /= nehezsegSzorzo();
    // All or nothing: without the whole cost in the research budget nothing is paid and the
    // progress stands still until a later tick.
    if (MoneyMennyi(e, 3) >= double(cost)) {
        MoneyHozzaadLog(e, 3, -double(cost), __FILE__, __LINE__);
        progress = pontok(float(progress) + rate);
    }
    // The reserve is the smaller of the points expected in the rest of the month and the points
    // left, at the price per point. With Nap 21, rate 5 and speed 1 that is 10 * 50 * 5 = 2500
    // against 150 left, so 150 * 1000 / 200 = 750 is booked.
    const double napok = 31 - Nap;
    // The rate contains IdoSpeedSzorzo, so it is divided out again here. At speed 0 the estimate
    // becomes infinite and the points left decide.
    const double varhato = IdoSpeedSzorzo > 0 ? napok * 50.0 * rate / IdoSpeedSzorzo : HUGE_VAL;
    double hatra = double(need) - double(progress);
    if (surgos) hatra *= 2.0;
    MoneyHatar[e][3] = std::min(varhato, hatra) * double(ar) / double(need);
}

// Ends a research that the tick found complete. Messages and the button's release concern the
// local player alone; the state change, the story event and the computer player's refresh happen
// for whichever empire finished.
void elkeszult(int e, int a) {
    if (helyi_research(e)) {
        ScrollUzenetG1(2, nevSzoveg(Talalmanyok[a]).c_str(), false, false);
        SetIdoLelassit(3);
        if (AktKep == SCREEN_RESEARCH) {
            ResMelyikGombot = START_STOP_GOMB;
            ResGombNew = true;
            ButtonPressed = false;
        }
        if (a == 18) TutorialCheckEvent(9);
        if (a == 6) TutorialCheckEvent(10);
    }
    TalalmanyKifejlesztve(e, a);
    // Needed although TalalmanyKifejlesztve clears it too: that function returns early when the
    // invention is already in state 5, and the finished research would otherwise come back in the
    // next tick.
    ResearchAktFejlesztett[e] = 0;
    Story_Special(13, e, a, 0, 0, 0, 0, 0);
    FRISSIT_MI_FEJLESZTES(e);
    FRISSIT_MI_DESIGN(e, false);
}

// --- The commands ------------------------------------------------------------------------------------------------

void inditLeallit(int tipus) {
    int kuldo;
    int32_t a = 0;
    if (!Multi_GetExact(NevResearch, tipus, kuldo, {{&a, 4}})) return;
    // The number comes out of a command record, so it is checked before it indexes the table
    // below.
    if (!talalmany_research(a)) {
        SDL_Log("%s: command %d from empire %d names invention %d; dropped", NevResearch, tipus, kuldo,
                int(a));
        return;
    }
    const bool indit = tipus == MULTI_RESEARCH_START;
    // The latch is released before the staleness test, so a dropped command still leaves the local
    // player's button usable.
    if (helyi_research(kuldo)) ButtonPressed = false;
    // The turn may have moved on since the command was sent: a stop after the research completed would undo the
    // invention, a start of a finished one would complete it again.
    uint8_t& allapot = Talalmanyok[a].rProjectAllapot[kuldo];
    // Start needs a researchable invention and no other research running; stop needs exactly the
    // invention that is running. Laboratories are not tested here, since the tick withholds
    // progress without them.
    const bool ervenyes = indit ? allapot == 3 && ResearchAktFejlesztett[kuldo] <= 0
                                : allapot == 4 && ResearchAktFejlesztett[kuldo] == a;
    if (!ervenyes) {
        // Normal in lock-step (a click raced the tick that completed or replaced the research): told once per kind a
        // game, or a long game's log would fill with them.
        bool& mar = elavult_jelentve[indit ? 1 : 0];
        if (!mar)
            SDL_Log("%s: command %d from empire %d finds invention %d in state %d; dropped (told once a game)",
                    NevResearch, tipus, kuldo, int(a), int(allapot));
        mar = true;
        return;
    }
    // State and running number are written as a pair. rKutatasAktIdo is left untouched, so a later
    // start continues from the points already collected.
    allapot = indit ? 4 : 3;
    ResearchAktFejlesztett[kuldo] = indit ? a : 0;
}

void surgos() {
    int kuldo;
    if (!Multi_GetExact(NevResearch, MULTI_RESEARCH_SURGOS, kuldo, {})) return;
    // The command carries no target value, it flips the current one: two of them in one turn
    // cancel out.
    KutatasSurgos[kuldo] = (KutatasSurgos[kuldo] & 1) ? 0 : 1;
}

void mindet() {
    int e;
    if (!Multi_GetExact(NevResearch, MULTI_RESEARCH_MIND, e, {})) return;
    for (int c = 192; c >= 1; --c) {
        const TalalmanyTipus& t = Talalmanyok[c];
        bool valakinek = false;
        // An invention that is in state 0 for all of the empires 1 to 8 counts as absent from this
        // game and is not handed out.
        for (int b = 1; b <= 8; ++b) valakinek = valakinek || t.rProjectAllapot[b] != 0;
        if (!valakinek || t.rProjectAllapot[e] == 5) continue;
        TalalmanyKifejlesztve(e, c);
        if (!MultiPlayerMode) Story_Special(13, e, 5, 0, 0, 0, 0, 0);
    }
    // TalalmanyKifejlesztve recomputes after each invention it develops; this call covers the case
    // where the loop skipped them all.
    Research_TalalmanyUjraSzamol();
}

void alkalmaz_research(int tipus) {
    switch (tipus) {
    case MULTI_RESEARCH_STOP:
    case MULTI_RESEARCH_START: inditLeallit(tipus); break;
    case MULTI_RESEARCH_SURGOS: surgos(); break;
    case MULTI_RESEARCH_MIND: mindet(); break;
    default:
        Multi_Skip(NevResearch, tipus, "research"); // never sent
    }
}

// The sending side's button animation and latch, then the command with the invention.
void kuld_research(int tipus, int32_t a) {
    // The click sounds only when the mouse caused the command, as the Return key takes the same
    // path.
    if (Mouse_Lenyom) PlaySoundGlobal(0);
    ResMelyikGombot = START_STOP_GOMB;
    ResGombNew = true;
    ButtonPressed = true;
    Multi_Send(tipus, EN, 4, &a, 0);
}

void alaphelyzet() {
    elavult_jelentve[0] = elavult_jelentve[1] = false;
    std::memcpy(Terulet_Akt, Terulet_Akt_Def, sizeof Terulet_Akt);
    ResMelyikGombot = ResMelyikGombot2 = ResMelyikGombotOld = -1;
    ResGombNew = ResGombNew2 = false;
    ResearchTerulet = 3;
    ResearchOldForgato = 3;
    ResearchAktTeruletSorszam = Terulet_Melyik[3];
    ResearchMezo = 1;
    // Invention 33 is slot 1 of area 3: (3 - 1) * 16 + 1. The area, slot and invention set here
    // have to agree.
    ResearchTalalmany = 33;
    // The start counts 0, -20, -40 and -60 make the four lines begin typing one after the other.
    for (int i = 0; i < 4; ++i) InfoSorok[i].kezdet = -20 * i;
    Double_Lenyomva = resKINYITVA = false;
}

QTV_AT_START(Legacy_RegisterReset([] { std::memset(Talalmanyok2, 0, sizeof Talalmanyok2); }));
// Clears to plain zeros, which are no valid area or slot; NEWGAME_Research or a loaded game has to
// fill in usable values afterwards.
QTV_AT_START(Legacy_RegisterReset([] {
    ResearchTerulet = ResearchMezo = ResearchTalalmany = 0;
    std::memset(Terulet_Akt, 0, sizeof Terulet_Akt);
    ResearchOldForgato = ResearchAktTeruletSorszam = 0;
    std::memset(Terulet_Nev, 0, sizeof Terulet_Nev);
    std::memset(InfoSorok, 0, sizeof InfoSorok);
    ButtonPressed = false;
    ResMelyikGombot = ResMelyikGombot2 = ResMelyikGombotOld = 0;
    ResGombNew = ResGombNew2 = false;
    Double_Lenyomva = resKINYITVA = false;
    elavult_jelentve[0] = elavult_jelentve[1] = false;
}));

} // namespace

// --- Availability and completion ---------------------------------------------------------------------------------

bool LaborokElegendok(int e, int a) {
    return e >= 0 && e <= 18 && talalmany_research(a) && laborokEleg(e, Talalmanyok[a]);
}

// Checks neither number, so callers pass an empire and an invention inside the tables.
int32_t TeljesKutatas(int e, int a) { return pontok(szukseges(e, Talalmanyok[a])); }

void Research_TalalmanyUjraSzamol() {
    const bool feloldva = DebugData[DEBUG_RESEARCH] != 0;
    // One pass is enough: a state depends on prerequisites in state 5, and this function does not
    // set 5 itself.
    for (int e = 1; e <= std::min(ProgramPlayers2, 18); ++e) {
        for (int m = 1; m <= 192; ++m) {
            TalalmanyTipus& t = Talalmanyok[m];
            uint8_t& allapot = t.rProjectAllapot[e];
            const int p1 = t.rNeeded[1], p2 = t.rNeeded[2], p3 = t.rNeeded[3];
            const bool elengedve = t.rNeededNullazva[e] & 1;
            // One developed prerequisite makes an invention visible, but all of them are needed to
            // research it. With needs 12, 20 and 0, having 12 alone gives state 2, and 12 with 20
            // gives 3. The two tests run in this order so that a locked invention can climb both
            // steps in one call.
            if (allapot == 1 && (kifejlesztett(e, p1) || kifejlesztett(e, p2) || kifejlesztett(e, p3) ||
                                 (p1 == 0 && p2 == 0 && p3 == 0) || elengedve))
                allapot = 2;
            if (allapot == 2 && (((p1 == 0 || kifejlesztett(e, p1)) && (p2 == 0 || kifejlesztett(e, p2)) &&
                                  (p3 == 0 || kifejlesztett(e, p3))) ||
                                 elengedve))
                allapot = 3;
            if (feloldva && (allapot == 1 || allapot == 2)) allapot = 3;
        }
    }
}

void TalalmanyKifejlesztve(int e, int a) {
    if (e < 0 || e > 18 || !talalmany_research(a)) return;
    TalalmanyTipus& t = Talalmanyok[a];
    // Makes a repeated call harmless, so the design, the recomputation and the linked invention
    // are not triggered twice.
    if (t.rProjectAllapot[e] == 5) return;
    t.rKutatasAktIdo[e] = TeljesKutatas(e, a);
    t.rProjectAllapot[e] = 5;
    if (((t.rHajotestFix & 1) || t.rHajotest != 0) && EmberJatszik(e)) {
        TervezAutomatikus(e, a);
        if (helyi_research(e) && AktKep == SCREEN_DESIGN && !DesignTervezesMod && !DesigndSelectDeleteMode) {
            // The chosen design is held across the re-sort and its position looked up again, since
            // the new design may have shifted the list.
            const int32_t terv = AktTerv;
            Design_UjraRendez();
            AktTerv = terv;
            AktTervMutato = TervRendezoKeres(AktTerv);
        }
    }
    Research_TalalmanyUjraSzamol();
    // The invention may have arrived by another way than its own research, so a research still
    // running on it ends here.
    if (ResearchAktFejlesztett[e] == a) {
        ResearchAktFejlesztett[e] = 0;
        if (helyi_research(e)) ButtonPressed = false;
    }
    if (a == 149) TalalmanyKifejlesztve(e, 170);
}

// --- The tick ----------------------------------------------------------------------------------------------------

void FRISSIT_Research() {
    for (int e = 1; e <= 18; ++e) {
        const int a = ResearchAktFejlesztett[e];
        // A number past the table (a damaged save) researches nothing.
        if (!talalmany_research(a)) {
            MoneyHatar[e][3] = 0;
            continue;
        }
        TalalmanyTipus& t = Talalmanyok[a];
        fizet_research(e, t);
        const float need = szukseges(e, t);
        // In the scenario editor the progress is pushed 10 points past the need, so the test below
        // completes the running invention in this tick, paid or not.
        if (szerkeszto_research()) t.rKutatasAktIdo[e] = pontok(need + 10.0f);
        if (float(t.rKutatasAktIdo[e]) >= need || t.rProjectAllapot[e] == 5) elkeszult(e, a);
    }
}

// --- Commands ----------------------------------------------------------------------------------------------------

void MULTIGET_Research() {
    for (int tipus = Multi_GetNextTipus(41, 49); tipus >= 0; tipus = Multi_GetNextTipus(41, 49))
        alkalmaz_research(tipus);
}

void ResearchStartStop() {
    if (ButtonPressed || !ErvenyesBirodalom(EN)) return;
    const int a = ResearchTalalmany;
    if (ResearchAktFejlesztett[EN] <= 0 && talalmany_research(a) && Talalmanyok[a].rProjectAllapot[EN] == 3 &&
        (szerkeszto_research() || laborokEleg(EN, Talalmanyok[a])))
        kuld_research(MULTI_RESEARCH_START, a);
    // The stop names the running invention, which may differ from the one selected on the screen.
    if (ResearchAktFejlesztett[EN] > 0) kuld_research(MULTI_RESEARCH_STOP, ResearchAktFejlesztett[EN]);
}

void ResearchDoubleGomb() {
    if (ButtonPressed || !ErvenyesBirodalom(EN)) return;
    PlaySoundGlobal(0);
    if (Double_Lenyomva)
        DoubleGombFelenged();
    else
        SetDoubleTexture();
    // The button's look changes at once, while KutatasSurgos follows when the command is replayed;
    // both flip once per press and so stay in step.
    Double_Lenyomva = !Double_Lenyomva;
    Multi_Send(MULTI_RESEARCH_SURGOS, EN, 0);
}

// --- Saved state -------------------------------------------------------------------------------------------------

bool Research_Save(int mode, int) {
    if (mode != 1) return LoadSaveVariable(&ResearchOldForgato, 4, mode) && LoadSaveVariable(Terulet_Akt, 52, mode);
    // Both records are read into temporaries, so a missing second one leaves the live state as it
    // was.
    int32_t elol = 0, akt[13] = {};
    if (!LoadSaveVariable(&elol, 4, 1) || !LoadSaveVariable(akt, 52, 1)) {
        SDL_Log("Research_Save: the research screen's state is missing; kept");
        return false;
    }
    if (elol < 1 || elol > 12) {
        SDL_Log("Research_Save: front area %d is no area; area 3 taken", int(elol));
        elol = 3;
    }
    for (int i = 1; i <= 12; ++i) {
        if (akt[i] == -1 || (akt[i] >= 1 && akt[i] <= 16)) continue;
        SDL_Log("Research_Save: area %d names slot %d; slot 1 taken", i, int(akt[i]));
        akt[i] = 1;
    }
    akt[0] = 0;
    ResearchOldForgato = elol;
    std::memcpy(Terulet_Akt, akt, sizeof Terulet_Akt);
    return true;
}

void NEWGAME_Research() {
    alaphelyzet();
    LoadTalalmanyInfok();
}

void Research_LoadStrings() {
    for (int i = 1; i <= 12; ++i) {
        const CString nev = GetString(4, 3, i);
        // Leaves room for the terminator: a name of 35 characters is cut to 29, and the zeroed
        // field supplies the ending zero. A negative length is raised to 0 before it becomes an
        // unsigned size.
        const size_t n = std::min<size_t>(size_t(std::max(nev.GetLength(), 0)), sizeof Terulet_Nev[i] - 1);
        std::memset(Terulet_Nev[i], 0, sizeof Terulet_Nev[i]);
        std::memcpy(Terulet_Nev[i], static_cast<const char*>(nev), n);
    }
}
