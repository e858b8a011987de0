// The shown battle's selection and the player's mouse orders: the unit under the pointer and the pointer's shape,
// the drag box, the left click (select, Shift adds or removes), the number-key groups, and the right click that
// turns into network commands (move, attack, direct fire) applied on every peer one turn later.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <algorithm>
#include <cmath>

namespace {

// The battle zone's hot-zone value (zone 46).
constexpr int KIJELOLES_CSATATER = 76;

// Projects a ship to the screen. The z it hands back is the depth in front of the camera, not the
// projected value: callers take z < 0 as visible and measure the ship's size on the screen from
// it.
void kijeloles_hajo(const SpwC& s, urhajotipus& h, PONTTYPE* out) {
    PONTTYPE c;
    float r = 0;
    if (scene_slot(&h.meshid)) {
        GetObjCenter(&h.meshid, &c, &r);
        TransformPoint(&c, out);
        out->z = c.z;
        return;
    }
    // A ship without a scene object yet: its position in the scene.
    c = {h.pos.x * s.sceneScale + s.kozeppont.x, h.pos.y * s.sceneScale + s.kozeppont.y,
         h.pos.z * s.sceneScale + s.kozeppont.z, 0};
    RotateAndTransformPoint(&c, out);
}

// The same for a bare battle position, which is scaled and moved to the scene's centre first; used
// for planet guns.
void kijeloles_pont(const SpwC& s, const float* p, PONTTYPE* out) {
    const PONTTYPE c = {p[0] * s.sceneScale + s.kozeppont.x, p[1] * s.sceneScale + s.kozeppont.y,
                        p[2] * s.sceneScale + s.kozeppont.z, 0};
    RotateAndTransformPoint(&c, out);
}

// The projections are called through this table, so the selection code does not depend on the 3D
// engine directly. The reset below puts these four back and clears the click count.
const SpwVetitesTipus kijeloles_motor = {kijeloles_hajo, kijeloles_pont, TransformTav, SikMetszespont};

QTV_AT_START(Legacy_RegisterReset([] {
    SpwVetites = kijeloles_motor;
    SpwKattintasok = 0;
}));

} // namespace

SpwVetitesTipus SpwVetites = kijeloles_motor;
int32_t SpwKattintasok;

void SpwKattint() {
    ++SpwKattintasok;
    PlaySoundGlobal(0);
}

namespace {

// The selection line, the move line and the attack line share one throttle: at most one line every 31 sub-ticks,
// only in the shown battle and only for ordinary ship classes.
void kijeloles_beszed(const SpwC& s, int index, const urhajotipus& h, int event) {
    if (!s.latszik || h.tipus >= 8 || beszedlasttick + 30 >= acttick2) return;
    beszedlasttick = acttick2;
    // The ship's slot chooses one of three speakers: slot 4 gives 4 % 3 + 1 = 2.
    SpaceWarSpeaker.Play(index % 3 + 1, event);
}

// Orders go through this test because a click can also select a foreign ship, which must not be
// commanded.
bool kijeloles_sajat(const SpwC& s, const urhajotipus& h) { return h.hasznalt && h.kijelolt && h.tulaj == s.jatekos; }

// The battle-plane point under a screen point, in battle units.
PONTTYPE kijeloles_sikpont(const SpwC& s, float x, float y) {
    // Casts the screen point onto the plane in scene units, then takes off the centre and the
    // scale. A scale of zero is replaced by 1 to avoid dividing by it.
    const PONTTYPE p = {x, y, 0, 0};
    PONTTYPE P = {};
    SpwVetites.sik(&p, s.gridPlane * s.sceneScale + s.kozeppont.x, &P);
    const float k = s.sceneScale != 0 ? s.sceneScale : 1;
    return {(P.x - s.kozeppont.x) / k, (P.y - s.kozeppont.y) / k, (P.z - s.kozeppont.z) / k, 0};
}

// Sends two numbers followed by the battle's slot; the type decides what the numbers mean, so
// their order is part of the message.
void kijeloles_kuld3(int type, int32_t a, int32_t b) {
    int32_t slot = AktSpaceWar;
    Multi_Send(type, EN, 4, &a, 4, &b, 4, &slot, 0);
}

} // namespace

// A null ship or an owner outside 0 to 18 is no enemy, which also keeps the war table's indexes in
// range.
bool SpwC::ellenseg(const urhajotipus* ship) const {
    return ship && EN >= 0 && EN <= 18 && ship->tulaj >= 0 && ship->tulaj <= 18 && haboru[EN][ship->tulaj] == 1;
}

// Replaces the selection with one gun. The old selection is cleared before the index is checked,
// so a bad index leaves nothing selected.
void SpwC::kijelolagyu(int gun) {
    kijelolesleszed(false);
    if (gun < 0 || !bolygoFegyverek || gun >= std::clamp(bolygoFegyverDarab, 0, 50)) return;
    bolygoFegyverek[gun].kijelolt = true;
    kijeloltHajo = gun;
    // Relies on being called with the pointer over a gun, when hoverKind is 2.
    kijeloltFajta = hoverKind;
    kijeloltDarab = kijeloltAgyuDarab = 1;
    if (bolygoTulaj == jatekos) ++sajatKijelolt;
}

void SpwC::kijelolinvertagyu(int gun) {
    if (gun < 0 || !bolygoFegyverek || gun >= std::clamp(bolygoFegyverDarab, 0, 50)) return;
    // With nothing selected, Shift works like a plain click and may pick a foreign gun. After that
    // only guns of the player's own planet are toggled.
    if (kijeloltDarab == 0) {
        kijelolagyu(gun);
        return;
    }
    if (bolygoTulaj != jatekos) return;
    bolygofegyvertipus& g = bolygoFegyverek[gun];
    // The step is taken from the old flag, before it flips, so the three counts stay in line with
    // the flags.
    const int d = g.kijelolt ? -1 : 1;
    g.kijelolt = !g.kijelolt;
    kijeloltDarab += d;
    kijeloltAgyuDarab += d;
    sajatKijelolt += d;
}

// Applies a left click to whatever SpaceWarMouseMove last found under the pointer.
void SpwC::BalClick() {
    if (vegeBejelentve != 0 || viewMoving || AktIkon != KIJELOLES_CSATATER) return;
    SpwKattint();
    // A left click gives up aiming by hand and then still selects as usual.
    if (MousePointerType == 4) {
        MousePointerType = 0;
        directFireCategory = -1;
    }
    if (hoverKind == 0) {
        kijelolesleszed(false);
    } else if (hoverKind == 1) {
        if (hover < 0 || hover >= shipSlots() || urhajok[hover].visszavonul) return;
        if (KeyShift) {
            // If the selection holds no unit of the player's, it is dropped first, so adding with
            // Shift does not mix his ships with a foreign one.
            if (sajatKijelolt == 0) kijelolesleszed(false);
            kijelolinvert(hover);
        } else {
            kijelol(hover);
            const urhajotipus& h = urhajok[hover];
            if (h.hasznalt && h.tulaj == jatekos) kijeloles_beszed(*this, hover, h, 1);
        }
    } else if (hoverKind == 2) {
        if (KeyShift)
            kijelolinvertagyu(hover);
        else
            kijelolagyu(hover);
    }
}

// Finds the unit under the pointer and picks the pointer's shape; during a box drag it draws the
// box and rebuilds the selection from it instead.
void SpwC::SpaceWarMouseMove() {
    // hover keeps its old value while the search below is skipped, so it means something only
    // together with a hoverKind other than 0.
    hoverKind = 0;
    const int agyuk = bolygoFegyverek ? std::clamp(bolygoFegyverDarab, 0, 50) : 0;
    if (!heightMode && !rotating && !boxSelect) {
        float legjobb = 400;
        int jelolt = -1;
        for (int i = 0; i < shipSlots(); ++i) {
            urhajotipus& h = urhajok[i];
            // Foreign pods cannot be pointed at.
            if (!h.hasznalt || (h.tulaj != jatekos && h.pod)) continue;
            PONTTYPE p;
            SpwVetites.hajo(*this, h, &p);
            if (!(p.z < 0)) continue;
            const float meret = h.tipusnev ? h.tipusnev->meret : 0;
            // The catch radius follows the ship's size at its depth but is at least 10 pixels, so
            // distant ships can still be hit.
            const float sugar = std::max(10.0f, SpwVetites.hossz(1000 * meret, p.z));
            const float d = std::hypot(p.x - float(Mouse_x), p.y - float(Mouse_y));
            // The nearest centre wins and a tie keeps the earlier slot. Guns go on with the same
            // best distance: a ship 12 pixels away loses to a gun at 8 but beats one at 12.
            if (d < legjobb && d < sugar) {
                legjobb = d;
                jelolt = i;
                hoverKind = 1;
            }
        }
        for (int g = 0; g < agyuk; ++g) {
            const bolygofegyvertipus& a = bolygoFegyverek[g];
            if (a.el == 0) continue;
            PONTTYPE p;
            SpwVetites.pont(*this, a.pos, &p);
            if (!(p.z < 0)) continue;
            const float d = std::hypot(p.x - float(Mouse_x), p.y - float(Mouse_y));
            if (d < legjobb && d < 10) {
                legjobb = d;
                jelolt = g;
                hoverKind = 2;
            }
        }
        hover = hoverKind != 0 && legjobb < 400 ? jelolt : -1;
        // Shape 4, aiming by hand, is left alone, since it ends by a click or a group key and not
        // by moving the mouse.
        if (MousePointerType <= 3) {
            bool ellensegesKijelolt = false;
            // With an enemy in the selection the pointer offers selecting (2) and not attacking
            // (3) over foreign units, as enemies cannot be given orders.
            for (int i = 0; i < shipSlots() && !ellensegesKijelolt; ++i)
                ellensegesKijelolt = urhajok[i].hasznalt && urhajok[i].kijelolt && ellenseg(&urhajok[i]);
            if (hover < 0) {
                MousePointerType = 0;
            } else if (hoverKind == 1) {
                if (urhajok[hover].tulaj == jatekos)
                    MousePointerType = 2;
                else
                    MousePointerType = kijeloltDarab > 0 && !ellensegesKijelolt ? 3 : 2;
            } else {
                MousePointerType = bolygoTulaj != jatekos && kijeloltDarab > 0 && !ellensegesKijelolt ? 3 : 2;
            }
        }
    }
    if (!boxSelect) return;

    MousePointerType = 0;
    // Ordering the two corners lets the box be dragged in any direction, and clamping keeps its
    // lines inside the picture.
    const int bal = std::clamp(std::min(leftPressX, mouseX), HatarX1, HatarX2);
    const int jobb = std::clamp(std::max(leftPressX, mouseX), HatarX1, HatarX2);
    const int felso = std::clamp(std::min(leftPressY, mouseY), HatarY1, HatarY2);
    const int also = std::clamp(std::max(leftPressY, mouseY), HatarY1, HatarY2);
    Line(bal, felso, jobb, felso, 7, 255);
    Line(jobb, felso, jobb, also, 7, 255);
    Line(jobb, also, bal, also, 7, 255);
    Line(bal, also, bal, felso, 7, 255);

    // The old flags are saved before the selection is cleared. The box selects afresh on each
    // call, and without them a ship staying inside would count as new and speak again.
    bool elozo[120] = {};
    for (int i = 0; i < shipSlots(); ++i) elozo[i] = urhajok[i].kijelolt;
    kijelolesleszed(false);
    // Sets the flag and the counts together. Guns are handled after ships, so with both in the box
    // the last unit noted is a gun.
    const auto hajotValaszt = [this](int i) {
        urhajok[i].kijelolt = true;
        ++kijeloltDarab, ++kijeloltHajoDarab;
        if (urhajok[i].tulaj == jatekos) ++sajatKijelolt;
        kijeloltHajo = i, kijeloltFajta = 1;
    };
    // Adds to the player's own count without a test, because both callers have already checked
    // that the planet is his.
    const auto agyutValaszt = [this](int g) {
        bolygoFegyverek[g].kijelolt = true;
        ++kijeloltDarab, ++kijeloltAgyuDarab, ++sajatKijelolt;
        kijeloltHajo = g, kijeloltFajta = 2;
    };
    // With Shift, the selection saved in boxSaved and savedGunSelected comes back first and the
    // box adds to it. Units the box leaves again drop out, unless they were saved.
    if (KeyShift) {
        for (int i = 0; i < shipSlots(); ++i)
            if (boxSaved[i] && urhajok[i].hasznalt && urhajok[i].tulaj == jatekos) hajotValaszt(i);
        if (bolygoTulaj == jatekos)
            for (int g = 0; g < agyuk; ++g)
                if (bolygoFegyverek[g].savedGunSelected) agyutValaszt(g);
    }
    const auto bent = [&](const PONTTYPE& p) {
        return p.z < 0 && p.x > float(bal) && p.x < float(jobb) && p.y > float(felso) && p.y < float(also);
    };
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        // Ships brought back by Shift are skipped here, otherwise they would be counted twice.
        if (!h.hasznalt || h.tulaj != jatekos || h.kijelolt || h.visszavonul) continue;
        PONTTYPE p;
        SpwVetites.hajo(*this, h, &p);
        if (!bent(p)) continue;
        hajotValaszt(i);
        if (!elozo[i]) kijeloles_beszed(*this, i, h, 1);
    }
    if (bolygoTulaj == jatekos)
        for (int g = 0; g < agyuk; ++g) {
            const bolygofegyvertipus& a = bolygoFegyverek[g];
            if (a.el == 0 || a.kijelolt) continue;
            PONTTYPE p;
            SpwVetites.pont(*this, a.pos, &p);
            if (bent(p)) agyutValaszt(g);
        }
}

// Gives the selected ships a group number. A ship holds one number, so the new one replaces its
// old group; ships already in the group stay there.
void SpwC::csapatkijelol(int group) {
    if (sajatKijelolt == 0) return;
    for (int i = 0; i < shipSlots(); ++i)
        if (urhajok[i].kijelolt) urhajok[i].csapat = group;
}

// Selects the player's ships of a group in place of the current selection. Aiming by hand is given
// up first, since it belonged to the old selection. Guns have no group here.
void SpwC::csapat(int group) {
    if (viewMoving) return;
    if (MousePointerType == 4) {
        MousePointerType = 0;
        directFireCategory = -1;
    }
    kijelolesleszed(false);
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt || h.csapat != group || h.tulaj != jatekos) continue;
        h.kijelolt = true;
        ++kijeloltDarab, ++kijeloltHajoDarab, ++sajatKijelolt;
        kijeloltHajo = i, kijeloltFajta = 1;
    }
}

// Fixes the point of the plane under the place where the right button went down. Height runs along
// x, so y and z are kept while the height is being set.
void SpwC::magassagbeallitas() {
    heightMode = true;
    const PONTTYPE p = kijeloles_sikpont(*this, float(rightPressX), float(rightPressY));
    heightBaseY = p.y;
    heightBaseZ = p.z;
}

// Turns the pointer's shape into orders: 3 attacks, below 3 moves, 4 fires chosen weapons. Units
// are not changed here; the orders go out as messages.
void SpwC::JobbClick() {
    if (AktIkon != KIJELOLES_CSATATER) return;
    if (felallasValasztas || vegeBejelentve != 0 || viewMoving) return;
    SpwKattint();
    const int agyuk = bolygoFegyverek ? std::clamp(bolygoFegyverDarab, 0, 50) : 0;
    if (MousePointerType == 3) {
        if (hoverKind == 1 && hover >= 0 && hover < shipSlots()) {
            for (int i = 0; i < shipSlots(); ++i) {
                if (!kijeloles_sajat(*this, urhajok[i])) continue;
                // Message 113 sends a ship against a ship, 115 a ship against a gun, and 116 a gun
                // against a ship. Destroyed guns, with el at 0, get no order.
                kijeloles_kuld3(113, i, hover);
                kijeloles_beszed(*this, i, urhajok[i], 2);
            }
            if (bolygoTulaj == jatekos)
                for (int g = 0; g < agyuk; ++g)
                    if (bolygoFegyverek[g].kijelolt && bolygoFegyverek[g].el != 0) kijeloles_kuld3(116, g, hover);
        } else if (hoverKind == 2 && hover >= 0 && hover < agyuk) {
            for (int i = 0; i < shipSlots(); ++i) {
                if (!kijeloles_sajat(*this, urhajok[i])) continue;
                kijeloles_kuld3(115, i, hover);
                kijeloles_beszed(*this, i, urhajok[i], 2);
            }
        }
    } else if (MousePointerType < 3) {
        bool elkuldve = false;
        for (int k = 0; k < shipSlots(); ++k) {
            const urhajotipus& h = urhajok[k];
            if (!kijeloles_sajat(*this, h)) continue;
            // In the editor just the first selected ship gets the move, unless Ctrl is held, which
            // keeps elkuldve false. Outside the editor the flag has no effect.
            if (spacewareditormode && elkuldve) continue;
            PONTTYPE d;
            if (heightMode) {
                d = heightPoint;
            } else {
                // A plain move keeps the ship's own x, its height, and takes y and z from the
                // plane point under the pointer.
                d = kijeloles_sikpont(*this, float(mouseX), float(mouseY));
                d.x = h.pos.x;
            }
            // Each bound is raised to first and lowered to second, so a box narrower than four cells ends on its
            // upper bound.
            const auto korlat = [](float& v, float lo, float hi) {
                if (v < lo) v = lo;
                if (v > hi) v = hi;
            };
            // The target stays two cells inside the box: bounds 0 to 100 with cells of 5 allow 10
            // to 90. The bounds are stored in the order y, z, x.
            korlat(d.y, bounds[0] + 2 * cellSize[0], bounds[1] - 2 * cellSize[0]);
            korlat(d.z, bounds[2] + 2 * cellSize[1], bounds[3] - 2 * cellSize[1]);
            korlat(d.x, bounds[4] + 2 * cellSize[2], bounds[5] - 2 * cellSize[2]);
            // A height order has its point fixed already, so only a plain move needs the pointer
            // inside the box.
            if (!heightMode && !pointerInBox) continue;
            int32_t ship = k, slot = AktSpaceWar;
            Multi_Send(112, EN, 4, &d.x, 4, &d.y, 4, &d.z, 4, &ship, 4, &slot, 0);
            if (!KeyCtrl) elkuldve = true;
            kijeloles_beszed(*this, k, h, 0);
        }
    } else if (MousePointerType == 4) {
        if (hover < 0 || hoverKind != 1 || hover >= shipSlots()) return;
        if (directFireCategory < 0 || directFireCategory > 9) return;
        const uint32_t maszk = uint32_t(fegyvernevek[directFireCategory].maszk);
        const urhajotipus& t = urhajok[hover];
        bool loves = false;
        for (int k = 0; k < shipSlots(); ++k) {
            const urhajotipus& h = urhajok[k];
            if (!kijeloles_sajat(*this, h)) continue;
            const float D = tav(&h.pos, &t.pos);
            for (int l = 0; h.fegyverek && l < h.fegyverDarab; ++l) {
                const hajofegyvertipus& m = h.fegyverek[l];
                // The mask has one bit for each weapon number: 6 accepts weapons 1 and 2. The
                // limit of 0 to 31 keeps the shift within 32 bits.
                if (m.fegyver < 0 || m.fegyver >= 32 || !((maszk >> m.fegyver) & 1u) || m.tipus == 2) continue;
                // A mount fires if the target is within its range and its toltes is below zero;
                // others are passed over without a message.
                if (float(m.hatotav) < D || m.toltes >= 0) continue;
                int32_t ship = k, target = hover, mount = l, slot = AktSpaceWar;
                Multi_Send(1102, EN, 4, &ship, 4, &target, 4, &mount, 4, &slot, 0);
                loves = true;
            }
        }
        // Aiming ends once at least one mount was ordered to fire. If none could, the pointer
        // stays in aiming mode and another target can be clicked.
        if (loves) {
            MousePointerType = 0;
            directFireCategory = -1;
        }
    }
}
