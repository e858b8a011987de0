// The ground battle's lifecycle (landing, start, the per-tick driver, trimming, the end) and the battle step with
// its verdict, mines and strike stocks. See grwar.h.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/galaxy/battle_news.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Carries a ground battle from the landing to the return of the attackers. AddTanksToPlanet turns
// a fleet's tank stacks into units, StartGrWar prepares the field and switches the view, and
// FRISSIT_Grwar then drives flights, AI and WF::Refresh on each tick. Refresh asks GetStatus for
// the verdict, which is cached in winner and winnerset until something clears winnerset. In
// single-player games a countdown can come between the verdict and GroundWarFinished, which clears
// the field and passes the planet on.
int32_t gvalue = 0;
// Screen, planet and pause state from before the battle, saved by StartGrWar and put back by
// GroundWarFinished. A GrWarOldKep of 0 means there is nothing to return to.
int32_t GrWarOldKep = 0;
int32_t GrWarOldPlanet = 0;
bool GrWarOldIdoPause = false;
int32_t TamadasSzovegCounter = 0;

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    gvalue = 0;
    GrWarOldKep = GrWarOldPlanet = 0;
    GrWarOldIdoPause = false;
    TamadasSzovegCounter = 0;
    TankHozzaadas = RemoveBuilding = 0;
}));

// The lower bound also rejects the origins that name no fleet: -1 for holograms and the negated
// planet number for tanks built there.
bool fleet_in_use(int f) { return f >= 1 && f <= OsszHanyFlotta && Flottak[f].fTulaj != SZABAD_FLOTTA; }

// The hit points of one tank of the design: its chassis's.
int chassis_hp(const TervTipus* d) {
    // Chassis 19 to 23 map to entries 0 to 4; a missing design or another chassis falls back to
    // entry 0.
    const int c = d ? d->tAlap - 19 : -1;
    return c >= 0 && c <= 4 ? TankAlapHP[c] : TankAlapHP[0];
}

// A free cell near (nearx, neary), else near the planet's buildings; (100, 100) when neither search finds one.
void place_near(int planet, int nearx, int neary, int* x, int* y) {
    // A nearx of -1 skips the first search and goes straight to the one near the buildings.
    if (nearx != -1 && LocateTankSuitablePosition(planet, x, y, nearx, neary)) return;
    if (LocateTankSuitablePosition(planet, x, y, -1, -1)) return;
    *x = *y = 100;
}

bool colony_building_mode(int planet) {
    return AktKep == SCREEN_COLONY && AktPlanet == planet && !Atlepes && !Belep && ColonyBuildMode;
}

// The fleet that takes back the tanks of a unit leaving the field: its first tank's fleet when it is still the
// owner's and has room, else the last fleet of the owner with room within 20 of the planet.
int returning_fleet(const WF_Tank& t, int planet) {
    const int f = t.mennyi > 0 && t.origin[0] > 0 ? t.origin[0] : 0;
    const auto takes = [&t](int g) {
        // The comparison is with origside, so a unit fighting under another side still returns to
        // the fleet of its real owner.
        return fleet_in_use(g) && Flottak[g].fTulaj == t.origside && Flottak[g].fHanyTank < Flottak[g].fMaxTank;
    };
    // The unit's own fleet is accepted at whatever distance; the limit of 20 applies to the
    // substitutes.
    if (takes(f)) return f;
    int found = 0;
    for (int g = 1; g <= OsszHanyFlotta; ++g)
        if (takes(g) && std::fabs(Flottak[g].fx - Bolygok[planet].px) + std::fabs(Flottak[g].fy - Bolygok[planet].py) <= 20)
            found = g;
    return found;
}

} // namespace

// --- Landing -----------------------------------------------------------------------------------------------------

void AddTanksToPlanet(int fleet, int planet, bool unseen) {
    WF* field = battlefield_of(planet);
    if (!field || !fleet_in_use(fleet)) return;
    // Remembered for the end of the battle, when GroundWarFinished takes the battle flag off this
    // fleet and names it to the story.
    field->attackerfleet = fleet;
    const int owner = Flottak[fleet].fTulaj;
    for (int i = 1; i <= OsszHanyTank && i <= 1000; ++i) {
        // A copy, so the design and the count stay fixed for this stack whatever the calls below
        // do to the table.
        const TankTipus stack = Tankok[i];
        if (stack.kTerv == SZABAD_TERV || stack.kTulaj != fleet) continue;
        const TervTipus* d = stack.kTerv >= 1 ? TervRekord(owner, stack.kTerv) : nullptr;
        if (!d || d->tTipus != 2) continue;
        // A stack of 5 becomes 5 single units here; they are grouped once, after the last stack.
        for (int n = 0; n < stack.kDarab; ++n) {
            Poll(true);
            int x = 100, y = 100;
            // An unseen landing saves the search for a free cell and leaves its units at (100,
            // 100), since Simulate doesn't look at positions.
            if (!unseen) place_near(planet, 120, 120, &x, &y);
            const int s = field->AddTank(stack.kTerv, chassis_hp(d), owner, fleet, true, x, y);
            WF_Tank& t = *field->Tanks[size_t(s)];
            // In a single-player game the unit starts off the field and waiting; for a computer
            // side the block below places it right away.
            if (!MultiPlayerMode) t.tankflags |= TF_WAITING | TF_UNPLACED;
            if (PlayerKi[owner] != 1) {
                // A computer side stands on the field at once; its transporter is seen delivering it.
                t.SetPosG(x, y);
                t.tankflags &= ~TF_UNPLACED;
                t.transporter.ArriveTransporter();
                t.transporter.state = (t.transporter.state | 0x18) & ~0x20u;
            }
            // A tank with this flag gets a hologram as a unit of its own. The two slots point at
            // each other through holounit and holoowner, and the end of the battle uses the link
            // to remove the pair.
            if (t.tankflags & TF_POD159) {
                int hx, hy;
                place_near(planet, -1, -1, &hx, &hy);
                const int h = field->AddTank(stack.kTerv, 0x8000, owner, -1, true, hx, hy);
                WF_Tank& holo = *field->Tanks[size_t(h)];
                holo.SetPosG(hx, hy);
                field->Tanks[size_t(s)]->holounit = h;
                holo.holoowner = s;
                holo.SetSpeed(3);
                holo.tankflags |= TF_WAITING | TF_UNPLACED;
            }
        }
        // The stack leaves the fleet after its units stand in the field, so the tanks aren't
        // counted in both places afterwards.
        TankDeleteGrWar(fleet, stack.kTerv, stack.kDarab);
    }
    field->RearrangeTankGroups(owner);
}

void AddOwnTankToPlanet(int design, int planet) {
    WF* field = battlefield_of(planet);
    if (!field) return;
    const int owner = Bolygok[planet].pTulaj;
    int x, y;
    place_near(planet, -1, -1, &x, &y);
    const TervTipus* d = design >= 1 ? TervRekord(owner, design) : nullptr;
    // The negated planet number as origin marks a tank that came from no fleet; returning_fleet
    // treats it as having none of its own.
    const int s = field->AddTank(design, chassis_hp(d), owner, -planet, true, x, y);
    field->Tanks[size_t(s)]->SetSpeed(3);
}

void RemoveTankFromPlanet(int design, int planet, int side) {
    if (WF* field = battlefield_of(planet)) field->RemoveTank(design, side);
}

void InitGrWar() {
    for (int i = 0; i < HanyBolygo2 && i < 200; ++i) {
        WF& field = Warfare[i];
        field.SetGroupMaxSize(1);
        for (int s = 0; s < field.hanytank; ++s) {
            if (!field.TankUsed(s)) continue;
            int x, y;
            // The units are set on fresh free cells near the buildings, so positions they held
            // before don't survive this call.
            place_near(i + 1, -1, -1, &x, &y);
            field.Tanks[size_t(s)]->SetPosG(x, y);
            field.Tanks[size_t(s)]->SetSpeed(3);
        }
    }
    GroundWarSetBattleStatus();
}

// --- Status ------------------------------------------------------------------------------------------------------

int GetWarfareStatus(int planet) {
    WF* field = battlefield_of(planet);
    // An undecided status of -1 means that units of at least two sides are there, or that a
    // verdict is being held back; both count as a battle.
    return field && field->GetStatus() == -1 ? 1 : 0;
}

void GroundWarSetBattleStatus() {
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        BolygoTipus& b = Bolygok[p];
        // A planet without an owner isn't marked as embattled, whatever stands on it.
        if (!b.pTulaj) {
            b.pHarcbanAll = 0;
            continue;
        }
        b.pHarcbanAll = uint8_t(GetWarfareStatus(p));
        if (!b.pHarcbanAll) continue;
        const WF& field = Warfare[p - 1];
        for (int s = 0; s < field.hanytank; ++s) {
            if (!field.TankUsed(s)) continue;
            const WF_Tank& t = *field.Tanks[size_t(s)];
            // Manipulated units, mines and holograms don't speak for a fleet, and an empty group
            // has no first tank whose origin could be read.
            if (t.side == b.pTulaj || (t.tankflags & (TF_MINE | TF_HOLOGRAM | TF_MANIPULATED)) || t.mennyi < 1) continue;
            if (fleet_in_use(t.origin[0])) Flottak[t.origin[0]].fFlags |= fCsataban;
        }
    }
}

// --- Start and driver --------------------------------------------------------------------------------------------

void StartGrWar(int planet) {
    WF* field = battlefield_of(planet);
    if (!field) return;
    TutorialWaitForBattle = false;
    // Old mines go and the stocks are refilled before the status is asked for.
    field->InitMineSystem();
    for (auto& charge : field->strikecharge) {
        // The strikes start partly charged. With full charges at 200 and 300, both lack 60, which
        // is 60 calls of Refresh at speed 1.
        charge[0] = 140;
        charge[1] = 240;
    }
    field->finished = 0;
    const int status = field->GetStatus();
    // One side alone on the field has already won. GrWarOldKep is cleared first so that
    // GroundWarFinished doesn't switch to a screen saved for an earlier battle.
    if (status >= 1) {
        GrWarOldKep = 0;
        GroundWarFinished(planet, status, false);
        field->finished = 1;
    } else {
        TamadasSzovegCounter = 900;
        std::fill(std::begin(field->notwatching), std::end(field->notwatching), 0);
        // The view moves to the battle when the local player owns the planet or has a unit there,
        // or when the network battle is running.
        bool takesPart = Bolygok[planet].pTulaj == EN || __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__;
        for (int s = 0; s < field->hanytank && !takesPart; ++s)
            if (const WF_Tank* t = field->Unit(s)) takesPart = t->side == EN;
        if (takesPart) {
            GrWarOldKep = AktKep;
            GrWarOldPlanet = AktPlanet;
            GrWarOldIdoPause = IdoPause;
            AktKepKell = SCREEN_COLONY;
            AktPlanetKell = planet;
            // A network game can't be slowed or paused for one player, so this is done in
            // single-player games alone.
            if (!MultiPlayerMode) {
                SetIdoSpeed(1, false);
                SetIdoPause(true, false);
            }
            if (colony_building_mode(planet)) {
                ColonyBuildMode = false;
                ColonyRemoveBuilding = true;
            }
        }
    }
    std::fill(std::begin(field->retreat), std::end(field->retreat), 0);
}

void FRISSIT_Grwar() {
    ++gvalue;
    for (int i = 0; i < HanyBolygo2 && i < 200; ++i) {
        WF& field = Warfare[i];
        // The countdown goes down one at a time even at higher speeds, so it can't jump over 0.
        // Setting it to -1 after the blast keeps it from going off again.
        for (int k = 0; k < IdoSpeedSzorzoBattle; ++k)
            if (field.selfdestruct >= 0 && --field.selfdestruct == 0) {
                SelfDestruct(i + 1);
                field.selfdestruct = -1;
            }
        // Trimming every 300 ticks is enough, since empty slots at the end do no harm apart from
        // longer loops.
        if (gvalue % 300 == 0) field.Collapse();
    }
    // The transporters fly on the game tick, on every field alike: their draws and touch-downs are rules.
    for (int i = 0; i < HanyBolygo2 && i < 200; ++i) Warfare[i].TransporterFlights();
    // In a network game only the network battle advances, on every peer alike; alone, the battle on view.
    if (MultiPlayerMode) {
        if (__X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__)
            if (WF* field = battlefield_of(__X__X__X__GrWar_MultiCsata_bolygo__X__X__X__)) {
                field->MI();
                field->Refresh();
            }
    } else if (AktKep == SCREEN_COLONY) {
        if (WF* field = battlefield_of(AktPlanet)) {
            if (Bolygok[AktPlanet].pHarcbanAll) field->MI();
            else
                for (int e = 1; e <= 18; ++e) field->aistate[e].plan = 0;
            if (AktPlanet != Story_UtalokBarkacsolniDeNeLegyenGrwarFrissitesEzenABolygon) field->Refresh();
        }
    }
    // The exemption lasts for one tick; whoever wants the planet left alone must set it again for
    // the next.
    Story_UtalokBarkacsolniDeNeLegyenGrwarFrissitesEzenABolygon = 0;
}

// Only empty places at the end are cut off. Gaps in the middle stay, because targets, hologram
// links and groups refer to units by slot number and would point at others after a shift.
void WF::Collapse() {
    const auto trim = [](auto& table, int32_t& num) {
        int last = int(table.size()) - 1;
        while (last >= 0 && !table[size_t(last)]) --last;
        table.resize(size_t(last + 1));
        num = last + 1;
    };
    trim(lasers, lasernum);
    while (!repeszek.empty() && !repeszek.back()) repeszek.pop_back();
    int last = hanytank - 1;
    while (last >= 0 && !Unit(last)) --last;
    // The table holds owning pointers, and objects of empty slots are still allocated, so they
    // must be deleted before the resize drops them. Tanks, Used and hanytank have to end at the
    // same length.
    for (int s = last + 1; s < hanytank; ++s) delete Tanks[size_t(s)];
    Tanks.resize(size_t(last + 1));
    Used.resize(size_t(last + 1));
    hanytank = last + 1;
    trim(rockets, rocketnum);
    scene->sparks.CollapseParts();
}

void WF::RepairAllTanks() {
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s); t && !(t->tankflags & TF_TURRET)) {
            // Tanks of the group with 0 hit points stay dead; the others are brought back to full.
            for (int32_t& h : t->hp)
                if (h > 0) h = t->fullhp;
            // The cached value depends on the hit points just changed and has to be worked out
            // again.
            t->alivevalid = 0;
        }
}

// --- The end -----------------------------------------------------------------------------------------------------

void GroundWarFinished(int planet, int result, bool quiet) {
    WF* field = battlefield_of(planet);
    if (!field) return;
    field->InitMineSystem();
    if (fleet_in_use(field->attackerfleet)) Flottak[field->attackerfleet].fFlags &= uint16_t(~fCsataban);
    BolygoTipus& b = Bolygok[planet];
    b.pHarcbanAll = 0;
    // The owner is fixed here, before the planet can change hands. Later lines compare this old
    // value with b.pTulaj, which shows the new owner because b is a reference.
    const int owner = b.pTulaj;
    // A result of -10 stands for an empty field and leaves the planet with its owner.
    if (result == -10) result = owner;
    if (!quiet) Story_GroundBattleFinishedSave(field->attackerfleet, planet, result != owner);
    if (result == EN) TutorialCheckEvent(33);
    if (!quiet) {
        // The space battle this screen belonged to isn't returned to; the galaxy map takes its
        // place.
        if (GrWarOldKep == SCREEN_SPACE_BATTLE) GrWarOldKep = SCREEN_GALAXY_MAP;
        if (AktKep == SCREEN_COLONY && AktPlanet == planet && GrWarOldKep) {
            SetIdoPause(GrWarOldIdoPause, false);
            AktKepKell = GrWarOldKep;
            AktPlanetKell = GrWarOldPlanet;
            GrWarOldKep = 0;
        }
    }
    if (colony_building_mode(planet)) {
        ColonyBuildMode = false;
        ColonyRemoveBuilding = true;
    }
    ColonySelectEpuletMode = ColonySelectTax = ColonySelectAutoBuild = ColonySelectPriority = false;

    // The attackers leave the field; their tanks go back to a fleet (lost when none takes them).
    for (int s = 0; s < field->hanytank; ++s) {
        WF_Tank* t = field->Unit(s);
        // The test uses origside, so the owner's units stay even when manipulated, and foreign
        // ones go back even if their side has won.
        if (!t || t->origside == owner || (t->tankflags & (TF_MINE | TF_HOLOGRAM))) continue;
        if (const int f = returning_fleet(*t, planet)) TankNew(f, t->terv, t->mennyi);
        const int holo = t->holounit;
        // The hologram goes together with its unit, while the link to it can still be read.
        if (holo != -1 && holo != s && field->Unit(holo)) {
            field->RemoveTankGroup(holo);
            field->RemoveTarget(holo);
        }
        field->RemoveTankGroup(s);
        field->RemoveTarget(s);
    }
    // Second pass for the holograms whose unit was gone already or belongs to the owner.
    for (int s = 0; s < field->hanytank; ++s)
        if (const WF_Tank* t = field->Unit(s); t && (t->tankflags & TF_HOLOGRAM)) {
            field->RemoveTarget(s);
            field->RemoveTankGroup(s);
        }

    // A quiet end leaves the transfer of the planet, the messages and the count of battles won to
    // its caller.
    if (!quiet && result != owner) {
        if (owner == EN) ScrollUzenetG1(11, b.pNev, false, false);
        if (result == EN && planet != StoryAdat.StoryBattlePlanet) ScrollUzenetG1(12, b.pNev, false, false);
        BolygoElfoglal(planet, result);
        if (result >= 1 && result <= 18) ++BattlesWon[result - 1];
    }
    // A planet without buildings becomes ownerless, quiet or not, even if the owner held it.
    if (HanyEpulet[planet] == 0) BolygoElfoglal(planet, 0);
    // A planet of the player's lost in a battle he watched: the ticker's line goes by, the message stays. One
    // settled unseen is told by its caller.
    if (!quiet && owner == EN && b.pTulaj != EN)
        BattleNews(b.pTulaj > 0 ? BATTLE_NEWS_PLANET_FALLEN : BATTLE_NEWS_PLANET_EMPTY,
                   {BattleNewsPlanet(planet), BattleNewsEmpire(b.pTulaj)});
    if (!quiet) Story_GroundBattleFinishedCheck();
    LandingZones[planet - 1].Free();
    std::fill(std::begin(field->retreat), std::end(field->retreat), 0);
    field->RepairAllTanks();
    // The new owner is meant here, so b.pTulaj is read again instead of the saved one.
    field->RearrangeTankGroups(b.pTulaj);
    if (planet == AktPlanet) DeleteMenus();
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
}

// --- The battle step ---------------------------------------------------------------------------------------------

void WF::Refresh() {
    const int speed = IdoSpeedSzorzoBattle;
    // The caps must be hit exactly, because MI launches a strike when a charge equals 200 or 300.
    for (auto& charge : strikecharge) {
        charge[0] = std::min(charge[0] + speed, 200);
        charge[1] = std::min(charge[1] + speed, 300);
    }
    if (planet >= 1 && planet <= 200 && Bolygok[planet].pHarcbanAll)
        for (int s = 0; s < hanytank; ++s)
            if (WF_Tank* t = Unit(s)) {
                // Retreat is ordered by origside, so a manipulated unit still follows the order of
                // its real owner.
                if (t->origside >= 1 && t->origside <= 18 && retreat[t->origside - 1]) t->Retreat();
                else t->StopRetreat();
            }
    for (int p = 0; p < 18; ++p) notwatching[p] = KiMelyikBolygonVan[p] != planet;
    const int status = GetStatus();
    if (status == -1) finished = 0;

    // The battle speed is applied by repeating small steps rather than by larger ones. Fighters
    // stop early when none is out.
    for (int k = 0; k < 2 * speed && fightersout; ++k) RefreshFighters();
    for (int k = 0; k < speed; ++k) RefreshRockets();
    for (int k = 0; k < 4 * speed; ++k) RefreshLasers();
    for (int k = 0; k < speed; ++k) RefreshParalyzers();

    if (status == -1) {
        // Guard fire: units without an ordered target fire at the enemy in range.
        for (int s = 0; s < hanytank; ++s) {
            if (!TankUsed(s)) continue;
            WF_Tank& t = *Tanks[size_t(s)];
            // A unit with an ordered target is left to its own step, as is one on the move whose
            // searchcount is 0.
            if (t.GetTarget() != WF_NONE || ((t.tankflags & TF_GRIDMOVE) && t.searchcount == 0)) continue;
            const auto distance = [&t](const WF_Tank& e) {
                return std::sqrt(float((t.gridx - e.gridx) * (t.gridx - e.gridx) + (t.gridy - e.gridy) * (t.gridy - e.gridy)));
            };
            // A hit can set off a mine whose blast destroys the firing unit: then nothing of it is touched.
            if (t.followed != WF_NONE) {
                const WF_Tank* e = TankUsed(t.followed) ? Tanks[size_t(t.followed)] : nullptr;
                // The followed enemy is kept while it exists, is within range and belongs to
                // another side. Otherwise it is dropped, and the block below looks for the nearest
                // one in the same step.
                if (!e || distance(*e) >= t.GetFireRange() || e->side == t.side) t.followed = WF_NONE;
                else if (!t.ShotOne(t.followed, this)) continue;
            }
            if (t.followed == WF_NONE) {
                const int e = t.GetNearestEnemy(*this);
                if (e != WF_NONE && distance(*Tanks[size_t(e)]) < t.GetFireRange()) {
                    if (!t.ShotOne(e, this)) continue;
                    t.followed = e;
                }
            }
        }
    }

    // Each unit's own step; a unit may leave its slot on the way (a mine going off).
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s); t && !(t->tankflags & TF_UNPLACED)) t->Refresh(this);

    if (AktKep == SCREEN_COLONY)
        for (int k = 0; k < speed; ++k) RefreshParticles();

    // In a single-player game this call may itself start the end countdown and still answer -1.
    const int verdict = GetStatus();
    if (!MultiPlayerMode) {
        // While the countdown runs, GetStatus answers -1. It starts at 80 and ends at -1, so it
        // takes 81 steps, and only then can the status be asked for again.
        if (endcountdown != -1 && --endcountdown == -1) {
            // Units that came onto the field during the countdown (a finished building's turrets, a landing)
            // reopen the battle: it goes on and is settled again later.
            const int final = GetStatus();
            if (final != -1) {
                GroundWarFinished(planet, final, false);
                finished = 1;
            }
        }
    } else if (__X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ && verdict != -1) {
        GroundWarFinished(planet, verdict, false);
        finished = 1;
    }
}

// Answers the one side whose units are left, -1 while the battle is open, or -10 for an empty
// field. The count is made once and kept; setting winnerset to 0 forces a new one.
int WF::GetStatus() {
    const bool ownPlanet = planet >= 1 && planet <= 200;
    const int owner = ownPlanet ? Bolygok[planet].pTulaj : 0;
    bool shielded = false;
    // While a building of type 14, 15 or 16 stands on the story's battle planet, a verdict against
    // the owner is answered as undecided.
    if (ownPlanet && StoryAdat.StoryBattlePlanet == planet)
        for (int type : {14, 15, 16}) shielded = shielded || SearchBuilding(planet, type, false) > 0;
    const auto answer = [&](int result) { return result == owner || !shielded || result == -10 ? result : -1; };

    if (!MultiPlayerMode && endcountdown != -1) return -1;
    if (winnerset) return answer(winner);

    // Read before the table is cleared: the player's last unit may just have gone, and he should
    // still see the end.
    const bool hadLocal = EN >= 1 && EN <= 18 && present[EN];
    std::fill(std::begin(present) + 1, std::end(present), 0);
    std::fill(std::begin(radarturret) + 1, std::end(radarturret), 0);
    int result = -10;
    for (int s = 0; s < hanytank; ++s) {
        const WF_Tank* t = Unit(s);
        // An unplaced unit still counts, as it may be waiting to land. Only together with
        // TF_OFFFIELD, set on evacuation, does the flag take it out of the count.
        if (!t || ((t->tankflags & TF_UNPLACED) && (t->tankflags & TF_OFFFIELD)) || (t->tankflags2 & TF2_OUT) ||
            (t->tankflags & TF_MINE))
            continue;
        // Units of sides 3, 3 and 5 take the result from -10 to 3, keep it there and then turn it
        // to -1, where it stays. The loop goes on because the presence and radar tables need the
        // remaining units.
        if (result == -10) result = t->origside;
        else if (t->origside != result) result = -1;
        if (t->origside >= 1 && t->origside <= 18) present[t->origside] = 1;
        if ((t->tankflags & TF_RADAR) && t->side >= 1 && t->side <= 18) radarturret[t->side] = 1;
    }
    // As winner is -1 here, the test on result means that the battle has just been settled.
    // Simulate is left out because nobody is watching.
    if (!MultiPlayerMode && winner == -1 && result != winner && (owner == EN || hadLocal) && !simulating) {
        // The player sees the outcome settle for a while before the battle is reported.
        if (shielded) return -1;
        winner = result;
        winnerset = 1;
        endcountdown = 80;
        return -1;
    }
    // A verdict the story planet's guard buildings hold back is kept as undecided: kept as the attacker's, it was
    // answered once the last guard fell without the countdown that reports a single-player battle, which then never
    // ended.
    winner = answer(result);
    winnerset = 1;
    return winner;
}

int WF::AddMine(int x, int y, int side, int hp, uint32_t kinds) {
    // A cell holds one mine at most; a second one is refused with -1.
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && (t->tankflags & TF_MINE) && t->gridx == x && t->gridy == y) return -1;
    const int s = NewUnitSlot();
    WF_Tank& t = *Tanks[size_t(s)];
    t.IncGroupSize();
    t.SetHP(hp, 0);
    t.SetSide(side);
    t.origside = side;
    t.SetRot(0, 0);
    t.SetSpeed(0);
    t.SetRotSpeed(0, 0);
    t.searchcount = 0;
    t.goalradius = -1;
    t.tankflags |= TF_MINE;
    t.weaponmulti = 1;
    t.weaponkinds |= kinds;
    // With both kinds the range of 4 stands, as it is set last; the reload times are kept
    // separately.
    for (int k : {8, 4})
        if (kinds & WF_WeaponBit[k]) {
            t.SetFireRange(float(WF_NonSimulateWeapons[k].range));
            t.reloadtime[k] = float(WF_NonSimulateWeapons[k].reload);
        }
    t.SetPosG(x, y);
    t.turretshown = 0;
    t.visible = 0;
    if (Shown()) t.LoadMesh();
    return s;
}

void WF::InitMineSystem() {
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t) continue;
        if (t->tankflags & TF_MINE) {
            // Mines last for one battle: they are cleared both when it starts and when it ends.
            RemoveTankGroup(s);
            RemoveTarget(s);
            continue;
        }
        // The stock is three mines per tank, so a group of 4 gets 12.
        if (t->weaponkinds & WF_WeaponBit[2]) t->minesleft = 3 * t->mennyi;
        t->minelayers = (t->weaponkinds & (WF_WeaponBit[12] | WF_WeaponBit[13])) ? t->mennyi : 0;
    }
}

// --- The transporters' flight ---------------------------------------------------------------------------------

#define RND0(lo, hi) rndlog(0, (lo), (hi), __FILE__, __LINE__)

// Moves the transporter of one unit by a tick and answers 1 if the unit was lost with it. Heights
// are negative in the air and 0 on the ground.
int WF_Hordozo::Refresh2(WF* field, float, float, float, int slot) {
    WF_Tank* t = field ? field->Unit(slot) : nullptr;
    if (!t) return 0;
    const auto release = [&] {
        t->tankflags &= ~(TF_PARALYSED | TF_MANIPULATED);
        t->side = t->origside;
    };
    if (!MultiPlayerMode && (state & HORDOZO_DESCENDING)) {
        // The speed is the root of the height left, with 2 as the least: 40 at -1600, 10 at -100.
        // The descent slows towards the ground but can't come to a halt above it.
        const float s = std::max(2.0f, std::sqrt(std::max(0.0f, -height)));
        height += s;
        x += s / 3;
        y += s / 3;
        if (height <= 0) {
            if (state & HORDOZO_CARRYING) t->tankflags |= TF_MOVED;
        } else {
            // Clears the overshoot of the last step, so the transporter stands exactly over its
            // unit.
            height = x = y = 0;
            if (state & HORDOZO_DELIVER) {
                DepartTransporter();
                state &= ~HORDOZO_CARRYING;
                t->tankflags &= ~TF_WAITING;
            } else if (state & HORDOZO_COLLECT) {
                DepartTransporter();
                state |= HORDOZO_CARRYING;
                field->RemoveTarget(slot);
                t->tankflags |= TF_WAITING;
                release();
            } else if (state & HORDOZO_EVACUATE) {
                DepartTransporter();
                state |= HORDOZO_CARRYING;
                release();
                // This alone doesn't end the unit's part in the battle; it drops out of the count
                // when the ascent below adds TF_UNPLACED.
                t->tankflags |= TF_OFFFIELD;
                t->tankflags &= ~TF_SELECTED;
                field->RemoveTarget(slot);
                // Draws from 0 to 5 out of 0 to 19 shoot the evacuation down, about three in ten.
                // The draw goes through rndlog because it decides the unit's fate.
                if (rndlog(2, 0, 19, __FILE__, __LINE__) < 6) {
                    GrWarExplosion(*field, t->worldz, t->worldx, t->worldy,
                                   float(presentation_random(70) + 20), 16, 1.5f);
                    field->RemoveTankGroup(slot);
                    return 1;
                }
            } else {
                field->RemoveTarget(slot);
                state |= HORDOZO_CARRYING;
                release();
            }
        }
    }
    if (state & HORDOZO_ASCENDING) {
        if (state & HORDOZO_CARRYING) t->tankflags &= ~TF_SELECTED;
        // The same root makes the ascent gain speed with height, after a start at 2 per tick.
        const float s = std::max(2.0f, std::sqrt(std::max(0.0f, -height)));
        height -= s;
        x += s / 3;
        y += s / 3;
        const float pz = height + t->worldz;
        // The draws are taken in separate statements because the order in which function arguments
        // are evaluated isn't fixed; this way they come in the same sequence everywhere.
        const float px = x + t->worldx + float(RND0(0, 4) - 2);
        const float py = y + t->worldy + float(RND0(0, 4) - 2);
        const float vz = float(RND0(0, 2) - 1);
        const float vx = float(RND0(0, 2) - 1);
        const float vy = float(RND0(6, 8));
        const float size = float(RND0(0, 9) + 10);
        field->scene->smoke.AddParticle(pz, px, py, vz, vx, vy, 255, 128, 0, 128, size, 0);
        if (height >= -1400) {
            if (state & HORDOZO_CARRYING) t->tankflags |= TF_MOVED;
        } else {
            state = (state & ~HORDOZO_ASCENDING) | HORDOZO_AWAY;
            if (state & HORDOZO_CARRYING) t->tankflags |= TF_UNPLACED;
            height = float(RND0(0, 499) - 1650);
            // A third of the height matches the s / 3 of the descent, so all three values reach 0
            // together: from -1500 the offsets start at -500.
            x = y = height / 3;
            // A unit may just have left the field, so the kept verdict has to be counted again.
            field->winnerset = 0;
        }
    }
    return 0;
}

#undef RND0

void WF::TransporterFlights() {
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s); t && !(t->tankflags & TF_UNPLACED) && !(t->transporter.state & HORDOZO_AWAY))
            t->transporter.Refresh2(this, t->worldx, t->worldy, t->worldz, s);
}
