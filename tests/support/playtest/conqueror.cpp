// The conqueror of the headless playtest: a player who plays a campaign to win it, with the orders a human gives on
// the screens; see playtest.h.
#include "tests/support/playtest/playtest.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/computer/mi.h"
#include "sources_base/design/design.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_multi.h"
#include "sources_base/messages/messages.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/options.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace testsupport {

namespace {

float fleet_to_planet(int f, int p) {
    return playtest_distance2(Flottak[f].fx, Flottak[f].fy, Bolygok[p].px, Bolygok[p].py);
}

// The tanks standing on a planet (design -> count) and carried by a fleet.
int ground_units(int place) {
    int n = 0;
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& t = Tankok[k];
        if (t.kTerv == SZABAD_TERV || t.kTulaj != place) continue;
        const int owner = place > 0 ? Flottak[place].fTulaj : Bolygok[-place].pTulaj;
        if (t.kTerv >= 1 && t.kTerv <= OsszHanyTerv[owner] && Tervek[owner][t.kTerv].tTipus == 2) n += t.kDarab;
    }
    return n;
}

int fighters_of(int fleet) {
    int n = 0;
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& t = Tankok[k];
        if (t.kTerv == SZABAD_TERV || t.kTulaj != fleet) continue;
        if (t.kTerv >= 1 && t.kTerv <= OsszHanyTerv[EN] && Tervek[EN][t.kTerv].tVadasz) n += t.kDarab;
    }
    return n;
}

// A message's parameter as the screen shows it.
std::string param(const MessageUzenetTipus& u, int k) { return std::string(u.Param[k], strnlen(u.Param[k], 20)); }

int empire_named(const std::string& name) {
    for (int e = 1; e <= 18; ++e)
        if (!name.empty() && name == static_cast<const char*>(Birodalom_Nev[e])) return e;
    return 0;
}

// A planet the player knows whose name the text holds (the longest such name), 0 none.
int planet_named_in(const std::string& text) {
    int best = 0;
    size_t longest = 0;
    for (int p = 1; p <= playtest_planets(); ++p) {
        if (!LetezoBolygo(p) || Bolygok[p].pFelderites[EN] < 0) continue;
        const std::string name(Bolygok[p].pNev, strnlen(Bolygok[p].pNev, sizeof Bolygok[p].pNev));
        if (name.size() > longest && text.find(name) != std::string::npos) best = p, longest = name.size();
    }
    return best;
}

// The text of the active game-information entry of the id (the information screen's line), empty when none.
std::string game_info(int id) {
    for (int i = 0; i < GameInfoMut; ++i) {
        const int index = GameInfo[i].index;
        if (index >= 0 && index < GameInfoListMut && GameInfoList[index].id == id)
            return static_cast<const char*>(GameInfo[i].szoveg);
    }
    return {};
}

// Research in this order, each as soon as the laboratories allow it, then the cheapest of the rest: the better
// factories and the production improvement, the lasers and shields that the redesigned warships carry, the bigger
// hulls and fighters, the houses and food that let colonies grow, the tanks.
constexpr int research_order[] = {
    101, 104, 114, 103, 97,  100, 18,  49,  6,   19,  7,   83,  50,  2,   22,  8,   20,  85,  51,  9,   3,   23,
    10,  21,  52,  24,  11,  4,   25,  53,  146, 162, 147, 163, 98,  102, 148, 164, 77,  78,  79,
};

// The laboratories the empire aims at, by kind (ships, tanks, buildings): the bigger hulls and weapons ask up to 16
// ship laboratories, the better factories and the production improvement six building laboratories, the better
// tanks five.
constexpr int lab_goal[4] = {0, 14, 4, 6};

// The money the conqueror never spends from: the planets' own upkeep.
constexpr int32_t reserve = 4000;

// What a design is worth in a battle for its price: a side's strikes times its hit points decide a battle, and both
// grow with the units the money buys.
double design_value(const TervTipus& t) {
    if (t.tAr <= 0) return 0;
    return double(t.tEro) * double(t.tHP) / (double(t.tAr) * double(t.tAr));
}

bool design_kind(const TervTipus& t, int kind) {
    const bool hull = kind == 1 ? t.tAlap >= 5 && t.tAlap <= 11 : t.tAlap >= 19 && t.tAlap <= 22;
    return t.tTipus == kind && hull && (t.tLathato & 1) && playtest_developed(t.tAlapTalalmany) && t.tEro > 0;
}

// The design of the kind (1 warships, 2 tanks) that is worth the most for its price, 0 none.
int best_value_design(int kind) {
    int best = 0;
    for (int d = 1; d <= OsszHanyTerv[EN]; ++d)
        if (design_kind(Tervek[EN][d], kind) && (best == 0 || design_value(Tervek[EN][d]) > design_value(Tervek[EN][best])))
            best = d;
    return best;
}

// The design screen's work on the design being edited: slot by slot, the equipment (or an empty slot) that makes the
// design worth the most for its price, as the screen shows strength, hit points and price after each choice; twice
// over, since a shield's hit points grow with what the other slots carry.
void fill_for_value() {
    TervTipus& t = DesignTervTervezett;
    const int slots = std::min(GetMaxPodok(t.tEredetiTulaj, t.tAlap), 12);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i <= slots; ++i) {
            int best = t.tPodTalalmany[i];
            uint8_t best_count = t.tPodDarab[i];
            TervUjraSzamol(EN, -1, false, true);
            double best_value = design_value(t);
            for (int j = 0; j <= 192; ++j) {
                if (j && (!playtest_developed(j) || !TalalmanyRarakhato(t.tAlap, j, i, 5, EN, t.tEredetiTulaj))) continue;
                t.tPodTalalmany[i] = uint8_t(j);
                t.tPodDarab[i] = uint8_t(j ? std::min(GetMaxRarakhato(t.tEredetiTulaj, t.tAlap, i),
                                                      int(Talalmanyok[j].rMaxDarab))
                                           : 0);
                TervUjraSzamol(EN, -1, false, true);
                if (design_value(t) > best_value * 1.0001) best_value = design_value(t), best = j, best_count = t.tPodDarab[i];
            }
            t.tPodTalalmany[i] = uint8_t(best);
            t.tPodDarab[i] = best_count;
        }
    TervUjraSzamol(EN, -1, false, true);
}

} // namespace

// --- Messages --------------------------------------------------------------------------------------------------

// The answers a player who wants to win gives, by message kind, in order of preference; a dialogue not listed gets
// its first offered answer.
std::vector<int> playtest_conqueror_t::preferred_answers(int kind) const {
    switch (kind) {
    case 9200: return {2};        // the last enemy's surrender: accept
    case 8562: return {3, 2, 4};  // the expedition: the small one is enough
    case 8563: return {6, 5, 7};  // twenty fighters land: enough that some come back
    case 8564: return {2};        // no fighters aboard: leave, come back with them
    case 8567: return fighters_of(expedition_fleet_) > 0 ? std::vector<int>{2} : std::vector<int>{3};
    case 8613: return {2};        // side with empire 1
    case 8611: return {2, 4};     // sell the papers
    case 6300: return {2, 3};     // 808: take the offer
    case 6601: return {2};        // 852
    case 5540: case 5541: return {4}; // 550's contract
    case 8641: return {4};        // 864's demand: refuse
    default: return {};
    }
}

// Opens the message in the slot as the messages screen opens it and walks a dialogue through its blocks, at each
// picking the first offered answer of the preferences (else the first offered one), as a click on it.
void playtest_conqueror_t::answer(int slot) {
    AktUzenetPointer = slot;
    AktUzenet0to3 = 0;
    const int kind = Uzenetek[slot].Fajta;
    KiertekelUjuzenet();
    if (!GameStarted || UAktUzenet != slot) return;
    const std::vector<int> wanted = preferred_answers(kind);
    for (int step = 0; step < 8 && AktValasztasok > 0 && GameStarted; ++step) {
        int pick = -1;
        for (int w : wanted)
            for (int i = 0; i < std::min(AktValasztasok, int32_t(VALASZ_MAX)) && pick < 0; ++i)
                if (!Valasztasok[i].Tiltott && Valasztasok[i].Reszlet == w) pick = i;
        // Not offered: the block's choices that lead on ("other choices") are tried before the first one.
        for (int i = 0; i < std::min(AktValasztasok, int32_t(VALASZ_MAX)) && pick < 0; ++i)
            if (!Valasztasok[i].Tiltott && Valasztasok[i].KovetkezoBlokk != -1 && !wanted.empty()) pick = i;
        for (int i = 0; i < std::min(AktValasztasok, int32_t(VALASZ_MAX)) && pick < 0; ++i)
            if (!Valasztasok[i].Tiltott) pick = i;
        if (pick < 0) break;
        const ValaszTipus chosen = Valasztasok[pick];
        answers_.push_back({kind, chosen.Reszlet});
        if (UAktUzenet >= 0 && UAktUzenet < UzenetekSzama && !Uzenetek[UAktUzenet].Megnezve) {
            Story_MessageSelected(UAktUzenetFajta, chosen.Reszlet);
            if (!GameStarted) return;
        }
        if (chosen.KovetkezoBlokk == -1) break;
        KiertekelBlokk(KeresBlokk(chosen.KovetkezoBlokk));
    }
    if (slot < UzenetekSzama && Uzenetek[slot].Fajta == kind) Uzenetek[slot].Megnezve = 1;
}

void playtest_conqueror_t::read_messages() {
    // Each answer may queue or withdraw messages: the queue is looked at again from its start.
    for (int guard = 0; guard < 200 && GameStarted; ++guard) {
        int slot = -1;
        for (int i = 0; i < std::min(int(UzenetekSzama), int(UZENET_MAX)) && slot < 0; ++i)
            if (!Uzenetek[i].Elolvasva) slot = i;
        if (slot < 0) return;
        const MessageUzenetTipus u = Uzenetek[slot];
        note_message(u);
        if (playtest_dialogue(u.Fajta)) {
            answer(slot);
        } else {
            Uzenetek[slot].Elolvasva = 1;
            Uzenetek[slot].Megnezve = 1;
            Story_MessageMegnezes(u.Fajta);
        }
    }
}

// What a message tells a player who reads it: the storyline's turns that change whom to fight.
void playtest_conqueror_t::note_message(const MessageUzenetTipus& u) {
    switch (u.Fajta) {
    case 8573: courted_ = empire_named(param(u, 2)); break;     // 857: the alliance for sale
    case 8580: final_campaign_ = true; final_target_name_ = param(u, 1); break; // 858
    case 8630: final_campaign_ = true; siege_ = false; break;    // 863: the war against empire 5; 862 is over
    case 8620: siege_ = true; siege_planet_name_ = param(u, 1); break; // 862: empire 5's siege
    case 8621: siege_lifted_ = true; break;                      // 862: the relief arrived
    case 8340: hold_ = true; break;                              // 834: a fleet at the outpost
    case 8341: case 8342: hold_ = false; break;
    case 8320: chapter_enemy_ = 13; break;                       // 832: empire 13
    case 8403: chapter_enemy_ = 17; break;                       // 840: the rebels' worlds are taken back
    case 8350: case 7240: chapter_enemy_ = empire_named(param(u, 2)); break; // 835: the second enemy
    default: break;
    }
}

int treaty(int e) { return Viszony[EN][e].vSzovetsegiAllapot; }

// --- Whom to fight ---------------------------------------------------------------------------------------------

// The empires the storyline needs alive are spared until its last chapter: empire 5 in the first two campaign types
// (its fall ends the storyline's war), empire 1 in the second (the player's side), and in the first type one more
// rival until chapter 857 has named the empire it courts.
bool playtest_conqueror_t::enemy(int e) const {
    if (e == 10) return true; // the raiders: chapter 816's outpost is theirs
    if (e > 10 && e <= 18) return BirodalomEl[e] != 0; // the chapters' own empires (13, 16, 17)
    if (e < 1 || e > 8 || e == EN || !BirodalomEl[e]) return false;
    if (courting(e)) return false;
    // The last chapter's war is fought on empire 5 alone: an ally or a neutral empire turned on then only draws the
    // fleet away from it.
    if (final_campaign_) return e == 5;
    // A storyline that has not come to its end by its seventh year would not bring it within ten: every rival but an
    // ally then.
    if (year() >= 7) return treaty(e) != 5;
    if (CampaignType == 2 && e == 1) return false;
    if (CampaignType == 1 || CampaignType == 2) {
        if (e == 5) return final_campaign_;
        if (CampaignType == 1 && courted_ == 0 && !final_campaign_) {
            int others = 0;
            for (int o = 1; o <= 8; ++o) others += o != EN && o != 5 && BirodalomEl[o];
            if (others <= 1) return false;
        }
    }
    return true;
}

// Chapter 857's empire is won over rather than conquered while no war stands between them: an alliance ends the
// chapter as its conquest does, and the conqueror's fleet cannot take a strong rival's every planet in time.
bool playtest_conqueror_t::courting(int e) const {
    return CampaignType == 1 && e == courted_ && !final_campaign_ && e >= 1 && e <= 8 && BirodalomEl[e] &&
           treaty(e) >= 2;
}

// --- Diplomacy -------------------------------------------------------------------------------------------------

// The one empire the conqueror makes war on: of the enemies whose planets it knows, the one with the weakest fleets
// (their exact summed strength, which no screen shows), kept until it falls or is no longer an enemy.
void playtest_conqueror_t::choose_target() {
    // Empire 5's siege (chapter 862) is the herald of its war: no new war is begun while it comes.
    if (CampaignType == 2 && siege_ && !final_campaign_) {
        target_ = 0;
        return;
    }
    if (target_ && enemy(target_) && BirodalomEl[target_]) return;
    target_ = 0;
    double weakest = 1e30;
    for (int e = 1; e <= 18; ++e) {
        if (!enemy(e) || (e <= 8 && treaty(e) == 5)) continue;
        bool known = false;
        for (int p = 1; p <= playtest_planets() && !known; ++p)
            known = Bolygok[p].pTulaj == e && Bolygok[p].pFelderites[EN] > 0;
        // The raiders are fought where they stand in the way, never chosen.
        if (!known || e == 9 || e == 10) continue;
        const double s = BirodalomUrEro[e];
        if (s < weakest) weakest = s, target_ = e;
    }
}

// What the empire's regard of the player must exceed for the treaty after the one in force (a pact from peace, an
// alliance from a pact), with a margin for a day's change.
int regard_wanted(int state) { return state == 4 ? 7300 : 6300; }

// The money a gift must be worth to lift the regard by the points: it raises the balance of favours by a tenth of
// its worth, which lifts the regard by 0.15 of that.
int64_t gift_for(int points) { return int64_t(points) * 67; }

// The gifts of money the diplomacy screen offers.
constexpr int32_t gift_amounts[] = {10000, 20000, 50000, 100000, 200000, 400000};

// One step of courting an empire towards the alliance, read from the empire's exact regard, war memory and friendly
// talk (the diplomacy screen shows only the treaty): the pact or the alliance proposed once the empire's regard would
// carry it (a pact from peace, an alliance after the pact's first year), else friendly talk while the last talk has
// worn off, else (with gifts) a gift of money that lifts its regard to what the next treaty needs. False when nothing
// was sent.
bool playtest_conqueror_t::court_step(int s, int reason, bool gifts) {
    const ViszonyTipus& p = Viszony[s][EN];
    const int state = treaty(s);
    const int wanted = regard_wanted(state);
    int kind = -1, what = -1, value = -1;
    if (state == 2) {
        // A ceasefire turns into peace on the empire's own standing and strength: gifts do not reach it.
        if (p.vBaratiBeszelgetes <= 1000) kind = DIP_BESZELGETES, what = 0;
        else kind = DIP_SZERZODES, what = 1;
    } else if (state == 3 && p.vViszony >= wanted) {
        kind = DIP_SZERZODES, what = 3;
    } else if (state == 4 && p.vViszony >= wanted && p.vRegiHaboruk > 5720) {
        kind = DIP_SZERZODES, what = 5;
    } else if (p.vBaratiBeszelgetes <= 1000) {
        kind = DIP_BESZELGETES, what = 0;
    } else if (gifts && p.vViszony < wanted) {
        const int64_t need = gift_for(wanted - p.vViszony);
        const int32_t spare = money() - reserve;
        int32_t gift = 0;
        for (const int32_t a : gift_amounts)
            if (a <= spare && gift < need) gift = a;
        if (gift == 0) return false;
        kind = DIP_AJANDEK, what = DIP_PENZ, value = gift;
    }
    if (kind < 0) return false;
    ElkuldUzenet(EN, s, kind == DIP_SZERZODES, kind, what, value, -1, -1, -1, reason);
    return true;
}

// Money is put aside while the courted empire still wants gifts: the information screen's lower limit keeps the
// production lines from spending it.
void playtest_conqueror_t::savings() {
    double limit = 0;
    if (courting(courted_) && (treaty(courted_) == 3 || treaty(courted_) == 4)) {
        const int gap = regard_wanted(treaty(courted_)) - Viszony[courted_][EN].vViszony;
        // What the gift needs, in steps of 10,000 and at most 100,000: the production lines are not starved long.
        if (gap > 0) limit = std::min(100000.0, std::ceil(double(gift_for(gap)) / 10000.0) * 10000);
    }
    if (limit == MoneyHatar[EN][0]) return;
    double l = limit;
    Multi_Send(MULTI_INFO_LIMIT, EN, 8, &l, 0);
}

// The diplomacy screen's orders: every offer that waits is answered (a treaty taken from anyone but the war's
// target, a gift taken, a small demand of a stronger empire paid), and once every few days each contact gets the
// next step towards an alliance, or, for the target, the declaration of war that spares the conqueror the others'
// distrust of an undeclared attack.
void playtest_conqueror_t::diplomacy() {
    for (int i = 0; i < std::min(int(MaxPlayerek), int(DIP_KAPCSOLAT_MAX)); ++i) {
        DipPlayerTipus& c = AktPlayerek[i];
        const int s = c.Birodalom;
        if (s < 1 || s > 8 || s == EN || !BirodalomEl[s]) continue;
        if (c.ValaszVan) c.ValaszVan = 0;
        if (c.ViszontvalaszVan) c.ViszontvalaszVan = 0;
        if (c.AjanlatVan) {
            const DiplomaciaiUzenetTipus u = c.FogadottAjanlat;
            bool yes = false;
            if (u.Tipus == DIP_SZERZODES)
                yes = s != target_ && (u.Data1 == 0 || u.Data1 == 1 || u.Data1 == 3 || u.Data1 == 5 || u.Data1 == 8 ||
                                      (u.Data1 == 7 && u.Data2 == target_));
            else if (u.Tipus == DIP_AJANDEK || u.Tipus == DIP_BESZELGETES)
                yes = true;
            else if (u.Tipus == DIP_KOVETELES)
                yes = u.Data1 == DIP_PENZ && u.Data2 <= money() / 10 && BirodalomEro[s] > BirodalomEro[EN];
            c.AjanlatVan = 0;
            ElkuldValasz(EN, s, false, yes, false, u.Tipus, u.Data1, u.Data2, u.Data3, u.Data4, u.Data5,
                         MiertValaszoltAztAmitValaszolt(s, EN, 3, u.Tipus, yes));
            continue;
        }
        if (c.HivasTiltva || c.ValaszraVar) continue;
        // The courted empire is spoken to as often as the screen allows (every five days), the others monthly.
        const bool court = courting(s);
        if (Ido - c.UtolsoUzenetIdo <= (court ? 250 : 250 * 6)) continue;
        // Every empire at peace or in a pact but the war's target is befriended: a pact keeps its fleets away, and
        // the empire chapter 857 will court may already be a friend when it is named.
        if (court || (s != target_ && (treaty(s) == 3 || treaty(s) == 4))) {
            if (court_step(s, c.ViszonyValtozo, court)) {
                c.UzenetElkuldve = c.ValaszraVar = 1;
                c.UtolsoUzenetIdo = Ido;
            }
            continue;
        }
        const int state = treaty(s);
        int topic = -1;
        const bool courted_at_war = s == courted_ && CampaignType == 1 && !final_campaign_ && state <= 1;
        if (courted_at_war && Viszony[s][EN].vBaratiBeszelgetes <= 1000) {
            // Chapter 857's empire met at war: friendly talk mends its standing until it takes a ceasefire.
            ElkuldUzenet(EN, s, false, DIP_BESZELGETES, 0, -1, -1, -1, -1, c.ViszonyValtozo);
            c.UzenetElkuldve = c.ValaszraVar = 1;
            c.UtolsoUzenetIdo = Ido;
            continue;
        }
        if (courted_at_war && state == 1) {
            topic = 0;
        } else if (s == target_) {
            // A pact is broken first, then war declared.
            if (state == 4) topic = 4;
            else if (state >= 2 && state != 5) topic = 2;
        } else if (state == 1) {
            topic = 0;
        } else if (state == 2) {
            topic = 1;
        } else if (state == 3) {
            topic = 3;
        } else if (state == 4) {
            topic = 5;
        }
        if (topic < 0) continue;
        ElkuldUzenet(EN, s, true, DIP_SZERZODES, topic, -1, -1, -1, -1, c.ViszonyValtozo);
        c.UzenetElkuldve = c.ValaszraVar = 1;
        c.UtolsoUzenetIdo = Ido;
    }
}

// --- The storyline's chapters ------------------------------------------------------------------------------------

// What the chapters ask of a player, done with the screens' orders: chapter 861's spy mission (the espionage screen
// sends a ready spy on it once it is offered, and takes on the applicants who offer their service), chapter 862's
// siege fleet met by the main fleet once it outweighs it, and the empires a chapter names (832's empire 13, 835's
// second enemy, 857's courted empire, 858's and 863's empire 5) made the war's target.
void playtest_conqueror_t::chapters() {
    for (int slot = 1; slot <= std::min(int(OsszHanyKem[EN]), 12); ++slot) {
        const KemTipus& k = Kemek[EN][slot];
        if (k.sStatusz > 0 && k.sUjonnanJelentkezett) {
            int32_t answer = 1, spy = slot;
            Multi_Send(MULTI_SPY_JELENTKEZO, EN, 4, &answer, 4, &spy, 0);
        }
    }
    // Mission 19 is the story mission 8611 (the screen lists it while the story offers it).
    constexpr int mission = 19;
    if (EN >= 1 && EN <= 8 && (KemKuldetesek[mission].Engedelyezve & 1)) {
        bool out = false;
        for (int slot = 1; slot <= std::min(int(OsszHanyKem[EN]), 12); ++slot)
            out = out || (Kemek[EN][slot].sStatusz == 3 && Kemek[EN][slot].sKuldetes == mission);
        for (int slot = 1; slot <= std::min(int(OsszHanyKem[EN]), 12) && !out; ++slot) {
            const KemTipus& k = Kemek[EN][slot];
            if (k.sStatusz != 1 || k.sUjonnanJelentkezett) continue;
            int32_t f[6] = {slot, mission, 5, 0, 0, std::max(1, int(KemKuldetesek[mission].KuldetesIdo))};
            Multi_Send(MULTI_SPY_KULDETES, EN, 4, &f[0], 4, &f[1], 4, &f[2], 4, &f[3], 4, &f[4], 4, &f[5], 0);
            out = true;
        }
    }
    if (final_campaign_ && BirodalomEl[5]) target_ = 5;
    else if (courted_ && BirodalomEl[courted_] && enemy(courted_)) target_ = courted_;
    else if (chapter_enemy_ && BirodalomEl[chapter_enemy_] && chapter_enemy_ != EN) target_ = chapter_enemy_;
    // Chapter 862: the siege fleet about the besieged planet is met when the main fleet outweighs it.
    if (siege_ && !siege_lifted_ && playtest_own_fleet(main_) && !(Flottak[main_].fFlags & fCsataban)) {
        const int p = planet_named_in(siege_planet_name_);
        int siege = 0;
        for (int h = 1; h <= OsszHanyFlotta && p; ++h) {
            if (!FlottaHasznalt(h)) continue;
            const FlottaTipus& f = Flottak[h];
            if (f.fTulaj != 5 || !(f.fLathato[EN] & 1) || playtest_distance2(f.fx, f.fy, Bolygok[p].px, Bolygok[p].py) > 100 * 100)
                continue;
            if (siege == 0 || f.fOsszEro > Flottak[siege].fOsszEro) siege = h;
        }
        siege_fleet_ = siege;
        if (siege && int64_t(Flottak[main_].fOsszEro) * 2 > int64_t(Flottak[siege].fOsszEro) * 3 &&
            !(Flottak[main_].fMozgasTipus == 2 && Flottak[main_].fCelTipus == 2 && int(Flottak[main_].fCelX) == siege))
            playtest_attack_fleet(main_, siege);
    }
}

// Chapter 834's outpost (the planet its mark shows on the map) is held with the main fleet standing at it.
int playtest_conqueror_t::outpost() const {
    if (!hold_) return 0;
    for (int p = 1; p <= playtest_planets(); ++p)
        if (LetezoBolygo(p) && BolygoInfoIs(p, -8340)) return p;
    return 0;
}

// --- Economy ---------------------------------------------------------------------------------------------------

int32_t playtest_conqueror_t::money() const { return int32_t(MoneyMennyi(EN, 0)); }

int playtest_conqueror_t::year() const { return (day_ - 1) / 360; }

void playtest_conqueror_t::research() {
    // Research never waits for money: begun, it keeps the money it needs this month from the production lines. A
    // research whose laboratories were lost with their planets stands still: another one is taken up meanwhile.
    if (const int now = ResearchAktFejlesztett[EN]; now > 0) {
        if (playtest_labs_suffice(now)) return;
        int32_t n = now;
        Multi_Send(MULTI_RESEARCH_STOP, EN, 4, &n, 0);
        return;
    }
    int pick = 0;
    for (int n : research_order)
        if (playtest_researchable(n)) {
            pick = n;
            break;
        }
    for (int n = 1; n <= 192 && pick == 0; ++n)
        if (playtest_researchable(n) && (pick == 0 || Talalmanyok[n].rKutatasMoney < Talalmanyok[pick].rKutatasMoney))
            pick = n;
    if (pick != 0) playtest_start_research(pick);
}

// The problems a building mends, with the types that mend each, the best first: food, living space, hospitals, fresh
// water, recreation, the stadium, criminals, fire protection and contamination.
struct mend_t {
    int problem;
    int types[4];
};
constexpr mend_t mends[] = {
    {2, {5, 4}}, {3, {3, 2}}, {4, {6}}, {7, {9}}, {10, {13, 12, 11, 10}}, {13, {13}}, {16, {7}}, {17, {8}}, {18, {10}},
};
// A problem this many points high is worth a building.
constexpr int mend_from = 8;

// The workers the planet's buildings need, those under construction included: a building begun beyond the people
// who can work it would stand idle.
int workers_wanted(int planet) {
    int n = 0;
    for (int s = 1; s <= BuildingSlots(planet); ++s) {
        const int t = Epuletek[planet][s].eTipus;
        if (t >= 1 && t <= 55) n += EpuletekLeiro[t].Ember;
    }
    return n;
}

int under_construction(int planet) {
    int n = 0;
    for (int s = 1; s <= BuildingSlots(planet); ++s)
        n += Epuletek[planet][s].eTipus != 0 && Epuletek[planet][s].eEpIdo != 0;
    return n;
}

// The building a planet needs first: the mend of its worst problem, else the first wish it lacks that its people can
// work; 0 none. A problem's value follows the planet's condition only slowly: a mend is given half a year to show
// before the same problem asks for another.
int playtest_conqueror_t::wanted_building(int p, int& problem) const {
    const BolygoTipus& b = Bolygok[p];
    int worst = 0, type = 0;
    problem = 0;
    for (const mend_t& m : mends) {
        const int points = b.pProblemak[m.problem] / 10000;
        if (points < mend_from || points <= worst) continue;
        const auto waited = mended_.find({p, m.problem});
        if (waited != mended_.end() && waited->second > day_) continue;
        int best = 0;
        for (int t : m.types)
            if (t && !best && playtest_developed(EpuletekLeiro[t].Talalmany)) best = t;
        if (!best) continue;
        worst = points, type = best, problem = m.problem;
    }
    if (type) return type;
    // Wishes wait while two buildings are going up: the money is better spent on finishing them.
    if (under_construction(p) >= 2) return 0;
    const int spare = b.pLakossag - workers_wanted(p);
    auto fits = [&](int t) { return t && playtest_developed(EpuletekLeiro[t].Talalmany) && spare >= EpuletekLeiro[t].Ember; };
    auto best_of = [](int better, int worse) { return playtest_developed(EpuletekLeiro[better].Talalmany) ? better : worse; };
    const int ship_factories = playtest_buildings_of(p, 19) + playtest_buildings_of(p, 20);
    // A ship factory first: every planet that can staff one builds warships.
    if (ship_factories == 0 && fits(best_of(20, 19))) return best_of(20, 19);
    // The home builds the tanks that take planets.
    if (p == home_ && playtest_buildings_of(p, 21) + playtest_buildings_of(p, 22) == 0 && fits(best_of(22, 21))) return best_of(22, 21);
    // Planetary guns hold a planet against a fleet for a fraction of a warship's price (fighters cannot touch them,
    // but neither can they touch fighters): three at the home, two on a populous colony, one on every other.
    int gun = 0;
    for (int t = 31; t >= 28 && gun == 0; --t)
        if (playtest_developed(EpuletekLeiro[t].Talalmany)) gun = t;
    const int guns = playtest_buildings_of(p, 28) + playtest_buildings_of(p, 29) + playtest_buildings_of(p, 30) + playtest_buildings_of(p, 31);
    const int guns_wanted = p == home_ ? (year() >= 1 ? 3 : 1) : b.pLakossag >= 10000 ? 2 : b.pLakossag >= 5000 ? 1 : 0;
    if (gun && guns < guns_wanted && fits(gun)) return gun;
    // Then the laboratory of the kind furthest behind its goal, over the whole empire.
    int lab = 0;
    double behind = 0;
    for (int k = 1; k <= 3; ++k) {
        int have = 0;
        for (int q = 1; q <= playtest_planets(); ++q)
            if (Bolygok[q].pTulaj == EN) have += playtest_buildings_of(q, 13 + k);
        const double short_of = double(lab_goal[k] - have) / lab_goal[k];
        if (short_of > behind) behind = short_of, lab = 13 + k;
    }
    if (fits(lab)) return lab;
    // The production improvement where ships are built, a second ship factory.
    if (ship_factories > 0 && playtest_buildings_of(p, 25) == 0 && fits(25)) return 25;
    if (ship_factories == 1 && fits(best_of(20, 19))) return best_of(20, 19);
    return 0;
}

// One building a day: the most wanted building of a planet that the money pays for. A building that found no site
// (the order came back with the money, the count unchanged) is not asked for on that planet for a year.
void playtest_conqueror_t::build() {
    if (ordered_planet_ && playtest_buildings_of(ordered_planet_, ordered_type_) <= ordered_count_)
        no_site_[{ordered_planet_, ordered_type_}] = day_ + 360;
    ordered_planet_ = 0;
    for (int p = 1; p <= playtest_planets(); ++p) {
        if (Bolygok[p].pTulaj != EN || GetWarfareStatus(p) == 1) continue;
        int problem = 0;
        const int type = wanted_building(p, problem);
        if (type == 0) continue;
        const auto blocked = no_site_.find({p, type});
        if (blocked != no_site_.end() && blocked->second > day_) continue;
        if (money() < reserve + GetGyartasAr(EN, EpuletekLeiro[type].Talalmany)) return;
        playtest_build_building(p, type);
        if (problem) mended_[{p, problem}] = day_ + 180;
        ordered_planet_ = p;
        ordered_type_ = type;
        ordered_count_ = playtest_buildings_of(p, type);
        return;
    }
}

void playtest_conqueror_t::taxes_and_programmes() {
    for (int p = 1; p <= playtest_planets(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != EN) continue;
        // A civilian programme keeps the colony's problems down and its power up.
        if (b.pAutoBuild != 1) playtest_planet_setting(p, 9, 1);
        // The middle tax: a higher one costs more content than it brings (the taxes weigh most of all problems, and
        // a planet below 400 loses people); a discontented planet pays less until it has recovered.
        const int want = b.pHangulat < 350 || (b.pAdo < 3 && b.pHangulat < 500) ? 2 : 3;
        if (b.pAdo != want) playtest_planet_setting(p, 8, want);
    }
}

// Warships at every planet with a ship line, tanks at every planet with a ground line, fighters at the home while
// an expedition needs them. A line waits for its money tick by tick: it is kept busy, and the budget's shares
// decide what the money goes to.
void playtest_conqueror_t::produce() {
    const int warship = best_value_design(1);
    const int tank = best_value_design(2);
    // Tanks only for the room the main fleet has and a few to spare: every one costs what a squadron does.
    int tanks = 0;
    for (int p = 1; p <= playtest_planets(); ++p)
        if (Bolygok[p].pTulaj == EN) tanks += ground_units(-p);
    const int room = playtest_own_fleet(main_) ? Flottak[main_].fMaxTank : 4;
    for (int p = 1; p <= playtest_planets(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != EN) continue;
        const BolygoGyartasTipus& g = b.pGyartas;
        if (b.pTermelesKapacitas1 > 0 && g.pProdTerv[1][0] == 0 && !lines_ordered_.count({p, 1}) && tank &&
            tanks < room + 4) {
            order(p, tank, 2);
            tanks += 2;
        }
        if (b.pTermelesKapacitas0 > 0 && g.pProdTerv[0][0] == 0 && !lines_ordered_.count({p, 0})) {
            // Fighters give the most strength for the money in a battle, but no planet's guns fall to them and
            // they carry no tanks: a warship for every few squadrons.
            int design = warship;
            const int fighter = fighter_design();
            if (fighter && (fighters_wanted_ || ++ship_turn_ % 3 != 0)) design = fighter;
            // The home's space bases hold it while the fleet is away: two more each year, ten at most.
            const int base = base_design();
            if (p == home_ && base && b.pSpBaseHany < std::min(10, 2 + 2 * year())) design = base;
            if (design) order(p, design, 2);
        }
    }
}

void playtest_conqueror_t::order(int planet, int design, int count) {
    playtest_build_ship(planet, design, count);
    lines_ordered_.insert({planet, Tervek[EN][design].tTipus == 2 ? 1 : 0});
}

// The information screen's budget: under half of the income to production, a third to research and the rest to
// buildings. Research is what lets a fleet match the computer empires' (they research faster at every difficulty
// above the easiest), and a budget of two thirds to production left the player's designs years behind.
void playtest_conqueror_t::budget() {
    if (budget_set_) return;
    budget_set_ = true;
    double shares[3] = {0.45, 0.20, 0.35};
    Multi_Send(MULTI_INFO_BUDGET, EN, 8, &shares[0], 8, &shares[1], 8, &shares[2], 0);
}

int playtest_conqueror_t::base_design() const {
    int best = 0;
    for (int d = 1; d <= OsszHanyTerv[EN]; ++d) {
        const TervTipus& t = Tervek[EN][d];
        if (t.tTipus != 1 || !t.tUrbazis || t.tUrbazisMozgathato || !(t.tLathato & 1) || !playtest_developed(t.tAlapTalalmany))
            continue;
        if (best == 0 || int64_t(t.tEro) * t.tHP > int64_t(Tervek[EN][best].tEro) * Tervek[EN][best].tHP) best = d;
    }
    return best;
}

int playtest_conqueror_t::fighter_design() const {
    int best = 0;
    for (int d = 1; d <= OsszHanyTerv[EN]; ++d) {
        const TervTipus& t = Tervek[EN][d];
        if (t.tTipus != 1 || !t.tVadasz || !(t.tLathato & 1) || t.tAlap < 1 || t.tAlap > 4) continue;
        if (!playtest_developed(t.tAlapTalalmany)) continue;
        if (best == 0 || t.tAlap > Tervek[EN][best].tAlap) best = d;
    }
    return best;
}

// After each invention, the design screen's redesign of the warships and tanks: every hull the player has developed
// is fitted out for the most worth for the price, and the best of them is kept as a new design when it is worth more
// than every design of its kind.
void playtest_conqueror_t::redesign() {
    int inventions = 0;
    for (int n = 1; n <= 192; ++n) inventions += playtest_developed(n);
    if (inventions == inventions_) return;
    inventions_ = inventions;
    for (const int kind : {1, 2}) {
        const int current = best_value_design(kind);
        double worth = current ? design_value(Tervek[EN][current]) : 0;
        TervTipus best{};
        bool found = false;
        std::set<int> hulls;
        for (int d = 1; d <= OsszHanyTerv[EN]; ++d) {
            const TervTipus& t = Tervek[EN][d];
            if (!design_kind(t, kind) || t.tNemLehetModositani || !hulls.insert(t.tAlap).second) continue;
            TervCopy(EN, d, -1);
            fill_for_value();
            if (design_value(DesignTervTervezett) > worth * 1.03) {
                worth = design_value(DesignTervTervezett);
                best = DesignTervTervezett;
                found = true;
            }
        }
        if (!found) continue;
        best.tNemLehetModositani = 0;
        best.tLathato = 1;
        best.tStorySzin = 0;
        int32_t mode = 2, d = current;
        uint8_t keep = 0;
        Multi_Send(MULTI_DESIGN_TERV, EN, 4, &mode, 4, &d, int(sizeof(TervTipus)), &best, 1, &keep, 0);
    }
}

// --- Fleets ----------------------------------------------------------------------------------------------------

void playtest_conqueror_t::explore() {
    // The smallest fleet of warships scouts while the galaxy holds planets the player does not know.
    std::vector<int> fleets = playtest_player_fleets();
    if (fleets.size() < 2) {
        scout_ = 0;
        return;
    }
    if (!playtest_own_fleet(scout_)) {
        scout_ = 0;
        for (int f : fleets)
            if (f != main_ && (scout_ == 0 || Flottak[f].fOsszEro < Flottak[scout_].fOsszEro)) scout_ = f;
    }
    if (scout_ == 0 || Flottak[scout_].fMozgasTipus != 0 || (Flottak[scout_].fFlags & fCsataban)) return;
    // A scout that stands at a planet the main fleet gathers at is taken in; it starts out at once.
    const int best = playtest_nearest_unknown(scout_, [this](int p) { return visited_.count(p) != 0; });
    if (best == 0) return;
    visited_.insert(best);
    playtest_send_fleet(scout_, best);
}

void playtest_conqueror_t::colonise() {
    if (home_ == 0) return;
    // A coloniser that has not settled its planet within half a year was lost on the way: the planet is tried again.
    auto open = [this](int p) {
        const auto sent = colonise_sent_.find(p);
        return LetezoBolygo(p) && Bolygok[p].pTulaj == 0 && Bolygok[p].pFelderites[EN] > 0 &&
               (sent == colonise_sent_.end() || sent->second + 180 < day_) && p != expedition_planet_;
    };
    const int on_hand = playtest_send_colonisers(open, [this](int p) { colonise_sent_[p] = day_; });
    int wanted = 0;
    for (int p = 1; p <= playtest_planets(); ++p) wanted += open(p);
    const BolygoGyartasTipus& g = Bolygok[home_].pGyartas;
    // The coloniser goes first on the home's line, which the warships keep busy: it waits for its money there as
    // they do.
    if (wanted == 0 || on_hand > 0 || g.pProdTerv[0][0] != 0 || lines_ordered_.count({home_, 0})) return;
    if (const int coloniser = playtest_coloniser_design()) order(home_, coloniser, std::min(wanted, 2));
}

// The planet of the player where a fleet stands (within the planet's orbit), 0 none.
int own_planet_at(int f) {
    for (int p = 1; p <= playtest_planets(); ++p)
        if (Bolygok[p].pTulaj == EN && fleet_to_planet(f, p) < 5 * 5) return p;
    return 0;
}

// Every fleet of warships but the scout and the expedition gathers into the main fleet; the main fleet takes on the
// tanks of the planet it stands at, up to its room.
void playtest_conqueror_t::gather() {
    const std::vector<int> fleets = playtest_player_fleets();
    // The main fleet is the strongest; another that grew to twice its strength (a fleet a chapter gave) takes over.
    int strongest = 0;
    for (int f : fleets)
        if (f != expedition_fleet_ && (strongest == 0 || Flottak[f].fOsszEro > Flottak[strongest].fOsszEro)) strongest = f;
    if (!playtest_own_fleet(main_) || (strongest && Flottak[strongest].fOsszEro > 2 * Flottak[main_].fOsszEro)) {
        main_ = strongest;
        if (scout_ == main_) scout_ = 0;
    }
    if (main_ == 0) return;
    // While the main fleet is away, the new ships gather at the home into one reserve, which joins the main fleet
    // once it is half as strong: a lone squadron sent after it would be picked off on the way.
    int reserve_fleet = 0;
    std::vector<int> at_home;
    for (int f : fleets) {
        if (f == main_ || f == scout_ || f == expedition_fleet_ || (Flottak[f].fFlags & fCsataban)) continue;
        if (Flottak[f].fMozgasTipus != 0) continue;
        if (Flottak[main_].fMozgasTipus == 0) playtest_send_fleet_to_fleet(f, main_);
        else if (home_ && fleet_to_planet(f, home_) > 5 * 5) playtest_send_fleet(f, home_);
        else {
            at_home.push_back(f);
            if (reserve_fleet == 0 || Flottak[f].fOsszEro > Flottak[reserve_fleet].fOsszEro) reserve_fleet = f;
        }
    }
    for (int f : at_home)
        if (f != reserve_fleet) playtest_send_fleet_to_fleet(f, reserve_fleet);
    if (reserve_fleet && at_home.size() == 1 && int64_t(Flottak[reserve_fleet].fOsszEro) * 2 >= Flottak[main_].fOsszEro)
        playtest_send_fleet_to_fleet(reserve_fleet, main_);
    const FlottaTipus& m = Flottak[main_];
    const int at = own_planet_at(main_);
    if (at == 0 || m.fMozgasTipus != 0) return;
    int room = m.fMaxTank - m.fHanyTank;
    // A garrison of a few stays on a planet that is not the front.
    const int keep = at == home_ ? 2 : 0;
    for (int k = 1; k <= OsszHanyTank && room > 0; ++k) {
        const TankTipus& t = Tankok[k];
        if (t.kTerv == SZABAD_TERV || t.kTulaj != -at) continue;
        if (t.kTerv < 1 || t.kTerv > OsszHanyTerv[EN] || Tervek[EN][t.kTerv].tTipus != 2) continue;
        const int n = std::min(room, std::max(0, t.kDarab - keep));
        if (n <= 0) continue;
        playtest_transfer(-at, main_, t.kTerv, n);
        room -= n;
    }
}

// The strength of the foreign warships the player sees within reach of the planet.
int64_t playtest_conqueror_t::guard_near(int planet) const {
    int64_t s = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!playtest_foreign_fleet_seen(f)) continue;
        const FlottaTipus& fl = Flottak[f];
        if (playtest_distance2(fl.fx, fl.fy, Bolygok[planet].px, Bolygok[planet].py) < 20 * 20) s += fl.fOsszEro;
    }
    return s;
}

// The main fleet, loaded, attacks the nearest planet of an enemy it knows, the final chapter's target first; with
// too few tanks it goes back to the planet that has the most.
void playtest_conqueror_t::attack() {
    if (!playtest_own_fleet(main_)) return;
    const FlottaTipus& m = Flottak[main_];
    if (m.fFlags & fCsataban) return;
    const bool busy = m.fMozgasTipus == 2 && m.fCelTipus == 1 && LetezoBolygo(int(m.fCelX)) &&
                      enemy(Bolygok[int(m.fCelX)].pTulaj);
    if (busy) return;
    // Chapter 834: the main fleet stands at the outpost while the waves come.
    if (const int hold = outpost()) {
        if (m.fMozgasTipus == 0 && fleet_to_planet(main_, hold) > 5 * 5) playtest_send_fleet(main_, hold);
        return;
    }
    // On its way to the strange planet, or waiting there for the landing's answer.
    if (main_ == expedition_fleet_ && expedition_planet_ && m.fCelTipus == 1 && int(m.fCelX) == expedition_planet_ &&
        m.fMozgasTipus != 0)
        return;
    if (Flottak[main_].fAllapot & fHidden) return;
    const int tanks = ground_units(main_);
    int depot = 0, most = 0;
    for (int p = 1; p <= playtest_planets(); ++p) {
        if (Bolygok[p].pTulaj != EN) continue;
        const int n = ground_units(-p) - (p == home_ ? 2 : 0);
        if (n > most) most = n, depot = p;
    }
    // Too few tanks aboard, or a depot that holds more than the fleet carries and fits in its room: it loads first.
    const bool reload = most >= 8 && most >= tanks && m.fMaxTank - m.fHanyTank >= most;
    if (tanks < 4 || m.fOsszEro < 150 || reload) {
        if (m.fMozgasTipus != 0) return;
        if (depot && fleet_to_planet(main_, depot) > 5 * 5) {
            playtest_send_fleet(main_, depot);
            return;
        }
        if (tanks < 4 || m.fOsszEro < 150) return;
    }
    int target = 0;
    if (!final_target_name_.empty()) {
        // Unless the guard the chapter sends to it outweighs the fleet: then empire 5's other planets first.
        const int p = planet_named_in(final_target_name_);
        if (p && Bolygok[p].pTulaj == 5 && guard_near(p) * 2 <= int64_t(m.fOsszEro)) target = p;
    }
    // A planet is worth the attack when the fleet outweighs its owner's whole space fleet (the exact figure, which no
    // screen shows), so that no counter-attack can crush it, and the foreign fleets seen about the planet.
    float nearest = 1e30f;
    for (int p = 1; p <= playtest_planets() && target == 0; ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (!LetezoBolygo(p) || b.pFelderites[EN] <= 0 || !enemy(b.pTulaj)) continue;
        if (b.pTulaj != target_ && b.pTulaj != 10 && (b.pTulaj != courted_ || final_campaign_)) continue;
        // The besieged planet of chapter 862 takes no invasion.
        if (siege_ && BolygoInfoIs(p, -8620)) continue;
        if (guard_near(p) * 2 > int64_t(m.fOsszEro)) continue;
        // The storyline's wars (857's courted empire, the last war on empire 5) are fought as soon as the fleet
        // matches the enemy's.
        const double margin = (final_campaign_ && b.pTulaj == 5) || b.pTulaj == courted_ ? 1.0 : 1.5;
        if (double(BirodalomUrEro[b.pTulaj]) * margin > double(m.fOsszEro)) continue;
        float d = fleet_to_planet(main_, p);
        // The empire 857 courts is conquered first.
        if (b.pTulaj == courted_ && !final_campaign_) d *= 0.25f;
        if (d < nearest) nearest = d, target = p;
    }
    if (target == 0) {
        // Nothing to take yet: the fleet waits at home, and looks for a target itself only while it has no scout.
        if (m.fMozgasTipus != 0) return;
        const int unknown =
            scout_ == 0 ? playtest_nearest_unknown(main_, [this](int p) { return visited_.count(p) != 0; }) : 0;
        if (unknown) {
            visited_.insert(unknown);
            playtest_send_fleet(main_, unknown);
        } else if (home_ && fleet_to_planet(main_, home_) > 5 * 5) {
            playtest_send_fleet(main_, home_);
        }
        return;
    }
    playtest_send_fleet(main_, target, true);
}

// A foreign fleet that attacks a planet of the player is met by the main fleet when it is near and stronger; a much
// stronger fleet that comes at the main fleet, or waits at its target, sends it home.
void playtest_conqueror_t::defend() {
    if (!playtest_own_fleet(main_) || (Flottak[main_].fFlags & fCsataban)) return;
    const FlottaTipus& m = Flottak[main_];
    for (int h = 1; h <= OsszHanyFlotta && home_; ++h) {
        if (!playtest_foreign_fleet_seen(h)) continue;
        const FlottaTipus& e = Flottak[h];
        if (int64_t(e.fOsszEro) * 2 < int64_t(m.fOsszEro) * 3) continue;
        const bool hunts = e.fMozgasTipus == 2 && e.fCelTipus == 2 && int(e.fCelX) == main_;
        const bool close = playtest_distance2(m.fx, m.fy, e.fx, e.fy) < 25 * 25;
        if ((hunts || close) && fleet_to_planet(main_, home_) > 5 * 5) {
            playtest_send_fleet(main_, home_);
            return;
        }
    }
    for (int h = 1; h <= OsszHanyFlotta; ++h) {
        if (!playtest_foreign_fleet_seen(h)) continue;
        const FlottaTipus& e = Flottak[h];
        const int target = int(e.fCelX);
        if (e.fMozgasTipus != 2 || e.fCelTipus != 1 || !LetezoBolygo(target) || Bolygok[target].pTulaj != EN) continue;
        if (playtest_distance2(m.fx, m.fy, e.fx, e.fy) > 60 * 60 || int64_t(e.fOsszEro) * 3 > int64_t(m.fOsszEro) * 2) continue;
        playtest_attack_fleet(main_, h);
        return;
    }
}

// Chapter 856's expedition: once the strange planet is revealed (its line on the information screen), a fleet that
// carries twenty fighters (the main fleet, or one the home fills with new squadrons while none has them) flies
// there and lands them.
void playtest_conqueror_t::expedition() {
    const std::string line = game_info(8561);
    fighters_wanted_ = false;
    if (line.empty()) {
        expedition_planet_ = 0;
        return;
    }
    expedition_planet_ = planet_named_in(line);
    if (expedition_planet_ == 0) return;
    if (!playtest_own_fleet(expedition_fleet_) || fighters_of(expedition_fleet_) < 20) {
        expedition_fleet_ = 0;
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (playtest_own_fleet(f) && fighters_of(f) >= 20 && (expedition_fleet_ == 0 || f != main_)) expedition_fleet_ = f;
    }
    if (expedition_fleet_ == 0) {
        fighters_wanted_ = true;
        return;
    }
    const FlottaTipus& f = Flottak[expedition_fleet_];
    if ((f.fFlags & fCsataban) || (f.fAllapot & fHidden)) return;
    if (f.fMozgasTipus != 0 && f.fCelTipus == 1 && int(f.fCelX) == expedition_planet_) return;
    if (fleet_to_planet(expedition_fleet_, expedition_planet_) > 3 * 3) playtest_send_fleet(expedition_fleet_, expedition_planet_);
}

void playtest_conqueror_t::day() {
    ++day_;
    lines_ordered_.clear();
    read_messages();
    if (!GameStarted) return;
    if (home_ == 0 || Bolygok[home_].pTulaj != EN) home_ = playtest_home();
    if (!automatic_) {
        playtest_automatic_battles();
        automatic_ = true;
    }
    budget();
    choose_target();
    diplomacy();
    savings();
    taxes_and_programmes();
    research();
    redesign();
    build();
    chapters();
    expedition();
    colonise();
    produce();
    gather();
    explore();
    defend();
    attack();
}

} // namespace testsupport
