// The tutorial's game events (reported by the game, polled while a run is paused) and the restriction flags the
// screens read; see the header.
#include "sources_base/menus/tutorial_events.h"

#include "sources_base/colony/colony_camera.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_units.h"

#include <strings.h>

// Moves a tutorial run between being stepped and being paused for one numbered event.
// TutorialPause and TutorialUnPause swap the active and paused flags, and a report through
// TutorialCheckEvent resumes the run when its id equals TutorialEvent, so reports for other ids
// pass without effect. Growth in planets and tanks is found by polling instead: TutorialInitEvents
// must store the counts before the wait, and TutorialCheckEvents compares the current ones with
// them. The restriction flags are plain state that the reset clears along with the rest.
bool TutorialActive = false;
bool TutorialPaused = false;
bool TutorialWaitForBattle = false;
int32_t TutorialEvent = 0;
int32_t TutorialBirtokoltBolygokSzama = 0, TutorialTankokSzamaFlottaimban = 0;
int32_t TutorialVisszaSzamlalo = 0;

bool TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket = false;
bool TutorialSplitDisabled = false, TutorialProductionDisabled = false, TutorialExitGombDisabled = false;
bool TutorialDisableHajokEladasa = false;
bool Tutorial_Split_Ok = false;
bool TutorialColonyMindenLetiltvaKiveveAPageupot = false;
bool TutorialDisableEpuletLerombolas = false;
bool TutorialEpuletekLetiltva[60] = {};
bool TutorialUjKemekLetiltva = false;
int32_t TutorialSpyMelyikLehet = -1;
char Tutorial_MainBolygoNeve[100];

namespace {

// State added above has to be put back here too, or it outlives the reset. The spy mission returns
// to -1, since 0 would not mean that all are allowed.
QTV_AT_START(Legacy_RegisterReset([] {
    TutorialActive = TutorialPaused = TutorialWaitForBattle = false;
    TutorialEvent = TutorialBirtokoltBolygokSzama = TutorialTankokSzamaFlottaimban = TutorialVisszaSzamlalo = 0;
    TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket = false;
    TutorialSplitDisabled = TutorialProductionDisabled = TutorialExitGombDisabled = false;
    TutorialDisableHajokEladasa = Tutorial_Split_Ok = false;
    TutorialColonyMindenLetiltvaKiveveAPageupot = TutorialDisableEpuletLerombolas = false;
    for (bool& f : TutorialEpuletekLetiltva) f = false;
    TutorialUjKemekLetiltva = false;
    TutorialSpyMelyikLehet = -1;
    Tutorial_MainBolygoNeve[0] = 0;
}));

// The event names WAITFOREVENT compares, at their id - 1.
constexpr const char* event_names[43] = {
    "exploreaplanet", "colonizeaplanet", "renameplanet", "renamefleet", "splitfleet", "producedestroyer",
    "gotocolony", "click on tank turret 1.0", "research laser 2.0", "research heavy destroyer", "equip laser 2.0",
    "designdestroyer", "make friends in diplomacy", "disable empire 6 in diplomacy", "send a spy for information",
    "send a spy for counter intell", "attack darkon empire", "press i in spacewar", "build a small house",
    "build a fusion plant", "movefleet", "exitfromplanetinfo", "build a spaceship factory", "build a tank factory",
    "build 3 tanks", "gotostarmap", "press pageupordown", "gotonomaincolony", "build a police", "transfer tanks",
    "attack any empire", "win in spacebattle", "win in groundbattle", "15masodperc", "build a ship research",
    "changetax", "changeautobuild", "buildtradeport", "buydestroyer", "changetodiplomacy", "buildfoodfactory",
    "exchangedipl", "sendsattoplanet",
};

// Looks only at the player's own designs. EN and the design number are range-checked before they
// index Tervek, so the order of the tests matters.
bool design_is_tank(int design) {
    if (design == 32767 || design < 1 || EN < 1 || EN > 18 || !Tervek[EN] || design > OsszHanyTerv[EN]) return false;
    return !Tervek[EN][design].tVadasz;
}

int owned_planets() {
    int n = 0;
    for (int p = 1; p <= HanyBolygo2; ++p)
        if (Bolygok[p].pTulaj == EN) ++n;
    return n;
}

} // namespace

// The id is the index plus one, which keeps 0 free for an unknown name: "exploreaplanet" at index
// 0 gives 1, "sendsattoplanet" at index 42 gives 43. Reordering the table would change the ids.
int TutorialEventId(const char* name) {
    for (int i = 0; i < 43; ++i)
        if (strcasecmp(name, event_names[i]) == 0) return i + 1;
    return 0;
}

void TutorialCheckEvent(int id) {
    if (id != TutorialEvent) return;
    // Cleared before resuming, so a second report of the same event finds no match.
    TutorialEvent = 0;
    TutorialUnPause();
}

void TutorialPause() {
    // An idle or already paused run has this flag off and is left as it is.
    if (!TutorialActive) return;
    TutorialPaused = true;
    TutorialActive = false;
    ClearKeyboardBuffer();
    KeyShift = false;
}

void TutorialUnPause() {
    if (!TutorialPaused) return;
    // Camera movement still flagged from the pause would otherwise carry on into the resumed
    // script.
    KeyboardZoomKi = KeyboardZoomBe = KeyboardPitchFel = KeyboardPitchLe = KeyboardRotateBal = KeyboardRotateJobb = false;
    ClearKeyboardBuffer();
    ColonyTurnLeft = ColonyTurnRight = ColonyTurnUp = ColonyTurnDown = ColonyZoomIn = ColonyZoomOut = false;
    TutorialPaused = false;
    TutorialActive = true;
    KeyShift = false;
}

void TutorialInitEvents() {
    TutorialBirtokoltBolygokSzama = owned_planets();
    TutorialTankokSzamaFlottaimban = CountMyTanks();
}

int CountMyTanksInFleet(int fleet) {
    int n = 0;
    for (int i = 1; i <= OsszHanyTank; ++i)
        if (Tankok[i].kTulaj == fleet && design_is_tank(Tankok[i].kTerv)) ++n;
    return n;
}

int CountMyTanks() {
    int n = 0;
    for (int i = 1; i <= OsszHanyTank; ++i) {
        // The fleet number is range-checked before it indexes Flottak.
        const int f = Tankok[i].kTulaj;
        if (f > 0 && f <= OsszHanyFlotta && Flottak[f].fTulaj == EN && Tankok[i].kTerv != 32767) ++n;
    }
    for (int p = 1; p <= HanyBolygo2; ++p) {
        const WF* field = battlefield_of(p);
        if (!field) continue;
        // Both arrays bound the loop because a slot needs its Used entry and its tank pointer; bit
        // 0 of Used marks the slot as taken.
        for (size_t s = 0; s < field->Used.size() && s < field->Tanks.size(); ++s) {
            const WF_Tank* t = field->Tanks[s];
            if (!(field->Used[s] & 1) || !t) continue;
            if (t->tankflags & (TF_HOLOGRAM | TF_MINE | TF_TURRET)) continue;
            n += t->mennyi;
        }
    }
    return n;
}

void TutorialCheckEvents() {
    // The id is tested first, so the planet and tank scans run only while their event is awaited.
    // With 2 planets at the baseline the third one resumes the run; with 4 tanks, the seventh.
    if (TutorialEvent == 2 && owned_planets() > TutorialBirtokoltBolygokSzama) TutorialCheckEvent(2);
    if (TutorialEvent == 25 && CountMyTanks() >= TutorialTankokSzamaFlottaimban + 3) TutorialCheckEvent(25);
    // The assault fleet's tanks are counted only while the script waits for them: this runs every sub-tick.
    if (TutorialEvent == 30) {
        int assault = 0;
        for (int f = 1; f <= OsszHanyFlotta; ++f) {
            if (Flottak[f].fTulaj != EN || strcasecmp(Flottak[f].fNev, "Assault fleet") != 0) continue;
            for (int i = 1; i <= OsszHanyTank; ++i)
                if (Tankok[i].kTulaj == f && design_is_tank(Tankok[i].kTerv)) assault += Tankok[i].kDarab;
        }
        // The sum runs over every fleet of that name, so two entries of 2 tanks each give 4 and
        // are enough, while 3 are not.
        if (assault > 3) TutorialCheckEvent(30);
    }
}
