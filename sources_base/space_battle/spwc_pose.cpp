// A ship's pose: a standing ship turns its heading towards what it is busy with, and its orientation follows the
// heading with the bank of its turn. Never moves the ship; no allocation.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/space_battle/spwc_vektor.h"
#include "sources_base/space_battle/spwrout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

spwv::V oszlop(const matrix33& m, int c) {
    return {m[0][c], m[1][c], m[2][c]};
}

// The matrix of a turn by angle about a unit axis.
void forgatas(spwv::V axis, float angle, matrix33* out) {
    const PONTTYPE a = spwv::pont(axis);
    creatematrixfromaxis(&a, angle, out);
}

bool latszo_spwc_pose(const urhajotipus* h) {
    return h && h->hasznalt && !h->cloaked;
}

// The direction the model's nose is drawn along: the heading, but no steeper than this to the grid plane. A ship
// placed straight over or under the battle's centre heads straight up or down until it has levelled out, and
// drawn along that heading it is a stroke from the camera above the grid.
constexpr float STEEPEST_DRAWN = 0.17364818f; // sin 10 degrees

spwv::V drawn_forward(const float* heading) {
    spwv::V fej = spwv::norm(spwv::of(heading));
    if (std::fabs(fej.x) <= STEEPEST_DRAWN) return fej;
    spwv::V level = {0, fej.y, fej.z};
    level = spwv::len(level) > 0.0001f ? spwv::norm(level) : spwv::V{0, 0, -1};
    const float c = std::sqrt(1 - STEEPEST_DRAWN * STEEPEST_DRAWN);
    return level * c + spwv::V{fej.x > 0 ? STEEPEST_DRAWN : -STEEPEST_DRAWN, 0, 0};
}

} // namespace

void SpwC::seturhajopos(int index) {
    if (!urhajok || index < 0 || index >= 120) return;
    urhajotipus& h = urhajok[index];
    const float fordulas = h.tipusnev ? h.tipusnev->fordulas : 0.0f;
    if (h.hasznalt && tavnegyzet(&h.pos, &h.celVeg) < 0.01f && h.sebessegNagysag == 0.0f && fordulas != 0.0f) {
        bool van = true;
        spwv::V P = {};
        const urhajotipus* cel = h.parancs == 3 && h.celpontTipus == 1 ? static_cast<urhajotipus*>(h.celpont) : nullptr;
        if (latszo_spwc_pose(cel)) {
            P = spwv::of(cel->pos);
        } else if (latszo_spwc_pose(h.lookAt)) {
            P = spwv::of(h.lookAt->pos);
        } else if (h.mitamadja == -1) {
            spwv::V irany = spwv::of(h.iranyVektor);
            van = std::fabs(irany.x) > 0.01f;
            if (van) {
                irany.x = 0;
                P = spwv::len(irany) > 0 ? spwv::of(h.pos) + spwv::norm(irany) : spwv::V{0, 1, 0};
            }
        } else {
            const urhajotipus* t = h.mitamadja >= 0 && h.mitamadja < shipSlots() ? &urhajok[h.mitamadja] : nullptr;
            van = latszo_spwc_pose(t);
            if (van) P = spwv::of(t->pos);
        }
        if (van) {
            spwv::V d = P - spwv::of(h.pos);
            spwv::V fej = spwv::of(h.iranyVektor);
            const bool fordulhat = spwv::len(d) >= 0.1f;
            if (!fordulhat) d = fej;
            d = spwv::norm(d);
            fej = spwv::norm(fej);
            const spwv::V bank = spwv::norm((d + fej) * 0.5f);
            h.bank[0] = bank.x, h.bank[1] = bank.y, h.bank[2] = bank.z;
            const float a = spwv::szog(d, fej);
            if (a > 0.01f && fordulhat) {
                spwv::V axis = spwv::cross(fej, d);
                axis = spwv::len(axis) > 0 ? spwv::norm(axis) : spwv::V{1, 0, 0};
                const float lepes = std::min(0.1f, a / 4);
                // Rodrigues: the heading turned by lepes about axis, towards d.
                const spwv::V uj = spwv::norm(spwv::forgat(fej, axis, lepes));
                h.iranyVektor[0] = uj.x, h.iranyVektor[1] = uj.y, h.iranyVektor[2] = uj.z;
            }
        }
    }

    poseShip(index);
}

void SpwC::poseShip(int index) {
    if (!urhajok || index < 0 || index >= 120) return;
    urhajotipus& h = urhajok[index];
    if (!h.hasznalt) {
        // A destroyed ship stays in view through its explosion, not after it, nor when it flew off.
        if (latszik && scene_slot(&h.meshid)) {
            if (h.halalIdo >= 1 && h.halalIdo <= 41 && !h.visszavonul) UnhideObj(&h.meshid);
            else HideObj(&h.meshid);
        }
        return;
    }
    const float fordulas = h.tipusnev ? h.tipusnev->fordulas : 0.0f;
    if (latszik) {
        if (spacewareditormode) {
            UnhideObj(&h.meshid);
            SetObjTransparency(&h.meshid, 0.5f);
            const float k = tipusnevek[1][std::clamp(h.tipus, 0, 11)].meret;
            ScaleObj(&h.meshid, k, k, k);
        } else if (h.cloaked) {
            if (h.tulaj == jatekos) {
                UnhideObj(&h.meshid);
                SetObjTransparency(&h.meshid, 0.6f);
            } else {
                HideObj(&h.meshid);
            }
        } else {
            UnhideObj(&h.meshid);
            SetObjTransparency(&h.meshid, 0.01f);
        }
    }

    if (latszik) MoveObj(&h.meshid, h.pos.x, h.pos.y, h.pos.z);
    if (h.tulaj == 0) { // asteroids and markers only turn their scene object
        if (latszik) RotateObj(&h.meshid, h.forgas[0], h.forgas[1] + PI_F, h.forgas[2]);
        return;
    }

    matrix33 m;
    std::memcpy(m, h.matrix, sizeof m);
    const float roll = h.turnDelta * h.sebessegNagysag * 20.0f * 2.5f;
    const PONTTYPE fej = spwv::pont(drawn_forward(h.iranyVektor));
    const PONTTYPE fel = spwv::pont(oszlop(m, 2) * -1.0f);
    matrix33 B, R, O;
    CreateMatrix2v(&fej, &fel, 0.0f, &B);
    CreateMatrix(PI_F / 2 + h.extraAngles[0], PI_F / 2 + h.extraAngles[1], h.extraAngles[2], &R);
    MultipleMatrix(&R, &B, &O);
    if ((std::fabs(O[0][0]) >= 0.01f || std::fabs(roll) >= 0.01f) && fordulas != 0.0f) {
        matrix33 F, R0, T;
        const PONTTYPE x = {1, 0, 0, 0};
        CreateMatrix2v(&fej, &x, 0.0f, &F);
        CreateMatrix(PI_F / 2, PI_F / 2, 0, &R0);
        MultipleMatrix(&R0, &F, &T);
        if (std::fabs(roll) >= 0.01f) {
            spwv::V axis = spwv::cross(spwv::of(h.bank), oszlop(O, 2));
            axis = spwv::len(axis) > 0 ? spwv::norm(axis) : spwv::V{1, 0, 0};
            matrix33 r, t2;
            forgatas(axis, -roll, &r);
            MultipleMatrix(&T, &r, &t2);
            std::memcpy(T, t2, sizeof T);
        }
        const float a = spwv::szog(oszlop(T, 0), oszlop(O, 0));
        if (std::fabs(a) > 0.01f) {
            spwv::V axis = spwv::cross(oszlop(T, 0), oszlop(O, 0));
            axis = spwv::len(axis) > 0 ? spwv::norm(axis) : spwv::V{1, 0, 0};
            matrix33 r, o2;
            forgatas(axis, -std::min(0.05f, a / 6), &r);
            MultipleMatrix(&O, &r, &o2);
            std::memcpy(O, o2, sizeof O);
        }
    }
    std::memcpy(h.matrix, O, sizeof O);
    if (latszik) SetObjMatrix(&h.meshid, &O);
}
