// Story events: the game's hooks store an event's data, raise its flag and run a story check; the blocks ask
// about the event through the predicates. Also the story tick, the story records and the small script helpers.
#include "sources_base/story/story_events.h"

#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_state.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The story mission ids of the spy missions 14 to 25.
int32_t StoryKuldetes[12] = {100, 8021, 1271, 1741, 1751, 8611, 8501, 8531, 8241, 8242, 8243, 8521};
// The empire whose message the current message event concerns. Replayed network records set it to
// the sender for the length of the check and then put EN back.
int32_t Story_MessageEmpire = 0;

namespace {

constexpr const char* ModulStory = "story_events.cpp";

// Indices into StoryEsemeny. An event's data lies in separate globals that keep their values
// afterwards, so a predicate has to test the flag before it trusts the data.
enum : int {
    EV_ARRIVED = 0,
    EV_SPWAR_START = 1,
    EV_GRWAR_START = 2,
    EV_SPWAR_END = 3,
    EV_GRWAR_END = 4,
    EV_COUNTER = 5,
    EV_ANSWER = 6,
    EV_EXPIRED = 7,
    EV_PART = 8,
    EV_READ = 9,
    EV_RADAR_FLEET = 10,
    EV_RADAR_PLANET = 11,
    EV_SIGNAL = 12,
    EV_DIPLOMACY = 13,
    EV_SPECIAL = 14,
    EV_SPY = 15,
    EV_DAY = 16,
};

// The engine's own copy of the last battle's fleet list (the battle's records may be gone by the check).
std::vector<spwsflotta> battle_fleets;
// Game time of the last day event; not saved, so the first tick after a load raises the day whenever time went back.
int32_t last_day = 0;

bool esemeny(int e) {
    return StoryEsemeny[e] != 0;
}

// Runs the check at once, so the event's data must be stored before this call; the predicates read
// it during the check.
void raise_and_check(int e) {
    StoryEsemeny[e] = 1;
    Story_Check(true);
}

// 0 matches anything; otherwise the values must be equal.
bool any_or(int want, int have) {
    return want == 0 || want == have;
}

// A story planet id's planet (0: none).
int planet_of(int planet) {
    return st_bSearch(planet, 0);
}

// An unused fleet slot answers 0 instead of what the slot last held, as does fleet_id below.
int fleet_owner(int f) {
    return FlottaHasznalt(f) ? Flottak[f].fTulaj : 0;
}
int fleet_id(int f) {
    return FlottaHasznalt(f) ? Flottak[f].fAzonosito : 0;
}

// The fleet index of battle start entry k (1 or 2), 0 when the entry is not in the list.
int start_fleet(int k) {
    return k <= SpWarHanyFlotta && k <= SP_FLOTTAK_MAX ? spFlottak[k].flotta : 0;
}

// Story id and owner are copied along with the index, so st_GrWarStart and st_GrWarPart can still
// match the attacker after its fleet is gone. An unused fleet clears all three.
void store_attacker(int fleet) {
    if (FlottaHasznalt(fleet)) {
        GrWarFlotta = fleet;
        GrWarFlottaAzon = Flottak[fleet].fAzonosito;
        GrWarFlottaTulaj = Flottak[fleet].fTulaj;
    } else {
        GrWarFlotta = GrWarFlottaAzon = GrWarFlottaTulaj = 0;
    }
}

// The ambush and handover of story 108 (the escort that meets its trader): answers true when the battle start is
// the story's and no start event is to be raised.
bool story108(int a, int b) {
    // The first case turns the meeting into an arrival: with fleet 1082 as the first entry and
    // 1081 as the second, both are sent to the spot where they stand and the battle is barred.
    if (st_lIsTrue(1081) && fleet_id(a) == 1082 && fleet_id(b) == 1081) {
        for (int f : {a, b})
            FlottaMozgat(f, 0, 0, Flottak[f].fx, Flottak[f].fy);
        ErkezettFlotta = 1082;
        ErkezettFlottaNumber = a;
        FleetArrivedCelTipus = 2;
        FleetArrivedCel = b;
        // The story asks for its raiders' arrival at its trader by the trader's story id.
        FleetArrivedCelFlottaAzonosito = fleet_id(b);
        // Only the flag is raised; the check is left to a later call such as
        // Story_FleetArrivedCheck.
        StoryEsemeny[EV_ARRIVED] = 1;
        Story_SpWarTiltas = 1;
        return true;
    }
    // The second case, before 1081 is true: when a fleet of EN meets fleet 1082, the trader 1081
    // is added to the battle if it can be found, and the retreat flags of both sides are set.
    if (st_Story(108, 0) && !st_lIsTrue(1081) && fleet_owner(a) == EN && fleet_id(b) == 1082) {
        const int trader = st_fSearch(1081, 0);
        if (trader > 0) st_AddFleetToSpWar(trader);
        StoryUrharcViszony[9] = 1;
        StoryAdat.NoComputerRetreat = StoryAdat.NoPlayerRetreat = 1;
        return true;
    }
    return false;
}

// Stores a mission's data, runs the check and returns the story's reply. It also makes this spy
// the current one, which is what st_KemEsely and st_KemEselyLin read their skills from.
bool spy_result(int tipus, int owner, int spy, int mission, int targetRace, int target, int target2) {
    if (mission < 14 || mission > 25) LEGACY_REPORT("mission >= 14 && mission <= 25", ModulStory);
    // Mission 16 reads entry 2 of the table, story id 1271. A mission outside 14 to 25 is reported
    // and gets id 0.
    KemkedesAzonosito = mission >= 14 && mission <= 25 ? StoryKuldetes[mission - 14] : 0;
    KemkedesCelFaj = targetRace;
    KemkedesCel = target;
    KemkedesCel2 = target2;
    KemkedesTulaj = owner;
    KemkedesAktKem = spy;
    KemkedesTipus = tipus;
    // -1 marks that no story has replied; if it is still there after the check, it becomes 0 and
    // the caller gets false.
    KemkedesValasz = -1;
    raise_and_check(EV_SPY);
    if (KemkedesValasz < 0) KemkedesValasz = 0;
    return KemkedesValasz != 0;
}

// The battle fleet n (1-based) of the last battle.
const spwsflotta* battle_fleet(int n) {
    // Null for position 0, the value that st_SpWarPart returns for a fleet that took no part;
    // st_SpWarWin and st_SpWarLose rely on this.
    return n >= 1 && n <= SpwFlottaNum && SpwFlottak ? &SpwFlottak[n - 1] : nullptr;
}

// The 1-based position among the first three battle fleets (the third only with more than two) whose field matches.
template <typename Field>
int first_three(int value, Field field) {
    if (!esemeny(EV_SPWAR_END)) return 0;
    const int n = std::min<int>(SpwFlottaNum, 3);
    for (int k = 1; k <= n; ++k)
        if (field(*battle_fleet(k)) == value) return k;
    return 0;
}

void reset_events() {
    battle_fleets.clear();
    // SpwFlottak points into battle_fleets, so it may not outlive the emptied list.
    SpwFlottak = nullptr;
    last_day = 0;
    Story_MessageEmpire = 0;
    // Must hold the same ids as the initialiser of StoryKuldetes, or a reset game would start with
    // other mission ids than a fresh one.
    static constexpr int32_t alap[12] = {100, 8021, 1271, 1741, 1751, 8611, 8501, 8531, 8241, 8242, 8243, 8521};
    std::memcpy(StoryKuldetes, alap, sizeof StoryKuldetes);
}
QTV_AT_START(Legacy_RegisterReset(reset_events));

} // namespace

// --- Game hooks ---------------------------------------------------------------------------------------------------

void Story_FleetArrivedSave(int fleet) {
    // Saves the arrival without running a check; Story_FleetArrivedCheck does that later.
    if (!FlottaHasznalt(fleet)) return;
    const FlottaTipus& f = Flottak[fleet];
    // Type 0 is a point in space, 1 a planet and 2 another fleet, as the st_Arrived predicates use
    // them.
    if (f.fCelTipus < 0 || f.fCelTipus > 2) return;
    ErkezettFlotta = f.fAzonosito;
    ErkezettFlottaNumber = fleet;
    FleetArrivedCelTipus = f.fCelTipus;
    // For types 1 and 2 fCelX carries the index of the target planet or fleet, not a coordinate.
    FleetArrivedCel = int(f.fCelX);
    FleetArrivedCelFlottaAzonosito = f.fCelTipus == 2 ? fleet_id(FleetArrivedCel) : 0;
    StoryEsemeny[EV_ARRIVED] = 1;
}

void Story_FleetArrivedCheck() {
    if (esemeny(EV_ARRIVED)) Story_Check(true);
}

void Story_SpaceBattleStarted() {
    // What stories set for an earlier battle is cleared before they are asked about this one, so
    // bans, bonuses and retreat rules do not carry over.
    Story_SpWarTiltas = Story_SpWarSimulateTiltas = 0;
    StoryAdat.NoAttackRecord = StoryAdat.NoComputerRetreat = StoryAdat.NoPlayerRetreat = 0;
    StoryAdat.BattleHitBonus = StoryAdat.BattleDamageBonus = 0;
    for (int e = 1; e <= 18; ++e)
        StoryUrharcViszony[e] = StoryUrharcVisszavonulhate[e] = 0;
    StoryUrharcProfesszorBarkacs = 0;
    // Has to follow the clearing above, since story108 sets some of the same switches. When it
    // takes the battle over, no start event is raised.
    if (story108(start_fleet(1), start_fleet(2))) return;
    raise_and_check(EV_SPWAR_START);
}

void Story_SpaceBattleFinished(spwsflotta* fleets, int count, int checkNow) {
    // A missing list counts as a battle without fleets; the end event is raised all the same.
    if (!fleets || count < 0) count = 0;
    battle_fleets.assign(fleets, fleets + count);
    // Taken only after the copy, because assigning to the vector can move its storage.
    SpwFlottak = battle_fleets.data();
    SpwFlottaNum = count;
    SpWarYouWasInBattle = 0;
    for (const spwsflotta& f : battle_fleets) {
        if (f.tulaj > 18) LEGACY_REPORT("owner <= 18", ModulStory);
        if (f.tulaj == EN) SpWarYouWasInBattle = 1;
    }
    // With checkNow 0 the flag stays raised for Story_SpaceBattleFinishedCheck to act on.
    StoryEsemeny[EV_SPWAR_END] = 1;
    StoryAdat.NoAttackRecord = 0;
    if (checkNow) Story_Check(true);
}

void Story_SpaceBattleFinishedCheck() {
    if (!esemeny(EV_SPWAR_END)) return;
    StoryAdat.NoAttackRecord = 0;
    Story_Check(true);
}

void Story_GroundBattleSimulateCheck(int, int planet) {
    // Planets 8080, 8140 and 8241 are barred from simulation while stories 808, 814 and 824 run,
    // the last only as long as variable 8244 is 0. The result is written either way, so an earlier
    // ban does not linger.
    const bool tiltva = (st_Story(808, 0) && planet == planet_of(8080)) ||
                        (st_Story(814, 0) && planet == planet_of(8140)) ||
                        (st_Story(824, 0) && planet == planet_of(8241) && st_vGet(8244) == 0);
    Story_GrWarSimulateTiltas = tiltva ? 1 : 0;
}

void Story_GroundBattleStarted(int fleet, int planet) {
    // A quiet start leaves the data of the previous ground battle as it is and raises nothing.
    if (StoryAdat.GroundStartQuiet) return;
    store_attacker(fleet);
    // The owner before the fighting, kept for Story_GroundBattleFinishedCheck in case the planet
    // is left without buildings.
    StoryAdat.GroundBattleOldOwner = LetezoBolygo(planet) ? Bolygok[planet].pTulaj : 0;
    StoryAdat.StoryBattlePlanet = 0;
    GrWarBolygo = planet;
    Story_GrWarTiltas = Story_GrWarSimulateTiltas = 0;
    raise_and_check(EV_GRWAR_START);
}

void Story_GroundBattleFinishedSave(int fleet, int planet, bool attackerWon) {
    store_attacker(fleet);
    GrWarBolygo = planet;
    // The owner at the moment of saving. The finished check compares it with the later owner to
    // see whether the planet changed hands, so this has to be called before the handover.
    GrWarBolygoRegiTulaj = LetezoBolygo(planet) ? Bolygok[planet].pTulaj : 0;
    GrWarAttackerWin = attackerWon;
    GrWarDefenderWin = !attackerWon;
    StoryEsemeny[EV_GRWAR_END] = 1;
    StoryAdat.NoAttackRecord = 0;
}

void Story_GroundBattleFinishedCheck() {
    if (!esemeny(EV_GRWAR_END)) return;
    const bool letezo = LetezoBolygo(GrWarBolygo);
    // A planet without buildings counts as an attacker's win whatever was saved, and its old owner
    // is taken from the start of the battle.
    if (letezo && HanyEpulet[GrWarBolygo] == 0) {
        GrWarAttackerWin = 1;
        GrWarDefenderWin = 0;
        GrWarBolygoRegiTulaj = StoryAdat.GroundBattleOldOwner;
    } else if (GrWarAttackerWin && letezo && Bolygok[GrWarBolygo].pTulaj == GrWarBolygoRegiTulaj) {
        // The attacker won but the planet still belongs to its old owner, so no capture took
        // place: the event is dropped without a check.
        StoryEsemeny[EV_GRWAR_END] = 0;
        return;
    }
    Story_Check(true);
}

// A network game's messages are each player's own: a check run where one player answers, reads or sees one would
// run on that peer alone (and start the stories queued for every peer early there). An answer and a lapse go out
// as story records, raised alike on every peer at their replay; reading and showing reach no story.

void Story_MessageSelected(int kind, int answer) {
    // In a network game nothing is raised here, not even for the sender; MULTIGET_Story raises the
    // answer from the record.
    if (MultiPlayerMode) {
        // The values are sent as 4-byte fields, hence the int32_t copies; MULTIGET_Story reads
        // them back with the same sizes and in the same order.
        int32_t k = kind, a = answer;
        Multi_Send(MULTI_STORY_ANSWER, EN, 4, &k, 4, &a, 0);
        return;
    }
    MessageSelectedBlokk = kind;
    MessageSelectedReszlet = answer;
    Story_MessageEmpire = EN;
    raise_and_check(EV_ANSWER);
}

// A lapse takes the same way as an answer, but carries the message kind alone.
void Story_MessageElevules(int kind) {
    if (MultiPlayerMode) {
        int32_t k = kind;
        Multi_Send(MULTI_STORY_EXPIRED, EN, 4, &k, 0);
        return;
    }
    MessageSelectedBlokk = kind;
    Story_MessageEmpire = EN;
    raise_and_check(EV_EXPIRED);
}

void Story_LetiltasCheck(int kind, int part) {
    if (MultiPlayerMode) return;
    MessageSelectedBlokk = kind;
    MessageSelectedReszlet = part;
    Story_MessageEmpire = EN;
    raise_and_check(EV_PART);
}

void Story_MessageMegnezes(int kind) {
    // A kind already in OlvasasVodor raises no second reading event.
    if (MultiPlayerMode || OlvasasVodor.isElem(kind)) return;
    MessageSelectedBlokk = kind;
    Story_MessageEmpire = EN;
    StoryEsemeny[EV_READ] = 1;
    // Entered before the check, so a story that brings up the same message during it does not set
    // off another reading event.
    OlvasasVodor.Add(kind, 0);
    Story_Check(true);
}

// During a replayed answer or lapse this is true only on the machine of the player who sent it, so
// a story can limit a personal effect to him while its other steps run on every peer.
bool st_OwnMessage() { return Story_MessageEmpire == EN; }

void Story_ArrivedToRadarRangeFleet(int fleet) {
    ArrivedToRadarFleet = fleet;
    raise_and_check(EV_RADAR_FLEET);
}

void Story_ArrivedToRadarRangeBolygo(int planet) {
    ArrivedToRadarBolygo = planet;
    raise_and_check(EV_RADAR_PLANET);
}

void Story_PlayerSpecial(int type, int d1, int d2) {
    // A player's action on his own screen: in a network game no peer but his would see it.
    if (MultiPlayerMode) return;
    Story_Special(type, d1, d2);
}

// All seven data values are overwritten, so none is left from an earlier special. st_Special
// compares the type and the first three; a block reads the others directly.
void Story_Special(int type, int d1, int d2, int d3, int d4, int d5, int d6, int d7) {
    SpecialType = type;
    SpecialData1 = d1;
    SpecialData2 = d2;
    SpecialData3 = d3;
    SpecialData4 = d4;
    SpecialData5 = d5;
    SpecialData6 = d6;
    SpecialData7 = d7;
    raise_and_check(EV_SPECIAL);
}

void Story_Diplomacy_Special(int which, int empire) {
    StoryDiplomaciaMelyik = which;
    StoryDiplomaciaBirodalom = empire;
    // Cleared before the check, so a reply to an earlier special cannot pass for the reply to this
    // one.
    StoryDiplomaciaValasz = 0;
    raise_and_check(EV_DIPLOMACY);
}

// The details of the spy event lie in StoryKemParameterek, which has to be filled before this
// call.
void Story_KemEsemeny() {
    if (MultiPlayerMode) return;
    KemkedesTipus = 3;
    raise_and_check(EV_SPY);
}

// Type 1 marks a caught spy and type 2, used by the next function, a successful one; st_KemElkap
// and st_KemSiker tell them apart by it.
bool StoryEredmenyKemElkapasa(int owner, int spy, int mission, int targetRace, int target, int target2) {
    return spy_result(1, owner, spy, mission, targetRace, target, target2);
}

bool StoryEredmenyKemSikeres(int owner, int spy, int mission, int targetRace, int target, int target2) {
    return spy_result(2, owner, spy, mission, targetRace, target, target2);
}

// Without a step of its own, the current speed factor is the step for every counter.
void FRISSIT_Story() { FRISSIT_Story(IdoSpeedSzorzo); }

void FRISSIT_Story(int32_t lepes) {
    // A counter running before the tick counts the time the date advanced by in it: a message posted by a check
    // (here or earlier in the tick) slows the game at once, and such a counter reading the slowed factor lost the
    // rest of the tick. The count is read at every step: a counter started by a check of this tick counts down in
    // it too, by the factor as it then stands, since the date step it came after is none of its time.
    for (int k = 1; k <= sHanySzamlalo && k <= ST_MAX_SZAMLALO; ++k) {
        sSzamlaloTipus& c = sSzamlalok[k];
        // A negative time marks a counter that is not running.
        if (c.ido < 0) continue;
        // With a step of 4, a counter at 10 goes to 6, 2 and -2, and ends at the third tick; the
        // overshoot is not carried over.
        c.ido -= story_counter_started_now(k) ? IdoSpeedSzorzo : lepes;
        if (c.ido > 0) continue;
        SzamlaloMelyikVegzett = c.id;
        // Stopped before the check, so that the check can start this same counter again without
        // having its new time overwritten.
        c.ido = -1;
        raise_and_check(EV_COUNTER);
    }
    // Takes an earthquake back once AktIdo is more than 10000 past its recorded time.
    if (Colony_foldrenges && Colony_elozo_foldrenges && Colony_foldrenges_ido + 10000 < AktIdo)
        Colony_foldrenges = Colony_elozo_foldrenges = 0;
    // With the last day event at 100, a time of 150 raises nothing and 151 raises the next. The
    // new mark is the current time, so after a long jump a single event is raised, not one for
    // each 50 passed.
    if (Ido < last_day || Ido > last_day + 50) {
        last_day = Ido;
        raise_and_check(EV_DAY);
    }
}

void MULTIGET_Story() {
    constexpr const char* who = "MULTIGET_Story";
    // Works through the waiting records of types 101 to 109 until the type comes back negative. A
    // record that Multi_GetExact does not accept is passed over and the loop goes on with the
    // next.
    for (int type = Multi_GetNextTipus(101, 109); type >= 0; type = Multi_GetNextTipus(101, 109)) {
        int sender = 0;
        int32_t value = 0;
        if (type == MULTI_STORY_START) {
            if (!Multi_GetExact(who, type, sender, {{&value, 4}})) continue;
            // Only the multiplayer game modes may be started by a peer: any other story (the developer ones take
            // money, rewrite designs or kill every player) would act on every machine at a peer's word.
            if (value < ST_MULTI_ELSO || value > ST_MULTI_UTOLSO) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s: story %d may not be started from the network", who,
                            int(value));
                continue;
            }
            StartStory(value, false);
        } else if (type == MULTI_STORY_SPECIAL) {
            if (!Multi_GetExact(who, type, sender, {{&value, 4}})) continue;
            // A peer's special always arrives as type 15, with the sender as the first value, so a
            // peer cannot choose another type.
            Story_Special(15, sender, value);
        } else if (type == MULTI_STORY_ANSWER) {
            int32_t answer = 0;
            if (!Multi_GetExact(who, type, sender, {{&value, 4}, {&answer, 4}})) continue;
            MessageSelectedBlokk = value;
            MessageSelectedReszlet = answer;
            // Set before the check so that st_OwnMessage can tell whose answer is being replayed,
            // and put back to EN afterwards because later checks have to see the local player
            // again.
            Story_MessageEmpire = sender;
            raise_and_check(EV_ANSWER);
            Story_MessageEmpire = EN;
        } else if (type == MULTI_STORY_EXPIRED) {
            if (!Multi_GetExact(who, type, sender, {{&value, 4}})) continue;
            MessageSelectedBlokk = value;
            Story_MessageEmpire = sender;
            raise_and_check(EV_EXPIRED);
            Story_MessageEmpire = EN;
        } else {
            Multi_Skip(who, type, "story records");
        }
    }
}

// Gives the planet the new surface and map, then takes each building down and puts it back only
// where its old place still suits.
void Story_VulkanKitores(int planet) {
    if (!LetezoBolygo(planet)) return;
    BolygoTipus& b = Bolygok[planet];
    // Changed before the buildings are handled, so the search for places judges the new ground.
    b.pFelszin = 4;
    b.pMap = 63;
    if (b.pTulaj != 0 && Epuletek[planet]) {
        bool elsoKozpont = true;
        for (int s = 1; s <= HanyEpuletLefoglalva[planet]; ++s) {
            if (!Epuletek[planet] || Epuletek[planet][s].eTipus == 0) continue;
            // Copied before the deletion, since the slot cannot be relied on afterwards.
            const EpuletTipus regi = Epuletek[planet][s];
            const int x = int(std::lround(regi.ex)), y = int(std::lround(regi.ey));
            EpuletDelete(planet, s);
            // The first building of type 1 is not put back in place; a fresh one is placed by
            // search after the loop. Further ones are treated like any other building.
            if (regi.eTipus == 1 && elsoKozpont) {
                elsoKozpont = false;
                continue;
            }
            int nx = x, ny = y;
            // The suggested place has to be exactly the old one. If the search moves to another
            // spot, the building is lost.
            if (!LocateSuitableLocation(planet, regi.eTipus, &nx, &ny) || nx != x || ny != y) continue;
            const int uj = EpuletNew(planet, regi.eTipus, true, float(x), float(y), 0);
            if (uj <= 0 || !Epuletek[planet]) continue;
            EpuletTipus& e = Epuletek[planet][uj];
            const float ex = e.ex, ey = e.ey, ez = e.ez;
            // The whole old record is copied back so the building keeps its former state, but the
            // position comes from the new one.
            e = regi;
            e.ex = ex;
            e.ey = ey;
            e.ez = ez;
        }
        EpuletNewSearchLocation(planet, 1, true, 0, -1, -1);
    }
    // The colony screen is entered again to show the new map.
    if (AktKep == 3 && AktPlanet == planet) {
        AktKepKell = 3;
        AktPlanetKell = planet;
    }
}

// Lets a tank of EN act on its own by chance. A standing tank may turn on the nearest enemy or on
// a building, and any that gets past those two draws may drop its target.
void StoryMadTankFrissit(WF_Tank* unit) {
    // The planet must lie within 1 to 200, because Warfare is indexed by planet - 1.
    if (!unit || unit->GetSide() != EN || unit->planet < 1 || unit->planet > 200) return;
    const WF& field = Warfare[unit->planet - 1];
    // A chance of 3 in 100 per call, drawn only while the tank stands still. Without an enemy the
    // call still ends here.
    if (!unit->GetMoving() && rndlog(5, 0, 99, __FILE__, __LINE__) < 3) {
        const int enemy = unit->GetNearestEnemy(field);
        if (enemy != WF_NONE) unit->SetTarget(enemy);
        return;
    }
    // Drawn only after the first draw failed: 1 in 100 to pick a building.
    if (!unit->GetMoving() && rndlog(5, 0, 99, __FILE__, __LINE__) == 0) {
        float ux = 0, uy = 0;
        unit->GetPos(&ux, &uy);
        int valasztott = 0, legjobb = 0;
        RndClass rnd(5);
        const int p = unit->planet;
        for (int s = 1; Epuletek[p] && s <= HanyEpuletLefoglalva[p]; ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            if (e.eTipus == 0 || e.eEpIdo != 0) continue;
            const int d = st_tav(int(ux), int(uy), int(e.ex), int(e.ey));
            // The nearest building is taken, except that one closer than 7 may replace the choice
            // by a draw even when it is farther away, so the target varies among close ones.
            if (valasztott == 0 || d < legjobb || (d < 7 && rnd.Next(1))) {
                valasztott = s;
                legjobb = d;
            }
        }
        // A negative target names a building slot: slot 12 is passed as -12, while a positive
        // number names an enemy unit.
        if (valasztott) unit->SetTarget(-valasztott);
        return;
    }
    // Moving tanks reach this too, so with 5 in 100 a chase can break off.
    if (rndlog(5, 0, 99, __FILE__, __LINE__) < 5) unit->NoTarget();
}

// --- Event predicates ----------------------------------------------------------------------------------------------

bool st_ArrivedB(int fleet, int planet) {
    // The arrival holds a planet index, so the story planet id is translated before the
    // comparison; 0 for fleet or planet leaves that part open.
    return esemeny(EV_ARRIVED) && FleetArrivedCelTipus == 1 && any_or(fleet, ErkezettFlotta) &&
           (planet == 0 || planet_of(planet) == FleetArrivedCel);
}
bool st_ArrivedF(int fleet, int target) {
    // The target is compared by the story id saved at the arrival, so the answer holds even if the
    // target fleet is gone by now.
    return esemeny(EV_ARRIVED) && FleetArrivedCelTipus == 2 && any_or(fleet, ErkezettFlotta) &&
           any_or(target, FleetArrivedCelFlottaAzonosito);
}
bool st_ArrivedS(int fleet) {
    return esemeny(EV_ARRIVED) && FleetArrivedCelTipus == 0 && any_or(fleet, ErkezettFlotta);
}
bool st_SpWarStart(int fleet) {
    // Only the first two entries of the battle list are looked at; a fleet added later by
    // st_AddFleetToSpWar is not found here.
    return esemeny(EV_SPWAR_START) &&
           (fleet == 0 || fleet_id(start_fleet(1)) == fleet || fleet_id(start_fleet(2)) == fleet);
}
bool st_SpWarStartID(int index) {
    return esemeny(EV_SPWAR_START) && (index == 0 || start_fleet(1) == index || start_fleet(2) == index);
}
bool st_SpWarStartTulaj(int empire) {
    // Unlike the two tests above, 0 is no wildcard here: it is compared with the owner like any
    // other number.
    return esemeny(EV_SPWAR_START) &&
           (fleet_owner(start_fleet(1)) == empire || fleet_owner(start_fleet(2)) == empire);
}
bool st_GrWarStart(int fleet, int planet) {
    return esemeny(EV_GRWAR_START) && any_or(fleet, GrWarFlottaAzon) &&
           (planet == 0 || planet_of(planet) == GrWarBolygo);
}
// The result is the fleet's position in the battle, counted from 1, and st_SpWarWin and
// st_SpWarLose use it to find the record. Fleet 0 asks only whether a battle has ended and gives
// 1.
int st_SpWarPart(int fleet) {
    if (!esemeny(EV_SPWAR_END)) return 0;
    if (fleet == 0) return 1;
    for (int n = 1; n <= SpwFlottaNum; ++n)
        if (battle_fleet(n)->flottaErtek == fleet) return n;
    return 0;
}
int st_SpWarPartID(int index) {
    return first_three(index, [](const spwsflotta& f) { return f.flotta; });
}
int st_SpWarPartTulaj(int empire) {
    return first_three(empire, [](const spwsflotta& f) { return f.tulaj; });
}
// With fleet 0 this tests the first fleet of the battle, as st_SpWarPart(0) answers 1.
bool st_SpWarWin(int fleet) {
    const spwsflotta* f = battle_fleet(st_SpWarPart(fleet));
    return f && f->tulaj == SpWarKiNyert;
}
// Not the opposite of st_SpWarWin: for a fleet that was not in the battle, both are false.
bool st_SpWarLose(int fleet) {
    const spwsflotta* f = battle_fleet(st_SpWarPart(fleet));
    return f && f->tulaj != SpWarKiNyert;
}
bool st_GrWarPart(int fleet, int planet) {
    return esemeny(EV_GRWAR_END) && any_or(fleet, GrWarFlottaAzon) &&
           (planet == 0 || planet_of(planet) == GrWarBolygo);
}
bool st_Counter(int counter) {
    return esemeny(EV_COUNTER) && any_or(counter, SzamlaloMelyikVegzett);
}
// Kind and answer must both be equal, so an answer of 0 can be asked for; 0 is no wildcard here.
bool st_Message(int kind, int answer) {
    return esemeny(EV_ANSWER) && kind == MessageSelectedBlokk && answer == MessageSelectedReszlet;
}
bool st_Elevul(int kind) {
    return esemeny(EV_EXPIRED) && any_or(kind, MessageSelectedBlokk);
}
bool st_Letilt(int kind, int part) {
    return esemeny(EV_PART) && kind == MessageSelectedBlokk && any_or(part, MessageSelectedReszlet);
}
bool st_oldLetilt(int, int) {
    return false;
}
bool st_Olvas(int kind) {
    return esemeny(EV_READ) && kind == MessageSelectedBlokk;
}
// The event holds a fleet index, so the story fleet id is looked up first.
bool st_RangeF(int fleet) {
    return esemeny(EV_RADAR_FLEET) && (fleet == 0 || st_fSearch(fleet, 0) == ArrivedToRadarFleet);
}
bool st_RangeB(int planet) {
    return esemeny(EV_RADAR_PLANET) && (planet == 0 || planet_of(planet) == ArrivedToRadarBolygo);
}
// Signal type 1 is the one WIN queues when a story ends; st_Signal also reaches the other types.
bool st_StoryFinish(int story) {
    return esemeny(EV_SIGNAL) && any_or(story, StorySignalMelyik) && StorySignalTipus == 1;
}
bool st_Signal(int story, int type) {
    return esemeny(EV_SIGNAL) && any_or(story, StorySignalMelyik) && any_or(type, StorySignalTipus);
}
bool st_Diplomacia(int which, int empire) {
    return esemeny(EV_DIPLOMACY) && which == StoryDiplomaciaMelyik && any_or(empire, StoryDiplomaciaBirodalom);
}
// The type has to match exactly, while 0 in any of the three values leaves that value open.
bool st_Special(int type, int d1, int d2, int d3) {
    return esemeny(EV_SPECIAL) && type == SpecialType && any_or(d1, SpecialData1) && any_or(d2, SpecialData2) &&
           any_or(d3, SpecialData3);
}
bool st_KemElkap(int mission) {
    return esemeny(EV_SPY) && KemkedesTipus == 1 && any_or(mission, KemkedesAzonosito);
}
bool st_KemSiker(int mission) {
    return esemeny(EV_SPY) && KemkedesTipus == 2 && any_or(mission, KemkedesAzonosito);
}
bool st_KemEsemeny() {
    return esemeny(EV_SPY) && KemkedesTipus == 3;
}
bool st_KemMeghalt(int spy) {
    return st_KemEsemeny() && StoryKemParameterek[0] == 1 && StoryKemParameterek[2] == 1 &&
           any_or(spy, StoryKemParameterek[1]);
}
bool st_KemTalalmany() {
    return st_KemEsemeny() && StoryKemParameterek[0] == 1 && StoryKemParameterek[3] != 0 &&
           StoryKemParameterek[5] == 8;
}
// Differs from st_KemTalalmany only in the sixth parameter, 4 here and 8 there.
bool st_KemTalalmanyLista() {
    return st_KemEsemeny() && StoryKemParameterek[0] == 1 && StoryKemParameterek[3] != 0 &&
           StoryKemParameterek[5] == 4;
}
bool st_Daily() {
    return esemeny(EV_DAY);
}

// --- Script helpers --------------------------------------------------------------------------------------------------

void st_SendSignal(int story, int type) {
    // The signal is queued, not raised here, so the sending block finishes first. Type 1 reads as
    // the end of the story, because WIN queues the same.
    VegzesVodor.Add(story, type);
}

// Levels 1, 2 and 3 choose a, b and c; any other level gives d.
int st_Diff(int a, int b, int c, int d) {
    return Nehezseg == 1 ? a : Nehezseg == 2 ? b : Nehezseg == 3 ? c : d;
}

void st_AddMoney(int amount, int empire) {
    // 0 and negative numbers stand for EN, so -1 works here as in the research functions.
    if (empire < 1) empire = EN;
    MoneyHozzaadLog(empire, -1, amount, __FILE__, __LINE__);
}

namespace {
int talalmany_allapot(int invention, int empire) {
    if (empire == -1) empire = EN;
    // Out-of-range numbers get state 0, which both st_TalalmanyAdhato and st_TalalmanyNincsMeg
    // answer with false.
    if (invention < 1 || invention > 192 || empire < 0 || empire > 18) return 0;
    return Talalmanyok[invention].rProjectAllapot[empire];
}
} // namespace

bool st_TalalmanyAdhato(int invention, int empire) {
    const int a = talalmany_allapot(invention, empire);
    if (a < 1 || a > 3) return false;
    for (int k = 1; k <= 3; ++k) {
        // 0 means no prerequisite. A number outside 1 to 192 has state 0 and therefore blocks the
        // invention, until st_SetTalalmanyAllapot clears a negative one to 0.
        const int need = Talalmanyok[invention].rNeeded[k];
        if (need != 0 && talalmany_allapot(need, empire) != 5) return false;
    }
    return true;
}

// True for states 1 to 4, so also while the invention is being researched. State 0 gives false, so
// a false answer does not prove that the empire has it.
bool st_TalalmanyNincsMeg(int invention, int empire) {
    const int a = talalmany_allapot(invention, empire);
    return a >= 1 && a <= 4;
}

int st_BolygoErtek(int planet) {
    return LetezoBolygo(planet) ? Bolygok[planet].pLakossag : 0;
}

int GetENRadar() {
    return GetENRadarKifejlesztve();
}

int st_bTav(int planet1, int planet2) {
    // A missing planet gives 0, the same as two planets on one spot, so a test for nearness should
    // make sure that both exist.
    if (!LetezoBolygo(planet1) || !LetezoBolygo(planet2)) return 0;
    return int(dist(Bolygok[planet1].px, Bolygok[planet1].py, Bolygok[planet2].px, Bolygok[planet2].py));
}

int st_tav(int x1, int y1, int x2, int y2) {
    // Computed in 64 bits: a difference of 50000 squares to 2500000000, beyond a 32-bit int. The
    // root is cut to a whole number, so points one step apart on both axes are 1 apart.
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    return int(std::sqrt(double(dx * dx + dy * dy)));
}

float dist(float x1, float y1, float x2, float y2) {
    return std::sqrt(distsq(x1, y1, x2, y2));
}

float distsq(float x1, float y1, float x2, float y2) {
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

// Goes d from the first point towards the second, without stopping there: from (0, 0) towards (10,
// 0), d = 4 gives (4, 0) and d = 15 gives (15, 0). Either result pointer may be null.
void make_point_in_dist(float* x, float* y, float x1, float y1, float x2, float y2, float d) {
    const float t = dist(x1, y1, x2, y2);
    // Two equal points give no direction: the point stays where it starts.
    const float k = t > 0 ? d / t : 0;
    if (x) *x = x1 + (x2 - x1) * k;
    if (y) *y = y1 + (y2 - y1) * k;
}

void st_lExport() {}
