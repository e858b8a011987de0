// Planet guns fire at the enemy ships of the planet's owner wherever they are; special equipment acts every tenth
// call (jammers silence nearby enemies' special weapons, cloaking devices hide ships that have not fired lately and
// have no enemy close by); and the battle's figures: side strengths, the selection summary, who can still retreat
// and the experience bonus of the sides that faced a stronger enemy.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"

#include <algorithm>

// Runs the planet's side of a battle tick and then works out the battle's figures. SpaceWarFrissit
// calls the gun step and the equipment step only while the game is not paused, but infoszamol on
// every tick. The equipment pass leaves jammed and cloaked flags on the ships, and the gun step
// reads the cloaked flag through ellensegkigyujtcs when it looks for a target. infoszamol totals
// strengths first, because the selection summary, the panel figures and the one-time experience
// bonus follow from the same ship and gun values.
int32_t gfxvadaszdefendattack = 50;
// Own, enemy and other totals for the panel. They are shared by all battle slots, so infoszamol
// writes them only for the battle being shown.
int32_t spihanysajathajo, spihanyellensegeshajo, spihanyegyebhajo;
int32_t spihanysajatvadasz, spihanyellensegesvadasz, spihanyegyebvadasz;
int32_t spisajatfirepower, spiellensegesfirepower, spiegyebfirepower;

namespace {
// These values repeat the initialisers above; a changed default must be changed in both places.
QTV_AT_START(Legacy_RegisterReset([] {
    gfxvadaszdefendattack = 50;
    spihanysajathajo = spihanyellensegeshajo = spihanyegyebhajo = 0;
    spihanysajatvadasz = spihanyellensegesvadasz = spihanyegyebvadasz = 0;
    spisajatfirepower = spiellensegesfirepower = spiegyebfirepower = 0;
}));
} // namespace

namespace {

// The file and line are taken here, so every roll made through this helper is logged under this
// line and not under its caller's.
int rnd_spwc_bolygo(int a, int b) {
    return rndlog(6, a, b, __FILE__, __LINE__);
}

} // namespace

// Fills list with slot numbers in ascending order and returns how many there are. The caller must
// provide room for shipSlots() entries, since nothing here limits the writing.
int SpwC::ellensegkigyujtcs(int empire, int32_t* list) {
    int n = 0;
    for (int i = 0; i < shipSlots(); ++i) {
        const urhajotipus& h = urhajok[i];
        if (h.hasznalt && !h.cloaked && h.tulaj != 0 && spwmiellensegcscs(empire, h.tulaj)) list[n++] = i;
    }
    return n;
}

// A gun waits out its reload, checks its target, reloads and then fires.
void SpwC::SpaceWarBolygo() {
    for (int g = 0; bolygoFegyverek && g < std::clamp(bolygoFegyverDarab, 0, 50); ++g) {
        bolygofegyvertipus& gun = bolygoFegyverek[g];
        hajofegyvertipus& m = gun.mount;
        if (m.fegyver == -1) continue;
        // The counter has to fall below zero, so a value of 3 skips three calls and the gun acts
        // on the fourth.
        if (--m.toltes >= 0) continue;
        // A stored target can outlive its ship, so it is dropped once its slot is out of range or
        // no longer in use.
        if (gun.celpont != -1 && (gun.celpont < 0 || gun.celpont >= shipSlots() || !urhajok[gun.celpont].hasznalt))
            gun.celpont = -1;
        const int T = m.ujratoltes;
        // The random part spreads the shots: with T = 30 the wait becomes 30 to 39. It is set
        // before a target is found, so a gun with nothing to shoot at also waits a full reload
        // before looking again.
        m.toltes = m.toltesKezdet = T + rnd_spwc_bolygo(0, T / 3 - 1);
        int cel = gun.celpont;
        if (cel == -1) {
            int32_t lista[120];
            // Takes the enemy in the lowest slot, not the nearest one. The choice is not stored in
            // celpont, so it is made afresh for each shot.
            if (ellensegkigyujtcs(bolygoTulaj, lista) > 0) cel = lista[0];
        }
        if (cel == -1) continue;
        const PONTTYPE honnan = {gun.pos[0], gun.pos[1], gun.pos[2], 0};
        Loves2(bolygoTulaj, &honnan, 2, &gun, &urhajok[cel], m.fegyver, 1);
    }
}

void SpwC::SpaceWarSpecialpodfrissit() {
    // InitSpaceWar sets the counter to 1, so the first call of a battle already does the work and
    // cloaks apply from the start.
    if (--podVisszaszamlalo != 0) return;
    podVisszaszamlalo = 10;
    const int n = shipSlots();
    for (int i = 0; i < n; ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt) continue;
        // Both flags are rebuilt from nothing on each pass, so a ship stops being jammed as soon
        // as no jammer is near it.
        h.jammed = h.cloaked = false;
        if (h.revealTimer > 0) --h.revealTimer;
    }
    for (int a = 0; a < n; ++a) {
        urhajotipus& A = urhajok[a];
        if (!A.hasznalt || !(A.felszereles & (64 | 512 | 1024))) continue;
        for (int b = 0; b < n; ++b) {
            urhajotipus& B = urhajok[b];
            if (!B.hasznalt || !spwmiellensegcscs(B.tulaj, A.tulaj)) continue;
            const float d = tavnegyzet(&A.pos, &B.pos);
            if (d >= 10000.0f) continue;
            // The jammer marks the other ship, whereas the cloak test on the next line changes the
            // carrier's own timer.
            if (A.felszereles & 64) B.jammed = true;
            // The timer drops by one per pass, so 50 lasts 50 passes, or 500 calls. It is set
            // again only after running out, and an enemy still close by then starts another full
            // period.
            if ((A.felszereles & 1024) && A.revealTimer == 0 && d < 400.0f) A.revealTimer = 50;
        }
    }
    // Cloaking needs its own loop after the pairs are done, because any enemy may still have
    // started a ship's reveal timer.
    for (int i = 0; i < n; ++i) {
        urhajotipus& h = urhajok[i];
        if (h.hasznalt && (h.felszereles & 1024) && h.revealTimer == 0) {
            h.cloaked = true;
            // A foreign ship that vanishes must also leave the selection, or the player could keep
            // following it.
            if (h.kijelolt && h.tulaj != jatekos) kijelolesleszedurhajo(&h);
        }
        seturhajopos(i);
    }
}

namespace {

// A planet gun's worth: the strength of the invention its building type names; 0 unless armed and standing.
int32_t agyuErtek(int bolygo, const bolygofegyvertipus& g) {
    if (g.mount.fegyver == -1 || g.building == 0 || bolygo < 1 || bolygo > 200 || !Epuletek[bolygo] ||
        g.building > BuildingSlots(bolygo))
        return 0;
    const int tipus = Epuletek[bolygo][g.building].eTipus;
    // Both range checks guard table lookups; a building type or invention number outside them
    // counts as worth nothing.
    if (tipus < 1 || tipus > 55) return 0;
    const int t = EpuletekLeiro[tipus].Talalmany;
    return t >= 0 && t < 193 ? TalalmanyokrEro[t] : 0;
}

} // namespace

// The summary of the player's selection for the panels and the weapon buttons: the tick's statistics pass makes
// it, and the shown battle's animation step makes it again, so that a unit picked while the battle is paused shows
// at once. It is the local player's view alone; no rule reads it.
void SpwC::kijelolesinfo() {
    const int agyuk = bolygoFegyverek ? std::clamp(bolygoFegyverDarab, 0, 50) : 0;
    infoDarab = kijeloltDarab;
    infoHajoDarab = kijeloltHajoDarab;
    infoAgyuDarab = kijeloltAgyuDarab;
    infoUtolso = kijeloltHajo;
    infoFajta = kijeloltFajta;
    infoSajat = sajatKijelolt;
    infoKijeloltHajok = infoSerules = infoHp = infoPajzsFogyott = infoPajzs = infoEro = 0;
    // Stays -1 when no selected ship stack supplies experience, which keeps that case apart from a
    // real total of 0.
    infoTapasztalat = -1;
    if (kijeloltHajo != -1 && kijeloltDarab != 0) {
        for (int i = 0; i < shipSlots(); ++i) {
            const urhajotipus& h = urhajok[i];
            // Ships of any owner but 0 count here, while the weapon readiness below takes the
            // local player's ships alone.
            if (!h.hasznalt || !h.kijelolt || h.tulaj == 0) continue;
            ++infoKijeloltHajok;
            infoSerules += h.serules;
            infoPajzsFogyott += h.pajzsFogyott;
            infoPajzs += h.pajzs;
            infoHp += h.hp;
            infoEro += hajoertek(&h);
            // Adds up the whole-number average of each stack: 30 over 4 ships gives 7 and 9 over 3
            // gives 3, so the total is 10.
            if (h.tapasztalat >= 0 && h.darab > 0)
                infoTapasztalat = (infoTapasztalat < 0 ? 0 : infoTapasztalat) + h.tapasztalat / h.darab;
        }
        for (int g = 0; g < agyuk; ++g) {
            const bolygofegyvertipus& gun = bolygoFegyverek[g];
            if (gun.building == 0 || !gun.kijelolt) continue;
            ++infoKijeloltHajok;
            infoEro += agyuErtek(bolygo, gun);
        }
    }

    // Weapon readiness of the player's selected ships, per weapon row and then per button.
    if (kijeloltHajo != -1 && kijeloltDarab != 0) {
        // Indexed by weapon number: barrels mounted, barrels switched on and best readiness. With
        // nothing selected this block is skipped and the button figures keep their last values.
        int32_t csovek[40] = {}, bekapcsolt[40] = {}, kesz[40] = {};
        for (int32_t& n : variantCounts) n = 0;
        for (int i = 0; i < shipSlots(); ++i) {
            const urhajotipus& h = urhajok[i];
            if (!h.hasznalt || !h.kijelolt || h.tulaj != jatekos) continue;
            if (h.veletlen >= 0 && h.veletlen < 6) ++variantCounts[h.veletlen];
            for (int w = 0; h.fegyverek && w < h.fegyverDarab; ++w) {
                const hajofegyvertipus& m = h.fegyverek[w];
                if (m.fegyver < 0 || m.fegyver >= 40) continue;
                csovek[m.fegyver] += m.darab;
                if ((uint32_t(h.fegyverKapcsolo) >> (m.fegyver % 32)) & 1u) bekapcsolt[m.fegyver] += m.darab;
                // Skips mounts that never began a reload, which would divide by zero. With 30 of
                // 40 left the result is 169 - 127 = 42; a full wait gives 0 and a counter at -1
                // gives 170. The readiest mount decides the row.
                if (m.toltesKezdet != 0)
                    kesz[m.fegyver] =
                        std::max(kesz[m.fegyver], std::clamp(169 - m.toltes * 170 / m.toltesKezdet, 0, 170));
            }
        }
        for (int g = 0; g < 10; ++g) {
            groupWeapons[g] = groupEnabled[g] = groupReady[g] = 0;
            // A button gathers the weapon rows whose bits are set in its mask, from bit 0 to bit
            // 20.
            for (int w = 0; w <= 20; ++w) {
                if (!((uint32_t(fegyvernevek[g].maszk) >> w) & 1u)) continue;
                groupWeapons[g] += csovek[w];
                groupEnabled[g] += bekapcsolt[w];
                groupReady[g] = std::max(groupReady[g], kesz[w]);
            }
            // -1 means no such weapon, 6 all switched off, 7 all on and 3 mixed, so 4 of 10
            // barrels on gives 3.
            weaponCategoryState[g] = groupWeapons[g] == 0            ? -1
                                     : groupEnabled[g] == 0          ? 6
                                     : groupEnabled[g] == groupWeapons[g] ? 7
                                                                     : 3;
        }
    }
}

void SpwC::infoszamol() {
    for (oldaltipus& o : oldalak) o.ero = 0;
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt || h.tulaj < 1 || h.tulaj > 18) continue;
        // The value is kept on the ship so that the panel totals further down need not work it out
        // again.
        h.infoErtek = hajoertek(&h);
        oldalak[h.tulaj].ero += h.infoErtek;
    }
    for (int i = 0; vadaszok && i < vadaszDarab; ++i) {
        const vadasztipus& v = vadaszok[i];
        if (!v.hasznalt || v.tulaj < 1 || v.tulaj > 18) continue;
        const int e = v.tulaj, d = v.fighterDesign;
        if (Tervek[e] && d >= 1 && d <= OsszHanyTerv[e]) oldalak[e].ero += Tervek[e][d].tEro * v.units;
    }
    const int agyuk = bolygoFegyverek ? std::clamp(bolygoFegyverDarab, 0, 50) : 0;
    if (bolygoTulaj >= 1 && bolygoTulaj <= 18)
        for (int g = 0; g < agyuk; ++g) oldalak[bolygoTulaj].ero += agyuErtek(bolygo, bolygoFegyverek[g]);

    kijelolesinfo();

    // The scales multiply: two guns at 0.9 and 0.8 leave 0.72, and a planet without guns stays at
    // 1.
    planetShield = 1.0f;
    for (int g = 0; g < agyuk; ++g)
        if (bolygoFegyverek[g].building != 0) planetShield *= bolygoFegyverek[g].gunScale;

    // The setting is sent as a message with the player and the battle's slot number, not written
    // here. The send repeats on each call until the side's own value agrees.
    if (latszik && jatekos >= 0 && jatekos <= 18 && gfxvadaszdefendattack != oldalak[jatekos].vadaszMod) {
        int32_t mezok[3] = {gfxvadaszdefendattack, jatekos, int32_t(this - spw)};
        Multi_Send(119, EN, 4, &mezok[0], 4, &mezok[1], 4, &mezok[2], 0);
    }
    if (latszik) {
        spihanysajathajo = spihanyellensegeshajo = spihanyegyebhajo = 0;
        spihanysajatvadasz = spihanyellensegesvadasz = spihanyegyebvadasz = 0;
        spisajatfirepower = spiellensegesfirepower = spiegyebfirepower = 0;
        // Gives 0 for the player's own units, 1 for enemies and 2 for the rest, matching the order
        // of the three pointer tables below.
        const auto csoport = [this](int owner) { return owner == jatekos ? 0 : spwmiellensegcscs(jatekos, owner) ? 1 : 2; };
        int32_t* hajok[3] = {&spihanysajathajo, &spihanyellensegeshajo, &spihanyegyebhajo};
        int32_t* vadaszDb[3] = {&spihanysajatvadasz, &spihanyellensegesvadasz, &spihanyegyebvadasz};
        int32_t* ero[3] = {&spisajatfirepower, &spiellensegesfirepower, &spiegyebfirepower};
        for (int i = 0; i < shipSlots(); ++i) {
            const urhajotipus& h = urhajok[i];
            if (!h.hasznalt || h.tulaj == 0) continue;
            *hajok[csoport(h.tulaj)] += h.darab;
            *ero[csoport(h.tulaj)] += h.infoErtek;
        }
        // Fighters add their craft; their firepower figure stays out, as the panel has always shown it.
        for (int i = 0; vadaszok && i < vadaszDarab; ++i)
            if (vadaszok[i].hasznalt) *vadaszDb[csoport(vadaszok[i].tulaj)] += vadaszok[i].units;
        for (int g = 0; g < agyuk; ++g) *ero[csoport(bolygoTulaj)] += agyuErtek(bolygo, bolygoFegyverek[g]);
    }

    for (oldaltipus& o : oldalak) o.visszavonulhat = false;
    for (int i = 0; i < shipSlots(); ++i) {
        const urhajotipus& h = urhajok[i];
        // One ship able to move is enough for its side. It counts for its original owner, unlike
        // the strengths, which go to the current one.
        if (h.hasznalt && h.benultIdo == 0 && !h.visszavonul && h.atallitasIdo == 0 && h.tipusnev &&
            h.tipusnev->sebesseg != 0.0f && h.eredetiTulaj >= 0 && h.eredetiTulaj <= 18)
            oldalak[h.eredetiTulaj].visszavonulhat = true;
    }
    for (int i = 0; vadaszok && i < vadaszDarab; ++i)
        if (vadaszok[i].hasznalt && !vadaszok[i].visszavonul && vadaszok[i].tulaj >= 0 && vadaszok[i].tulaj <= 18)
            oldalak[vadaszok[i].tulaj].visszavonulhat = true;

    // InitSpaceWar sets elsoInfo, so everything below runs once per battle, on the strengths just
    // totalled.
    if (!elsoInfo) return;
    elsoInfo = false;
    for (int a = 0; a < 19; ++a) {
        oldaltipus& o = oldalak[a];
        if (o.ero == 0) continue;
        // A side qualifies when its strength is under three times that of any one enemy: 200
        // against 67 does (200 < 201), against 66 does not. The 64-bit product cannot overflow.
        for (int b = 0; b < 19 && !o.tulerobenVolt; ++b)
            if (spwmiellensegcscs(a, b) && int64_t(o.ero) < 3 * int64_t(oldalak[b].ero)) o.tulerobenVolt = true;
    }
    for (int i = 0; i < shipSlots(); ++i) {
        const urhajotipus& h = urhajok[i];
        if (!h.hasznalt || h.tulaj < 1 || h.tulaj > 18 || !h.hajok || h.darab <= 0 || h.hajok[0] < 0) continue;
        if (!oldalak[h.tulaj].tulerobenVolt) continue;
        for (int m = 0; m < h.darab; ++m) {
            // Experience belongs to the single ships in the stack, so each valid ship number gets
            // its own point.
            const int idx = h.hajok[m];
            // The experience byte stops at its top rather than wrapping to a new ship.
            if (Hajok && idx >= 1 && idx <= OsszHanyHajo && Hajok[idx].hCsata < 255) ++Hajok[idx].hCsata;
        }
    }
}
