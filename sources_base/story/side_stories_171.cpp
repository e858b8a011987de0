// The random side stories 171 to 187: paid offers, a seceding planet, the hero fleets hired for a yearly fee that
// leave again with their ships, a unique copy of the player's strongest ship and the paid agreements with other
// empires.
#include "sources_base/story/side_stories.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Runs the stories 171 to 187 as small state machines: a pass through a story tests its set-up
// flag, message answers, message expiries, counters and battle events from top to bottom. What
// must last beyond one pass is kept in numbered story variables and counters, and in tags on
// fleets and planets. The hired fleets share the hero steps for joining, the yearly fee, the
// battle bonus and the departure. In those stories the branches only note that the hero leaves,
// and the ships are moved at the end of the pass. st_Rnd_171 runs the stories one after another.
void side_fleet_name(int fleet, const char* name) {
    if (!FlottaHasznalt(fleet)) return;
    char* slot = Flottak[fleet].fNev;
    // The whole field is zeroed first, so no tail of a longer old name stays behind. The copy
    // below stops one byte short of the field, which keeps the last zero as the terminator of a
    // name that had to be cut.
    std::memset(slot, 0, sizeof Flottak[fleet].fNev);
    std::memcpy(slot, name, strnlen(name, sizeof Flottak[fleet].fNev - 1));
}

// Answers the story id of the design named by the special event, or 0 when there is no such event,
// fleet or design. Callers divide by 10 to get their family: a design with id 1761 gives 176 and
// so concerns story 176, while 0 matches no story.
int side_sale_attempt() {
    if (!st_Special(25, 0, 0, 0) || !FlottaHasznalt(SpecialData1)) return 0;
    // The design table is chosen by the owner of the fleet, and a design number below 1 is turned
    // away before the lookup.
    const TervTipus* t = SpecialData2 >= 1 ? TervRekord(Flottak[SpecialData1].fTulaj, SpecialData2) : nullptr;
    return t ? t->tStorySzin : 0;
}

// Both indexes are range-checked before the table is read, so an EN outside 0 to 18 or an
// invention outside 1 to 192 answers false. State 5 is the one the stories set when they grant an
// invention.
bool side_developed(int invention) {
    return EN >= 0 && EN <= 18 && invention >= 1 && invention <= 192 && Talalmanyok[invention].rProjectAllapot[EN] == 5;
}

// A third of the player's total fleet strength, cut to a whole number. The story thresholds are
// measured on this scale: "more than 320" is first met at a total of 963, since 962 / 3 gives 320.
int side_strength() {
    return st_GetOsszFlottaEro() / 3;
}

// A named namespace: the unity build puts these files into one unit with the other groups' helpers.
namespace side171 {

// Takes a positive amount and turns the sign for st_AddMoney. The balance is not looked at here,
// so a caller that wants to take no more than the player has must limit the amount first, as story
// 172 does.
void pay(int amount) {
    st_AddMoney(-amount, EN);
}

// Message kind K, or K2 in campaign type 2.
int kind2(int k, int k2) {
    return CampaignType == 2 ? k2 : k;
}

// The figure is the price in thousands (7 for a price of 7000), so it must be changed together
// with the amount paid in the story. The parameter is set after the message is posted, the order
// kept for the messages with parameters here.
void post_figure(int kind, int figure) {
    NewMessage(kind, 50);
    SetParamInt(1, figure);
}

void speaker(int empire) {
    SetMessageFajOverride(empire);
}

// --- The recurring hero steps ------------------------------------------------------------------------------------
// The player pays the hire price; the hero fleet, filled from the fleet data file, appears just outside the radar
// range round a random planet of the player and flies to it as an ordinary fleet of the player.
void hero_joins(int fleetId, int price) {
    pay(price);
    const int f = st_fNewEx(_s(5, fleetId), EN, fleetId, 0, 1, 0);
    // last_fn_b is the planet chosen while the fleet was created, so it has to be read before
    // another fleet is made.
    if (f) FlottaMozgat(f, 1, 1, float(last_fn_b), 0);
    // From here on the fleet carries no story tag. The later steps find the hero with st_hSearch
    // among the player's ships, which also works after the player has moved the ship to another
    // fleet.
    st_RemoveFlottaAzonosito(fleetId);
}

// Every unit of the family not owned by the empire leaves in one new fleet of it, sent away for good. Without such
// a unit the story ends (only once: a reaction of the same check may have ended it already).
void hero_departs(int story, int family, int fleetId, int empire) {
    // Cleared before the call, so that a fleet left here by an earlier gathering is not mistaken
    // for the one the hero leaves now.
    last_hajo_kigyujt_flotta = 0;
    const int g = st_HajoKigyujt(family, empire);
    if (!g) {
        side_end(story);
        return;
    }
    const CString name = _s(5, fleetId);
    side_fleet_name(g, name);
    const int from = last_hajo_kigyujt_flotta;
    // The fleet the units came from may have been emptied, hence the check that it still exists.
    // It gets the default name back only if it still bears the hero's name; a name the player gave
    // it stays.
    if (from && FlottaHasznalt(from) && std::strcmp(Flottak[from].fNev, name) == 0) {
        Flottak[from].fFlags = uint16_t(Flottak[from].fFlags & ~fNeveLatszik);
        side_fleet_name(from, AlapFlottaNev);
    }
    // A negative argument stands for a fleet number. A positive one is a story tag, as in story
    // 178, which passes 1781.
    st_fEliminate(-g);
}

// Does nothing until the yearly counter runs out. Then the ship is looked for before any money is
// touched, so a hero lost during the year costs no further fee and ends the story.
bool hero_fee_due(int story, int fleetId, int counter, int autoPay, int fee, int kind, int expiry) {
    if (!st_Counter(counter)) return false;
    if (!st_hSearch(EN, fleetId)) {
        side_end(story);
        return false;
    }
    // The autoPay variable is set by answer 4 to the fee message; once set, the fee is taken
    // without a message.
    if (st_vGet(autoPay))
        pay(fee);
    else
        NewMessage(kind, expiry);
    // The next year starts when the fee falls due, not when it is paid. An answer given 50 days
    // after the message therefore does not push back the following fee, which still comes 360 days
    // after this one.
    st_szStart(counter, 360);
    return true;
}

// Answer 2 or 4 to the fee message pays it; 4 also pays the later ones without asking.
void hero_fee_answer(int kind, int autoPay, int fee) {
    if (!st_Message(kind, 2) && !st_Message(kind, 4)) return;
    // The same answer is asked for a second time here, so this relies on st_Message leaving the
    // answer in place for the rest of the pass.
    if (st_Message(kind, 4)) st_vSet(autoPay, 1);
    pay(fee);
}

// The hero's fleet in the battle starting; 0 when the player has no hero ship (the story ends) or no battle starts.
bool hero_in_battle(int story, int fleetId, bool endWithoutShip = true) {
    // Asked with 0 first, meaning any battle. The search for the ship, and the end of the story
    // that may follow from it, happen only when a battle really starts.
    if (!st_SpWarStartID(0)) return false;
    const int h = st_hSearch(EN, fleetId);
    if (!h) {
        // Callers with their own check for a lost ship, such as stories 181 and 182, pass false
        // and are not ended from here.
        if (endWithoutShip) side_end(story);
        return false;
    }
    return st_SpWarStartID(h);
}

// --- 171 to 173: paid offers -------------------------------------------------------------------------------------
void story171() {
    // The first offer and its repeat lead to the same delivery: either acceptance pays 7000 and
    // starts counter 1711, which brings the closing message 15 days later. Answer 3 to the first
    // offer only puts it off, and counter 1712 posts it again after 30 to 90 days. The repeat
    // cannot be put off again.
    StoryBlock(171, [](bool setUp) {
        if (setUp) post_figure(1711, 7);
        if (st_Message(1711, 2) || st_Message(1712, 2)) {
            pay(7000);
            st_szStart(1711, 15);
        }
        if (st_Message(1711, 3)) st_szStart(1712, side_rnd(30, 90));
        if (st_Message(1711, 4) || st_Elevul(1711)) side_end(171);
        if (st_Counter(1712)) post_figure(1712, 7);
        if (st_Message(1712, 3) || st_Elevul(1712)) side_end(171);
        if (st_Counter(1711)) {
            NewMessage(kind2(1713, 4713), 0);
            side_end(171);
        }
    });
}

void story172() {
    // Follows the course of story 171 at a price of 9000, but the repeated offer has answers of
    // its own: 3 and 6 decline it, and 5 accepts it for whatever the player can spend.
    StoryBlock(172, [](bool setUp) {
        if (setUp) post_figure(1721, 9);
        if (st_Message(1721, 2)) {
            pay(9000);
            st_szStart(1721, 15);
        }
        if (st_Message(1721, 3)) st_szStart(1722, side_rnd(30, 90));
        if (st_Elevul(1721) || st_Message(1721, 4)) side_end(172);
        if (st_Counter(1722)) post_figure(1722, 9);
        if (st_Message(1722, 3) || st_Message(1722, 6) || st_Elevul(1722)) side_end(172);
        if (st_Message(1722, 5)) {
            const double spendable = MoneyMennyi(EN, 0);
            // The price is capped by the money at hand: with 6500 available 6500 is paid, with
            // 12000 the full 9000. The delivery counter starts in both cases.
            pay(spendable < 9000 ? int(spendable) : 9000);
            st_szStart(1721, 15);
        }
        if (st_Counter(1721)) {
            NewMessage(kind2(1723, 4723), 0);
            side_end(172);
        }
    });
}

void story173() {
    // The answer numbers of the first offer are shifted against stories 171 and 172: here 4
    // accepts, 5 puts the offer off and 6 declines. The repeated offer uses 2 and 3.
    StoryBlock(173, [](bool setUp) {
        if (setUp) post_figure(1731, 3);
        if (st_Message(1731, 4) || st_Message(1732, 2)) {
            pay(3000);
            st_szStart(1731, 15);
        }
        if (st_Message(1731, 5)) st_szStart(1732, side_rnd(30, 90));
        if (st_Elevul(1731) || st_Elevul(1732) || st_Message(1732, 3) || st_Message(1731, 6)) side_end(173);
        if (st_Counter(1732)) post_figure(1732, 3);
        if (st_Counter(1731)) {
            NewMessage(kind2(1733, 4733), 0);
            side_end(173);
        }
    });
}

// --- 174: a planet secedes ---------------------------------------------------------------------------------------
void story174() {
    StoryBlock(174, [](bool setUp) {
        if (setUp) {
            const int p = st_bSearch(-EN, 0);
            if (!p) throw CStoryWinException(174);
            // The tag is how later passes find this planet again; the index itself is not kept in
            // a variable.
            st_bAddNewAzonosito(p, 1741);
            NewMessage(1741, 0);
            st_BolygoMoralValt(p, -4);
            st_EnableKemKuldetes(1741);
            st_szStart(1741, 30);
            st_szStart(1742, 60);
            st_szStart(1743, 90);
            st_szStart(1744, 150);
        }
        const int p = st_bSearch(1741, 1);
        if (!LetezoBolygo(p) || Bolygok[p].pTulaj != EN) {
            NewMessage(1742, 0);
            side_end(174);
        }
        if (st_KemSiker(1741)) {
            // The chance is drawn only while the mission is still enabled; otherwise the answer is
            // set to 0 outright. The result goes into the shared KemkedesValasz in both cases, so
            // no value from an earlier mission remains there.
            KemkedesValasz = st_IsKemKuldetesEnabled(1741) ? st_KemEsely(4, 50, 20, 100, true) : 0;
            if (KemkedesValasz) {
                st_DisableKemKuldetes(1741);
                NewMessage(1744, 0);
                side_end(174);
            }
        }
        if (st_Counter(1744)) {
            if (LetezoBolygo(p)) st_SetBolygoTulaj(p, 0, -1);
            NewMessage(1745, 0);
            st_szStart(1745, 90);
        }
        if (st_Counter(1745)) {
            NewMessage(1746, 0);
            side_end(174);
        }
        // GrWarFlotta is used as an index into Flottak, so it must be checked for an existing
        // fleet before the owner is read. Only a battle won by a fleet of the player as the
        // attacker counts.
        if (st_GrWarPart(0, 1741) && FlottaHasznalt(GrWarFlotta) && Flottak[GrWarFlotta].fTulaj == EN &&
            GrWarAttackerWin) {
            NewMessage(1747, 0);
            side_end(174);
        }
    });
}

// --- 176: hero fleet for a yearly fee of 3000 --------------------------------------------------------------------
void story176() {
    StoryBlock(176, [](bool setUp) {
        // Lives for one pass only. The branches below set it when the hero has to go, and the
        // single call at the end then moves the ships, once, even if two reasons meet in the same
        // pass.
        bool dismissed = false;
        if (setUp) {
            st_vSet(1768, 0);
            st_szStart(1769, side_rnd(1700, 2200));
            st_vSet(1761, 0);
            st_Ozonviz(10, 1762, 176);
        }
        if (st_Counter(1769)) {
            NewMessage(1761, 60);
            side_param_empire(1, GetRndBirodalom(0, 0, 0));
        }
        if (st_Message(1761, 2)) {
            hero_joins(1761, 3000);
            // The number 1761 names a message, a counter and a variable, which are separate
            // things. The variable marks the hero as hired, while the counter measures the year
            // until the next fee.
            st_vSet(1761, 1);
            st_szStart(1761, 360);
        }
        if (st_Message(1761, 3) || st_Elevul(1761)) side_end(176);
        hero_fee_due(176, 1761, 1761, 1768, 3000, 1762, 60);
        hero_fee_answer(1762, 1768, 3000);
        if (st_Message(1762, 3)) {
            dismissed = true;
            // Without this stop a further yearly fee could still fall due for a hero already sent
            // away.
            st_szStop(1761);
            side_end(176);
        }
        if (st_Elevul(1762)) {
            dismissed = true;
            st_szStop(1761);
            NewMessage(1763, 0);
            side_end(176);
        }
        // The variable must be tested first. Before the hire there is no hero ship, and
        // hero_in_battle would end the story at the first battle, long before the offer is made.
        if (st_vGet(1761) && hero_in_battle(176, 1761)) StoryAdat.BattleDamageBonus += 14;
        if (side_sale_attempt() / 10 == 176) {
            dismissed = true;
            side_end(176);
        }
        if (dismissed) hero_departs(176, 176, 1761, 10);
    });
}

// --- 177: hero fleet that must prove itself ----------------------------------------------------------------------
void story177() {
    StoryBlock(177, [](bool setUp) {
        bool dismissed = false;
        if (setUp) {
            st_szStart(1779, 1);
            // Variable 1770 counts the battles the hero has taken part in, 1771 marks the hire and
            // 1778 the standing order to pay the higher fee.
            st_vSet(1770, 0);
            st_vSet(1771, 0);
            st_vSet(1778, 0);
            st_Ozonviz(10, 1772, 177);
            st_Ozonviz(10, 1774, 177);
            st_Ozonviz(10, 1777, 177);
        }
        if (st_Counter(1779)) {
            // The offer waits until the invention is developed and the fleets are strong enough.
            // Until then the counter is set again, so the conditions are looked at once every 500
            // days.
            if (side_developed(7) && side_strength() > 320)
                NewMessage(1771, 120);
            else
                st_szStart(1779, 500);
        }
        if (st_Message(1771, 2)) {
            hero_joins(1771, 8500);
            st_vSet(1771, 1);
            st_szStart(1771, 360);
        }
        if (st_Message(1771, 3) || st_Elevul(1771)) side_end(177);
        if (st_SpWarPart(0) && st_vGet(1771)) {
            const int h = st_hSearch(EN, 1771);
            if (!h) {
                side_end(177);
            } else if (st_SpWarPartID(h)) {
                // Only battles with the hero's own fleet are counted. The comparison with exactly
                // 2 makes the demand for the higher fee appear once; a third battle raises the
                // count to 3 and posts nothing.
                st_vInc(1770);
                if (st_vGet(1770) == 2) {
                    NewMessage(1774, 100);
                    const int left = st_szGet(1771);
                    // The demand stays open for 100 days, so a fee due sooner is moved to 120 days
                    // away and cannot arrive before the answer: with 40 days left the counter goes
                    // to 120, with 200 it stays. A value of 0 or less is left alone and does not
                    // start the counter.
                    if (left > 0 && left < 120) st_szStart(1771, 120);
                }
            }
        }
        if (st_Message(1774, 4)) st_vSet(1778, 1);
        if (st_Message(1774, 3)) {
            dismissed = true;
            // The ships leave in this same pass; the story itself stays open for 10 more days,
            // until counter 1772 brings the closing message.
            st_szStart(1772, 10);
        }
        if (st_Elevul(1774)) {
            dismissed = true;
            st_szStart(1772, 10);
            NewMessage(1775, 0);
        }
        if (st_Counter(1772)) {
            NewMessage(1776, 0);
            side_end(177);
        }
        if (st_Counter(1771)) {
            if (!st_hSearch(EN, 1771)) {
                side_end(177);
            } else {
                // The fee depends on what the hero has shown. Below two battles the old 8500 is
                // asked for with message 1772; from the second on it is 10000, taken silently when
                // variable 1778 is set and otherwise asked for with message 1777.
                if (st_vGet(1770) < 2)
                    NewMessage(1772, 60);
                else if (st_vGet(1778))
                    pay(10000);
                else
                    NewMessage(1777, 0);
                st_szStart(1771, 360);
            }
        }
        // Message 1772 has no standing order: the 8500 is paid for this year only.
        if (st_Message(1772, 2)) pay(8500);
        hero_fee_answer(1777, 1778, 10000);
        const bool refused = st_Message(1772, 3) || st_Message(1777, 3);
        const bool expired = st_Elevul(1772) || st_Elevul(1777);
        if (refused || expired) {
            dismissed = true;
            // Refusal and expiry both stop the yearly fee and leave 15 days to the closing
            // message. Only an expiry is answered at once with message 1775.
            st_szStop(1771);
            st_szStart(1772, 15);
            if (expired) NewMessage(1775, 0);
        }
        if (side_sale_attempt() / 10 == 177) {
            dismissed = true;
            side_end(177);
        }
        if (dismissed) hero_departs(177, 177, 1771, 10);
    });
}

// --- 178: hero fleet of a foreign power --------------------------------------------------------------------------
bool family178(int empire, int design) {
    // The last digit tells the members of the family apart: the ids 1781 and 1782 both give 178. A
    // design with story id 0 is an ordinary one and never belongs to it.
    const TervTipus* t = design >= 1 ? TervRekord(empire, design) : nullptr;
    return t && t->tStorySzin != 0 && t->tStorySzin / 10 == 178;
}

// The fleet of empire 10 reaches the player: its units take the player's designs of the same story ids and the
// fleet becomes the player's. The totals are taken off under the old owner's designs and put back under the new.
void turn_over178(int f) {
    struct egyseg_t {
        int index;
        bool tank;
    };
    // The units are listed before anything is changed, so all three loops below work on the same
    // set even though the designs and the owner change between them.
    std::vector<egyseg_t> units;
    for (int h = 1; h <= OsszHanyHajo; ++h)
        if (Hajok[h].hTerv != SZABAD_TERV && Hajok[h].hFlotta == f) units.push_back({h, false});
    // A positive kTulaj is the number of the fleet that carries the tanks; tanks on a planet have
    // a negative one and are not matched here.
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == f && Tankok[k].kDarab > 0) units.push_back({k, true});
    const int from = Flottak[f].fTulaj;
    for (const egyseg_t& u : units) {
        if (u.tank)
            TankFlottahozHozzaszamol(f, Tankok[u.index].kTerv, -Tankok[u.index].kDarab);
        else
            HajoFlottahozHozzaszamol(f, Hajok[u.index].hTerv, -1);
    }
    for (const egyseg_t& u : units) {
        int16_t& terv = u.tank ? Tankok[u.index].kTerv : Hajok[u.index].hTerv;
        const TervTipus* t = TervRekord(from, terv);
        // The story id is the link between the two empires' design tables, since the same ship has
        // a different design number in each. A design without a story id has no such counterpart
        // and keeps its number.
        if (t && t->tStorySzin != 0) terv = int16_t(st_GetTerv(EN, t->tStorySzin, 3));
    }
    // This has to stay between the two counting loops, so that units are taken off while the fleet
    // has its old owner and added when it has the new one.
    Flottak[f].fTulaj = uint8_t(EN);
    for (const egyseg_t& u : units) {
        if (u.tank)
            TankFlottahozHozzaszamol(f, Tankok[u.index].kTerv, Tankok[u.index].kDarab);
        else
            HajoFlottahozHozzaszamol(f, Hajok[u.index].hTerv, 1);
    }
    // With the tag gone, st_fSearch(1781) no longer finds the fleet; from now on story 178 looks
    // for the ship with st_hSearch.
    st_RemoveFlottaAzonosito(1781);
}

// The units of family 178 leave every fleet of the player, each fleet's into a fleet of empire 10 at its position;
// answers the number of such fleets. Tanks move before the ships: a ship taken first would drop the tanks above
// the capacity it leaves behind.
int depart178() {
    const CString name = _s(5, 1781);
    int created = 0;
    // The number of fleets is fixed before the loop, because the loop itself creates fleets that
    // need no visit.
    const int fleets = OsszHanyFlotta;
    for (int f = 1; f <= fleets; ++f) {
        if (!FlottaHasznalt(f) || Flottak[f].fTulaj != EN) continue;
        int n = 0;
        // The departing fleet is created at the first unit that needs it, and later calls return
        // the same one. A fleet without units of the family therefore creates nothing, and 0 tells
        // the caller that no fleet could be made.
        auto fleet_n = [&] {
            if (n) return n;
            n = st_fNewEx(name, 10, 0, 0, -1, 0);
            if (n) {
                Flottak[n].fx = Flottak[f].fx;
                Flottak[n].fy = Flottak[f].fy;
            }
            return n;
        };
        // Gathered first and moved afterwards, because TankNew and TankDelete change the table
        // this loop walks through.
        std::vector<std::pair<int, int>> tanks; // design, count
        for (int k = 1; k <= OsszHanyTank; ++k)
            if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == f && Tankok[k].kDarab > 0 &&
                family178(EN, Tankok[k].kTerv))
                tanks.emplace_back(Tankok[k].kTerv, Tankok[k].kDarab);
        for (const auto& [terv, darab] : tanks) {
            if (!fleet_n()) break;
            TankNew(n, st_GetTerv(10, TervRekord(EN, terv)->tStorySzin, 3), darab);
            TankDelete(f, terv, darab);
        }
        for (int h = 1; h <= OsszHanyHajo; ++h) {
            if (Hajok[h].hTerv == SZABAD_TERV || Hajok[h].hFlotta != f || !family178(EN, Hajok[h].hTerv)) continue;
            if (!fleet_n()) break;
            // The story id must be read before HajoDelete, which gives up the slot it is read
            // from.
            const int id = TervRekord(EN, Hajok[h].hTerv)->tStorySzin;
            HajoDelete(h);
            HajoNew(n, st_GetTerv(10, id, 3));
        }
        if (!n) continue;
        ++created;
        // Ships of design 1782 are added until the tanks fit, one for each tank above the
        // capacity: with 12 tanks and room for 9, three ships are added. With enough room the loop
        // does not run.
        for (int over = Flottak[n].fHanyTank - Flottak[n].fMaxTank; over > 0; --over)
            HajoNew(n, st_GetTerv(10, 1782, 3));
        // The old fleet may be gone once its last ship has left. If it still exists and bears the
        // hero's name, it falls back to the default name.
        if (FlottaHasznalt(f) && std::strcmp(Flottak[f].fNev, name) == 0) {
            Flottak[f].fFlags = uint16_t(Flottak[f].fFlags & ~fNeveLatszik);
            side_fleet_name(f, AlapFlottaNev);
        }
        st_fEliminate(-n);
    }
    return created;
}

bool any_unit178() {
    for (int h = 1; h <= OsszHanyHajo; ++h)
        if (Hajok[h].hTerv != SZABAD_TERV && FlottaHasznalt(Hajok[h].hFlotta) &&
            family178(Flottak[Hajok[h].hFlotta].fTulaj, Hajok[h].hTerv))
            return true;
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& t = Tankok[k];
        if (t.kTerv == SZABAD_TERV || t.kDarab <= 0) continue;
        // The sign of kTulaj tells where the tanks are: a positive number is a fleet, a negative
        // one a planet. The owner is needed because a design number means something only in its
        // owner's table; -1 marks a holder that no longer exists.
        const int owner = t.kTulaj > 0 ? (FlottaHasznalt(t.kTulaj) ? Flottak[t.kTulaj].fTulaj : -1)
                                       : (LetezoBolygo(-t.kTulaj) ? Bolygok[-t.kTulaj].pTulaj : -1);
        if (owner >= 0 && family178(owner, t.kTerv)) return true;
    }
    return false;
}

void story178() {
    StoryBlock(178, [](bool setUp) {
        bool dismissed = false;
        // Two variables carry the state: 1789 is set while the fleet is on its way to the player,
        // 1788 while it serves him. Until the conditions for the offer are met, this check comes
        // back every 530 days.
        if (setUp || st_Counter(1789)) {
            st_vSet(1788, 0);
            if (side_developed(8) && side_developed(148) && side_strength() > 1000)
                NewMessage(1781, 60);
            else
                st_szStart(1789, 530);
        }
        if (st_Message(1781, 6)) {
            pay(20000);
            // Unlike in hero_joins the fleet belongs to empire 10 at first and keeps its tag,
            // since the daily check and the arrival below both look for it by 1781.
            const int f = st_fNewEx(_s(5, 1781), 10, 1781, 0, 1, 0);
            if (f) FlottaMozgat(f, 1, 1, float(last_fn_b), 0);
            st_vSet(1789, 1);
        }
        if (st_Message(1781, 3) || st_Message(1781, 5) || st_Message(1781, 7) || st_Elevul(1781)) side_end(178);
        if (st_Daily() && st_vGet(1789)) {
            const int f = st_fSearch(1781);
            if (!f) {
                side_end(178);
            } else if (st_FlottaAll(1781)) {
                // A fleet that stands still without having arrived, for instance because its
                // target was lost, is sent to another random planet of the player.
                const int p = st_bSearch(-EN, 0);
                if (p) FlottaMozgat(f, 1, 1, float(p), 0);
            }
        }
        // A battle on the way ends the matter: the fleet is taken away before it has been handed
        // over.
        if (st_SpWarPart(1781) && st_vGet(1789)) {
            if (st_fSearch(1781)) st_fEliminate(1781);
            side_end(178);
        }
        if (st_SpWarPart(0) && st_vGet(1788)) {
            const int h = st_hSearch(EN, 1781);
            if (!h) {
                side_end(178);
            } else if (st_SpWarPartID(h)) {
                NewMessage(1782, 0);
                dismissed = true;
                side_end(178);
            }
        }
        if (st_GrWarPart(0, 0) && st_vGet(1788)) {
            const int h = st_hSearch(EN, 1781);
            if (h && GrWarFlotta == h) {
                NewMessage(1785, 0);
                dismissed = true;
            }
            side_end(178);
        }
        if (st_ArrivedB(1781, 0) && st_vGet(1789)) {
            // The state changes from travelling to serving. The fleet must be found by its tag
            // before turn_over178, which removes that tag.
            st_vSet(1789, 0);
            st_vSet(1788, 1);
            const int f = st_fSearch(1781);
            if (!f) throw CStoryWinException(178);
            turn_over178(f);
            // The term is 1000 days, and counter 1782 runs out at 900, so the notice comes 100
            // days before the end. If no unit of the family is left by then, the story ends
            // instead.
            st_szStart(1781, 1000);
            st_szStart(1782, 900);
        }
        if (st_Counter(1782)) {
            if (any_unit178())
                NewMessage(1784, 0);
            else
                side_end(178);
        }
        if (side_sale_attempt() / 10 == 178) {
            dismissed = true;
            side_end(178);
        }
        // Kept in a variable because the end of the term matters twice: it sends the units away,
        // as a dismissal does, but only a full term with at least one unit left earns the message
        // and the 10000.
        const bool served = st_Counter(1781);
        if (dismissed || served) {
            const int created = depart178();
            if (served && created) {
                NewMessage(1783, 0);
                st_AddMoney(10000, EN);
                side_end(178);
            }
        }
    });
}

// --- 179: hero fleet for a yearly fee of 17 thousand -------------------------------------------------------------
void story179() {
    StoryBlock(179, [](bool setUp) {
        bool dismissed = false;
        if (setUp) {
            st_vSet(1791, 0);
            st_vSet(1798, 0);
            st_szStart(1799, 1);
            st_Ozonviz(10, 1792, 179);
        }
        if (st_Counter(1799)) {
            if (side_developed(78) && side_strength() > 1500)
                NewMessage(1791, 60);
            else
                st_szStart(1799, side_rnd(490, 1200));
        }
        if (st_Message(1791, 2)) {
            hero_joins(1791, 17000);
            st_vSet(1791, 1);
            st_szStart(1791, 360);
        }
        if (st_Message(1791, 3)) side_end(179);
        // An offer turned down with answer 4 or left to expire sends the hero to a random empire
        // instead. The new fleet loses its tag at once and is an ordinary fleet of that empire;
        // answer 3 ends the story without this.
        if (st_Message(1791, 4) || st_Elevul(1791)) {
            const int r = GetRndBirodalom(0, 0, 0);
            st_fNewEx(_s(5, 1791), r, 1791, 0, 2, 0);
            st_RemoveFlottaAzonosito(1791);
            side_end(179);
        }
        hero_fee_due(179, 1791, 1791, 1798, 17000, 1792, 0);
        hero_fee_answer(1792, 1798, 17000);
        if (st_Message(1792, 3) || st_Elevul(1792)) {
            dismissed = true;
            side_end(179);
        }
        if (st_vGet(1791) && hero_in_battle(179, 1791)) StoryAdat.BattleDamageBonus += 13;
        if (side_sale_attempt() / 10 == 179) {
            dismissed = true;
            side_end(179);
        }
        if (dismissed) hero_departs(179, 179, 1791, 10);
    });
}

// --- 180: a unique copy of the player's strongest ship -----------------------------------------------------------
void story180() {
    StoryBlock(180, [](bool setUp) {
        if (setUp) {
            int valasztott = 0, ero = 0;
            for (int h = 1; h <= OsszHanyHajo; ++h) {
                const int f = Hajok[h].hFlotta;
                if (Hajok[h].hTerv == SZABAD_TERV || !FlottaHasznalt(f) || Flottak[f].fTulaj != EN) continue;
                const TervTipus* t = Hajok[h].hTerv >= 1 ? TervRekord(EN, Hajok[h].hTerv) : nullptr;
                // Designs that carry a story id are passed over, so no hero ship of another story
                // can be chosen as the model.
                if (!t || t->tTipus != 1 || t->tStorySzin != 0) continue;
                // The first candidate is taken whatever its strength, so a design of strength 0
                // can be chosen too. After that only a greater strength replaces it, and among
                // equals the first one found stays.
                if (!valasztott || t->tEro > ero) valasztott = Hajok[h].hTerv, ero = t->tEro;
            }
            if (!valasztott) {
                side_end(180, false);
                return;
            }
            NewMessage(1801, 60);
            SetParamStr(1, TervRekord(EN, valasztott)->tNev);
            st_vSet(1801, 0);
            // The design number, not the ship, is remembered. The ship that changes is looked for
            // only when the player answers.
            st_vSet(1802, valasztott);
        }
        if (st_Message(1801, 2) || st_Message(1801, 4)) {
            const int d = st_vGet(1802);
            const int n = st_GetTerv(EN, 1801, 3);
            // Without story design 1801 in the design data the default design would come back: it must not be
            // overwritten.
            TervTipus* uj = TervRekord(EN, n);
            if (!uj || uj->tStorySzin != 1801 || !TervRekord(EN, d)) throw CStoryWinException(180);
            // The copy carries over the whole record of the model, including its name and a story
            // id of 0. The fields that make the design unique must therefore be written after it.
            TervCopy(EN, d, n);
            uj = TervRekord(EN, n);
            uj->tStorySzin = 1801;
            uj->tLathato = 0;
            uj->tNemLehetModositani = 1;
            std::memset(uj->tNev, 0, sizeof uj->tNev);
            const CString name = _s(5, 1801);
            std::memcpy(uj->tNev, static_cast<const char*>(name), strnlen(name, ST_MAX_DESIGN_NAME));
            for (int h = 1; h <= OsszHanyHajo; ++h) {
                const int f = Hajok[h].hFlotta;
                if (Hajok[h].hTerv != d || !FlottaHasznalt(f) || Flottak[f].fTulaj != EN) continue;
                // Fleet totals depend on the design, so the ship is taken off under the old number
                // and added under the new one, with the change in between. The loop then stops: of
                // three ships of the design only one becomes the unique ship.
                HajoFlottahozHozzaszamol(f, d, -1);
                Hajok[h].hTerv = int16_t(n);
                HajoFlottahozHozzaszamol(f, n, 1);
                break;
            }
            st_vSet(1801, 1);
        }
        if (st_vGet(1801) && hero_in_battle(180, 1801)) StoryAdat.BattleHitBonus += 30;
        if (side_sale_attempt() / 10 == 180) {
            // On a sale the design turns into an ordinary one again: named after its base
            // invention, without a story id, visible and open to changes. The check of the id
            // keeps this from touching another design.
            if (TervTipus* t = TervRekord(EN, st_GetTerv(EN, 1801, 3)); t && t->tStorySzin == 1801) {
                std::memset(t->tNev, 0, sizeof t->tNev);
                const char* base = side_invention_name(t->tAlapTalalmany);
                std::memcpy(t->tNev, base, strnlen(base, ST_MAX_DESIGN_NAME));
                t->tStorySzin = 0;
                t->tLathato = 1;
                t->tNemLehetModositani = 0;
            }
            side_end(180);
        }
        if (st_Message(1801, 5) || st_Elevul(1801)) side_end(180);
    });
}

// --- 181: hero fleet with a patron empire ------------------------------------------------------------------------
void story181() {
    StoryBlock(181, [](bool setUp) {
        bool dismissed = false;
        if (setUp) {
            st_vSet(1819, 0);
            st_vSet(1818, 0);
            st_Ozonviz(10, 1812, 181);
            st_szStart(1819, 1);
        }
        if (st_Counter(1819)) {
            if (side_developed(9) && MoneyMennyi(EN, 0) > 50000 && side_strength() > 3000) {
                const int r = GetRndBirodalom(0, 0, 0);
                NewMessage(1811, 60);
                // Variable 1811 remembers the patron empire named in the offer. When the hero
                // leaves, the ships go to this empire and not to empire 10 as in the neighbouring
                // stories.
                st_vSet(1811, r);
                side_param_empire(1, r);
            } else {
                st_szStart(1819, 570);
            }
        }
        if (st_Message(1811, 2) || st_Message(1811, 5)) {
            hero_joins(1811, 25000);
            st_szStart(1811, 360);
            st_szStart(1813, 100);
            st_vSet(1819, 1);
        }
        if (st_Message(1811, 4) || st_Message(1811, 6) || st_Elevul(1811)) side_end(181);
        // A lost hero is noticed after a battle or on the next day. Open messages are withdrawn
        // first, so the player cannot still pay for a ship that no longer exists.
        if ((st_SpWarPart(0) || st_Daily()) && st_vGet(1819) && !st_hSearch(EN, 1811)) {
            st_RemoveMessage(1812);
            st_RemoveMessage(1814);
            side_end(181);
        }
        hero_fee_due(181, 1811, 1811, 1818, 25000, 1812, 60);
        hero_fee_answer(1812, 1818, 25000);
        if (st_Message(1812, 3)) {
            dismissed = true;
            st_szStop(1811);
            side_end(181);
        }
        if (st_Elevul(1812)) {
            NewMessage(1813, 0);
            st_szStop(1811);
            dismissed = true;
            side_end(181);
        }
        if (st_Message(1814, 2) || st_Elevul(1814)) st_ViszonyValt(EN, st_vGet(1811), -10);
        if (st_Message(1814, 3)) {
            dismissed = true;
            side_end(181);
        }
        if (st_vGet(1819) && hero_in_battle(181, 1811, false)) StoryAdat.BattleHitBonus += 18;
        if (side_sale_attempt() / 10 == 181) {
            dismissed = true;
            side_end(181);
        }
        if (dismissed) hero_departs(181, 181, 1811, st_vGet(1811));
    });
}

// --- 182: hero fleet for 28 thousand a year ----------------------------------------------------------------------
void story182() {
    StoryBlock(182, [](bool setUp) {
        bool dismissed = false;
        if (setUp) {
            st_vSet(1821, 0);
            st_vSet(1828, 0);
            st_szStart(1829, 1);
            st_Ozonviz(10, 1822, 182);
        }
        if (st_Counter(1829)) {
            if (side_developed(10) && side_strength() > 2000)
                NewMessage(1821, 60);
            else
                st_szStart(1829, 590);
        }
        if (st_Message(1821, 2)) {
            hero_joins(1821, 28000);
            st_szStart(1821, 360);
            st_vSet(1821, 1);
        }
        // The loss of the hero is found here within a day, which is why the battle bonus below
        // calls hero_in_battle with false.
        if (st_Daily() && st_vGet(1821) && !st_hSearch(EN, 1821)) side_end(182);
        if (st_Message(1821, 3) || st_Elevul(1821)) side_end(182);
        hero_fee_due(182, 1821, 1821, 1828, 28000, 1822, 60);
        hero_fee_answer(1822, 1828, 28000);
        if (st_Message(1822, 3)) {
            dismissed = true;
            st_szStop(1821);
            side_end(182);
        }
        if (st_Elevul(1822)) {
            dismissed = true;
            NewMessage(1823, 0);
            st_szStop(1821);
            side_end(182);
        }
        if (st_vGet(1821) && hero_in_battle(182, 1821, false)) StoryAdat.BattleHitBonus += 28;
        if (side_sale_attempt() / 10 == 182) {
            dismissed = true;
            side_end(182);
        }
        if (dismissed) hero_departs(182, 182, 1821, 10);
    });
}

// --- 183: paid contract with a known empire ----------------------------------------------------------------------
// Variable 1836 keeps whether the contract brought the research and laboratory bonuses (answer 4): only those are
// taken back when it ends, not what a contract paid through answer 7 or 9 never gave.
void research_bonus183(int sign) {
    // Called with 1 to give and with -1 to take back. Both directions use the same amounts, so a
    // full round leaves the bonuses as they were; a changed amount applies to both.
    StoryAdat.ResearchBonus += sign * 20;
    StoryAdat.BaseLabLevel[1] += sign;
    StoryAdat.BaseLabLevel[2] += sign;
    st_vSet(1836, sign > 0 ? 1 : 0);
}

void story183() {
    StoryBlock(183, [](bool setUp) {
        bool ended = false;
        // Sets the speaker for the message just posted, so it has to be called after NewMessage.
        const auto partner = [] {
            const int r = st_vGet(1839);
            speaker(r);
            return r;
        };
        if (setUp) {
            const int r = GetIsmertBirodalom(5, 0, 0);
            if (!r) throw CStoryWinException(183);
            st_vSet(1839, r);
            NewMessage(1831, 60);
            speaker(r);
            side_param_empire(1, r);
            st_vSet(1838, 0);
            st_vSet(1837, 0);
            st_vSet(1836, 0);
        }
        const auto chance_counter = [] {
            st_szStart(1831, 180);
            if (side_rnd(1, 100) > 60) st_szStart(1832, 20);
        };
        if (st_Message(1831, 4)) {
            pay(4000);
            st_vSet(1832, 1);
            research_bonus183(1);
            chance_counter();
        }
        if (st_Message(1831, 7) || st_Message(1831, 9)) {
            pay(3400);
            // An answer 0 from the draw means no invention was found. The price is still paid and
            // the renewals still run, but nothing is granted.
            if (const int i = st_GetRandomTalalmany(-1, 0)) st_SetTalalmanyAllapot(i, 5, EN);
            chance_counter();
        }
        if (st_Message(1831, 3) || st_Message(1831, 6) || st_Message(1831, 10)) {
            st_ViszonyValt(EN, st_vGet(1839), 2);
            side_end(183);
        }
        if (st_Elevul(1831)) side_end(183);
        if (st_Counter(1831)) {
            st_vInc(1838);
            // The counter is started again before the player answers and up to the eighth time
            // only, so with the first start it runs out nine times, the last 1620 days after the
            // signing.
            if (st_vGet(1838) < 9) st_szStart(1831, 180);
            if (st_vGet(1837)) {
                pay(4000);
            } else if (st_vGet(1832)) {
                NewMessage(1834, 60);
                partner();
            } else {
                NewMessage(1832, 60);
                partner();
                st_vSet(1832, 1);
            }
        }
        if (st_Message(1832, 2) || st_Message(1832, 4) || st_Message(1832, 6) || st_Message(1834, 2) ||
            st_Message(1834, 4)) {
            pay(4000);
            if (st_Message(1832, 6) || st_Message(1834, 4)) st_vSet(1837, 1);
        }
        if (st_Message(1832, 5) || st_Message(1834, 3)) {
            ended = true;
            st_szStop(1831);
            side_end(183);
        }
        if (st_Elevul(1832) || st_Elevul(1834)) {
            NewMessage(1833, 0);
            partner();
            ended = true;
            st_szStop(1831);
            side_end(183);
        }
        // Runs only after a refusal or an expiry, and only if the bonuses were really given.
        // research_bonus183(-1) also clears variable 1836, so they cannot be taken back twice.
        if (ended && st_vGet(1836)) research_bonus183(-1);
    });
}

// --- 184: hero fleet that may defect -----------------------------------------------------------------------------
enum class Departure184 { none, away, defects, arrived };

void hire184(int price, int days) {
    const int f = st_fNewEx(_s(5, 1841), EN, 1841, 0, 1, 0);
    // The target is given by its coordinates here, so the planet must exist before they are read.
    // The fleet also keeps its tag 1841, which hero_joins would have removed.
    if (f && LetezoBolygo(last_fn_b)) FlottaMozgat(f, 1, 0, Bolygok[last_fn_b].px, Bolygok[last_fn_b].py);
    pay(price);
    st_szStart(1841, days);
}

void story184() {
    StoryBlock(184, [](bool setUp) {
        // An empire of 0 means that no ships move in this pass, and the code stops before
        // gathering any. Otherwise it names who receives them, and the kind tells what happens to
        // their fleet.
        int empire = 0;
        Departure184 kind = Departure184::none;
        if (setUp) {
            st_vSet(1849, 0);
            st_Ozonviz(10, 1842, 184);
            st_szStart(1849, 1);
        }
        if (st_Counter(1849)) {
            if (side_developed(11) && side_strength() > 3000)
                NewMessage(1841, 60);
            else
                st_szStart(1849, 610);
        }
        // Two years for 100000 or one for 50000: the yearly price is the same, only the time until
        // the next fee message differs.
        if (st_Message(1841, 2)) hire184(100000, 720);
        if (st_Message(1841, 3)) hire184(50000, 360);
        if (st_Message(1841, 4) || st_Elevul(1841)) {
            // The range is 0 to 99, so in 70 of 100 cases the rejected hero appears in the service
            // of a random empire. In the others it is not seen again.
            if (side_rnd(0, 99) < 70) {
                const int r = GetRndBirodalom(0, 0, 0);
                const int p = st_bSearch(-r, 0);
                const int f = st_fNewEx(_s(5, 1841), r, 1841, 0, 2, p);
                if (f) Flottak[f].fAzonosito = 0;
            }
            side_end(184);
        }
        hero_fee_due(184, 1841, 1841, 1848, 50000, 1842, 60);
        hero_fee_answer(1842, 1848, 50000);
        if (st_Message(1842, 3)) {
            empire = 10;
            st_szStop(1841);
            // An even chance between leaving for good and defecting. The story stays open for a
            // defection, because the fleet must first reach its new master.
            if (side_rnd(1, 2) == 1) {
                kind = Departure184::away;
                side_end(184);
            } else {
                kind = Departure184::defects;
            }
        }
        if (st_Elevul(1842)) {
            kind = Departure184::defects;
            empire = 10;
            NewMessage(1843, 0);
            st_szStop(1841);
        }
        // The second stage of a defection: the fleet tagged 1842 has arrived, and variable 1849
        // names the empire it goes to. The gathering below then moves the units from empire 10
        // into a fleet of that empire.
        if (st_ArrivedB(1842, 0) && st_vGet(1849)) {
            empire = st_vGet(1849);
            kind = Departure184::arrived;
            side_end(184);
        }
        // While the defector travels, its loss ends the story, and a fleet that has stopped is
        // sent again to the planet tagged 1841.
        if (st_Daily() && st_vGet(1849)) {
            if (!st_fSearch(1842))
                side_end(184);
            else if (st_FlottaAll(1842))
                st_fMoveToPlanet(1842, 1841);
        }
        if (hero_in_battle(184, 1841, false)) StoryAdat.BattleHitBonus += 20;
        if (side_sale_attempt() / 10 == 184) {
            empire = 10;
            kind = Departure184::away;
            side_end(184);
        }
        if (!empire) return;
        const int g = st_HajoKigyujt(184, empire);
        if (!g) {
            side_end(184);
            return;
        }
        side_fleet_name(g, _s(5, 1841));
        // The tag is set for all kinds and removed again for an arrived fleet, which becomes an
        // ordinary one. The defecting fleet needs it, since the arrival and the daily check look
        // for 1842.
        Flottak[g].fAzonosito = 1842;
        if (kind == Departure184::arrived) {
            Flottak[g].fAzonosito = 0;
        } else if (kind == Departure184::defects) {
            const int r = GetRndBirodalom(0, 0, 0);
            // A value other than 0 switches on the daily check and the arrival test in the
            // following passes.
            st_vSet(1849, r);
            const int p = st_bSearch(-r, 0);
            if (p) {
                st_bAddNewAzonosito(p, 1841);
                FlottaMozgat(g, 1, 1, float(p), 0);
            }
        } else {
            st_fEliminate(-g);
        }
    });
}

// --- 185: star maps from an empire -------------------------------------------------------------------------------
// The planets of R, and the five unowned planets nearest to R within a squared distance of 10000, become known.
void star_maps185(int r) {
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == r && Bolygok[p].pFelderites[EN] >= 0) Bolygok[p].pFelderites[EN] = 1;
    // Two parallel tables, kept in rising order of distance. All places start at the limit of
    // 10000 with planet 0, so planets farther away find no place and unused places can be told by
    // the 0.
    int tav[10], hely[10];
    for (int k = 0; k < 10; ++k) tav[k] = 10000, hely[k] = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (Bolygok[p].pTulaj != 0 || Bolygok[p].pFelderites[EN] < 0) continue;
        // The start value lies above the limit, so a planet for which no usable planet of R is
        // found stays out of the table.
        int d = 20000;
        for (int q = 1; q <= BolygokSzama(); ++q) {
            if (Bolygok[q].pTulaj != r || Bolygok[q].pFelderites[EN] < 0) continue;
            const int dq = int(distsq(Bolygok[p].px, Bolygok[p].py, Bolygok[q].px, Bolygok[q].py));
            if (dq < d) d = dq;
        }
        // Looks for the first place whose distance is not smaller. With 400 and 900 stored, a
        // planet at 625 stops at place 1, and the 900 moves on to place 2.
        int i = 0;
        while (i < 10 && tav[i] < d) ++i;
        if (i == 10) continue;
        // Moves from the end towards the gap, since the other direction would overwrite entries
        // before they are copied. The tenth entry drops out.
        for (int k = 9; k > i; --k) tav[k] = tav[k - 1], hely[k] = hely[k - 1];
        tav[i] = d, hely[i] = p;
    }
    for (int k = 0; k < 5; ++k)
        if (hely[k]) Bolygok[hely[k]].pFelderites[EN] = 1;
}

void story185() {
    StoryBlock(185, [](bool setUp) {
        if (setUp) {
            const int r = GetRndBirodalom(0, 0, 0);
            st_vSet(1859, r);
            NewMessage(1851, 60);
            side_param_empire(1, r);
        }
        const int r = st_vGet(1859);
        if (st_Message(1851, 2)) {
            pay(1400);
            st_szStart(1851, 100);
            star_maps185(r);
            StoryAdat.BaseLabLevel[0] += 1;
        }
        if (st_Message(1851, 3) || st_Elevul(1851)) side_end(185);
        // The demand that follows the maps comes only from an empire that still exists. The range
        // of r is checked before it is used as an index.
        if (st_Counter(1851) && r >= 1 && r <= 18 && (BirodalomEl[r] & 1)) {
            NewMessage(1852, 100);
            side_param_empire(1, r);
            speaker(r);
        }
        // The player chooses between two losses: answer 2 or silence keeps the laboratory level
        // and costs 9 points of relations, while answer 3 gives the level back and leaves the
        // relations alone.
        if (st_Message(1852, 2) || st_Elevul(1852)) {
            st_ViszonyValt(EN, r, -9);
            side_end(185);
        }
        if (st_Message(1852, 3)) {
            StoryAdat.BaseLabLevel[0] -= 1;
            side_end(185);
        }
    });
}

// --- 186: renewable agreement ------------------------------------------------------------------------------------
void story186() {
    StoryBlock(186, [](bool setUp) {
        if (setUp) {
            const int r = GetIsmertBirodalom(0, 0, 0);
            NewMessage(1861, 60);
            side_param_empire(2, r);
            st_vSet(1869, r);
            st_vSet(1868, 0);
        }
        if (st_Message(1861, 2)) {
            pay(2000);
            st_szStart(1862, 180);
        }
        if (st_Message(1861, 3) || st_Elevul(1861)) side_end(186);
        if (st_Counter(1862)) {
            st_vInc(1868);
            // Started again up to the fifth time, so the counter runs out six times in all, the
            // last 1080 days after the signing. A message is open for 60 days and is therefore
            // settled before the next one comes.
            if (st_vGet(1868) < 6) st_szStart(1862, 180);
            NewMessage(1862, 60);
        }
        if (st_Message(1862, 2)) pay(2000);
        if (st_Message(1862, 3)) side_end(186);
        if (st_Elevul(1862)) {
            NewMessage(1863, 0);
            side_end(186);
        }
    });
}

// --- 187: paid military advisers ---------------------------------------------------------------------------------
void advisers187(int sign) {
    // One function gives and takes back the three battle bonuses with the same amounts, so each
    // call with 1 needs exactly one with -1 when the advisers leave.
    StoryAdat.ShipDamageBonus += sign * 10;
    StoryAdat.ShipHitBonus += sign * 15;
    StoryAdat.TankDamageBonus1 += sign * 20;
}

void story187() {
    StoryBlock(187, [](bool setUp) {
        if (setUp) {
            const int r = GetRndBirodalom(0, 0, 0);
            NewMessage(1871, 60);
            side_param_empire(1, r);
        }
        if (st_Message(1871, 2)) {
            pay(3500);
            advisers187(1);
            st_szStart(1872, 180);
        }
        if (st_Message(1871, 3) || st_Elevul(1871)) side_end(187);
        if (st_Counter(1872)) {
            if (st_vGet(1879))
                pay(3500);
            else
                NewMessage(1872, 60);
            // There is no count of renewals here as in story 186: the fee returns every 180 days
            // until the player refuses or lets a message expire.
            st_szStart(1872, 180);
        }
        if (st_Message(1872, 2) || st_Message(1872, 4)) {
            pay(3500);
            if (st_Message(1872, 4)) st_vSet(1879, 1);
        }
        if (st_Message(1872, 3)) {
            // The bonuses are withdrawn here and at the expiry below, the two ways out after a
            // contract was signed. Declining the first offer ends the story without it, as nothing
            // was given yet.
            advisers187(-1);
            side_end(187);
        }
        if (st_Elevul(1872)) {
            NewMessage(1873, 0);
            advisers187(-1);
            side_end(187);
        }
    });
}

} // namespace side171

// The stories pass no values to each other through story variables: each uses numbers from its own
// ten, such as 1810 to 1819 for story 181. A new variable or counter has to keep to the range of
// its story.
void st_Rnd_171() {
    using namespace side171;
    story171();
    story172();
    story173();
    story174();
    story176();
    story177();
    story178();
    story179();
    story180();
    story181();
    story182();
    story183();
    story184();
    story185();
    story186();
    story187();
}
