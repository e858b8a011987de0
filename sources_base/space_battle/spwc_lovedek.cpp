// The projectiles of a battle tick, pool by pool: anti-missile equipment diverts missiles, homing shots steer and
// accelerate, shots that drew a hit test against their ship, fighter or planet gun (and asteroids) and hand over
// to the hit routines, the lightning gun burns its target's whole stack and chains to ships and fighters near it.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/villam.h"
#include "sources_base/space_battle/spwc_vektor.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>

namespace {

// The file and line passed on are those of this wrapper, so every draw made through it carries the
// same source position, whichever roll it serves.
int rnd_spwc_lovedek(int a, int b) {
    return rndlog(6, a, b, __FILE__, __LINE__);
}

// The shot passes the target during its next step: the direction to the target turns by more than a right angle.
bool elhalad(const lovedektipus& p, spwv::V cel) {
    // The two unit vectors differ by a chord of 1.414 at a right angle. With the target 2 ahead, a
    // speed of 3 puts it behind the shot, the chord is 2 and the test holds; a speed of 1 gives a
    // chord of 0.
    const spwv::V a = spwv::norm2(cel - (spwv::of(p.pos) + spwv::of(p.sebesseg)));
    const spwv::V b = spwv::norm2(cel - spwv::of(p.pos));
    return spwv::len(b - a) > 1.414f;
}

// A new bolt hanging on a unit, from point 9 of the lightning shot's first bolt; empty without graphics.
villam* ujLanc(bool latszik, float vastagsag, float toredezett, const PONTTYPE& from, const PONTTYPE& to) {
    // The object is made even when nothing is drawn, because a non-null bolt also marks the unit
    // as caught, and Mozgatas burns a ship by that mark. The unit's record owns it.
    villam* v = new villam;
    if (latszik) v->create(10, vastagsag, 0.5f, toredezett, 4, true, 3.0f, -0.05f, 15, -1, 1, &from, &to);
    return v;
}

} // namespace

// An empty lovo marks the slot as free, so it is cleared last. Bolts that this shot hung on other
// ships stay behind; Mozgatas deletes them once it finds lovo empty.
void SpwC::lovedekvege(lovedektipus* p) {
    lovedeksoundend(p);
    for (villam*& v : p->villamok) {
        delete v;
        v = nullptr;
    }
    p->lovo = nullptr;
}

// An attached shot grows from the shape's size towards 80 during the first half of the life left
// at attachment, then shrinks back. With size 20, life 100 and attachment at age 20, 20 ticks
// later x is 1 and the size 80 - 60 / 2 = 50; at age 80 it is 50 again.
float SpwC::antianyagmeret(const lovedektipus& p, float shapeSize) const {
    if (!p.projAttached) return shapeSize;
    const fegyvertipus* sor = static_cast<const fegyvertipus*>(p.fegyverRekord);
    const int life = std::max(1, (sor ? sor->elettartam : 0) * (p.loboTipus == 3 ? 10 : 1));
    const int t = p.kor, d = lepesSzamlalo - p.projAttachTick;
    const float x = d < (life - t + d) / 2 ? float(d) / 20.0f : float(life - t) / 20.0f;
    return 80.0f - (80.0f - shapeSize) / (1.0f + x);
}

// The rule compares world units on every peer alike; the particle the drawing derives from it is scaled to the
// scene and exists only where the battle is shown.
void SpwC::antianyagsebzes(lovedektipus* p, int shape) {
    const fegyvertipus& sor = *static_cast<const fegyvertipus*>(p->fegyverRekord);
    const float hatar = antianyagmeret(*p, fegyveralakok[shape].meret) / 3.0f;
    urhajotipus* tamado = p->loboTipus == 0 ? static_cast<urhajotipus*>(p->lovo) : nullptr;
    // The blast spares nobody: the shooter's own ships and asteroids are burnt too if they lie
    // within a third of the current size. The inner loop tests hasznalt again because dechp may
    // finish the ship before its whole stack is counted through.
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt || tav(&p->pos, &h.pos) >= hatar) continue;
        const int sebzes = int(float(sor.sebzes[std::clamp(h.tipus, 0, 11)] * p->param) * p->szorzo);
        for (int e = 0; h.hasznalt && e < h.darab; ++e) dechp(&h, e, sebzes, tamado);
    }
}

void SpwC::SpaceWarLovedekek() {
    // The asteroids are gathered once for all pools, and one may be destroyed while the list is in
    // use, so the hit loop has to test hasznalt again.
    urhajotipus* aszteroidak[120];
    int n = 0;
    for (int i = 0; i < shipSlots(); ++i)
        if (urhajok[i].hasznalt && urhajok[i].tulaj == 0) aszteroidak[n++] = &urhajok[i];
    for (int shape = 0; shape < 40; ++shape) SpaceWarLovedekMozgat(shape, aszteroidak, n);
}

// loboTipus decides what celpont points to: a ship up to 2, a planet gun at 3, a fighter above
// that. A lost target sets projUnguided, but this call still steers at its last position; the shot
// flies straight from the next tick.
void SpwC::setlovedekrotate(lovedektipus* p) {
    spwv::V cel;
    if (p->loboTipus <= 2) {
        const urhajotipus* t = static_cast<const urhajotipus*>(p->celpont);
        cel = spwv::of(t->pos);
        if (!t->hasznalt) p->projUnguided = true;
    } else if (p->loboTipus == 3) {
        const bolygofegyvertipus* g = static_cast<const bolygofegyvertipus*>(p->celpont);
        cel = spwv::of(g->pos);
        if (g->building == 0) p->projUnguided = true;
    } else {
        const vadasztipus* f = static_cast<const vadasztipus*>(p->celpont);
        cel = spwv::of(f->pos);
        if (!f->hasznalt) p->projUnguided = true;
    }
    // A decoyed shot steers at a false point made from the target's own coordinates, which needs
    // no further random draw.
    if (p->projDecoyed) cel = {-10.0f * cel.y, -8.0f * cel.z, 70.0f * cel.y};
    const spwv::V u = spwv::norm2(cel - spwv::of(p->pos));
    const spwv::V irany = spwv::of(p->irany);
    const spwv::V delta = u - irany;
    const float m = spwv::dot(delta, delta);
    const float kormanyzas = static_cast<const fegyvertipus*>(p->fegyverRekord)->kormanyzas;
    // m is the squared length of the difference between wanted and present direction. Up to
    // kormanyzas the shot takes the wanted direction at once; beyond it only a fraction. At a
    // right angle m is 2, so a kormanyzas of 0.1 closes 5 percent of the gap. The test for zero
    // avoids dividing by it.
    if (m != 0.0f) spwv::put(p->irany, irany + delta * (std::min(m, kormanyzas) / m));
    p->projTurn = m;
}

void SpwC::setlovedekspeed(lovedektipus* p) {
    const fegyvertipus& sor = *static_cast<const fegyvertipus*>(p->fegyverRekord);
    const float cel = p->loboTipus == 3 ? sor.sebesseg * 3.0f : sor.sebesseg;
    // The speed moves towards its goal by at most gyorsulas a tick, up or down: with goal 5 and
    // step 1, 2 becomes 3 and 4.5 becomes 5.
    p->sebessegNagysag += std::clamp(cel - p->sebessegNagysag, -sor.gyorsulas, sor.gyorsulas);
}

void SpwC::setlovedekvector(lovedektipus* p) {
    // Direction and speed must both be up to date before this product, hence the order rotate,
    // speed, vector in SpaceWarLovedekMozgat.
    spwv::put(p->sebesseg, spwv::of(p->irany) * p->sebessegNagysag);
}

// Each live shot is diverted, moved, tested for hits, aged, made to burn and checked for its end,
// in that order. Any of these steps may clear lovo, so the later ones test it again.
void SpwC::SpaceWarLovedekMozgat(int shape, urhajotipus** asteroids, int asteroidCount) {
    lovedekpool& pool = lovedekPoolok[shape];
    for (int j = 0; pool.lovedekek && j < pool.darab; ++j) {
        lovedektipus* p = &pool.lovedekek[j];
        if (!p->lovo) continue;
        const fegyvertipus& sor = *static_cast<const fegyvertipus*>(p->fegyverRekord);
        const int w = p->fegyver;
        const bool hajoLo = p->loboTipus == 0;
        urhajotipus* lovoHajo = hajoLo ? static_cast<urhajotipus*>(p->lovo) : nullptr;
        urhajotipus* celHajo = p->loboTipus <= 2 ? static_cast<urhajotipus*>(p->celpont) : nullptr;

        if (hajoLo && w >= 13 && w <= 15) {
            // Equipment 128 on the target is cancelled by 512 on the shooter, while 256 below is
            // not. The draw stands last in both conditions, so shots without the matching
            // equipment use up no random number.
            if ((celHajo->felszereles & 128) && !(lovoHajo->felszereles & 512) &&
                rnd_spwc_lovedek(0, 100) < 1) {
                p->projDecoyed = true;
                p->talal = false;
            }
            if ((celHajo->felszereles & 256) && rnd_spwc_lovedek(0, 100) < 2) {
                p->projDecoyed = true;
                p->talal = false;
            }
        }

        if (p->projAttached && celHajo) {
            p->pos.x = celHajo->pos.x, p->pos.y = celHajo->pos.y, p->pos.z = celHajo->pos.z;
        } else {
            // Without steering, or once unguided, a shot keeps the velocity it already has.
            if (sor.kormanyzas != 0.0f && !p->projUnguided) {
                setlovedekrotate(p);
                setlovedekspeed(p);
                setlovedekvector(p);
            }
            spwv::put(p->pos, spwv::of(p->pos) + spwv::of(p->sebesseg));
        }

        if (!p->talal) {
            // A shot marked as a miss is tested against nothing, asteroids included, and flies
            // until its life ends. Weapons from 13 up keep steering, which is what leads a decoyed
            // one to its false point.
            if (w < 13) p->projUnguided = true;
        } else if (p->loboTipus >= 4) {
            vadasztipus* f = static_cast<vadasztipus*>(p->celpont);
            if (f->hasznalt && tav(&p->pos, &f->pos) < 3.0f && elhalad(*p, spwv::of(f->pos)))
                VadaszTalalat(p);
        } else if (p->loboTipus == 3) {
            const bolygofegyvertipus* g = static_cast<const bolygofegyvertipus*>(p->celpont);
            const PONTTYPE gp = {g->pos[0], g->pos[1], g->pos[2], 0};
            // For a planet gun, distance alone decides; the passing test is used for ships and
            // fighters.
            if (tav(&p->pos, &gp) < 100.0f) FoldTalalat(p);
        } else {
            const float r = 3.0f * celHajo->gombSugar;
            if (celHajo->hasznalt && p->sebessegNagysag > 0.0f &&
                tavnegyzet(&p->pos, &celHajo->pos) < r * r && elhalad(*p, spwv::of(celHajo->pos)))
                Talalat(p);
            // An asteroid in the way takes the hit in place of the target. Both celpont and
            // celHajo are switched, since the code below goes on working with celHajo.
            for (int a = 0; p->lovo && a < asteroidCount; ++a) {
                urhajotipus* k = asteroids[a];
                if (!k->hasznalt || !k->tipusnev || tav(&p->pos, &k->pos) >= k->tipusnev->meret * 1024.0f) continue;
                p->celpont = k;
                celHajo = k;
                Talalat(p);
            }
        }
        if (!p->lovo) {
            lovedekvege(p);
            continue;
        }
        ++p->kor;

        const bool villamLo = hajoLo && w == 12;
        if (villamLo) {
            // The lightning gun burns every unit of the target's stack on each tick it lasts, and
            // the target's destruction ends the shot.
            const int sebzes = int(float(sor.sebzes[std::clamp(celHajo->tipus, 0, 11)] * p->param) * p->szorzo);
            for (int e = 0; celHajo->hasznalt && e < celHajo->darab; ++e) dechp(celHajo, e, sebzes, lovoHajo);
            if (!celHajo->hasznalt) p->lovo = nullptr;
        }
        if (w == 11) antianyagsebzes(p, shape);
        const int elet = p->loboTipus == 3 ? sor.elettartam * 10 : sor.elettartam;
        // Age is checked after the damage, so the last tick still burns. With an elettartam of 50
        // the shot ends when kor reaches 51, or 501 against a planet gun.
        if (p->lovo && p->kor > elet) p->lovo = nullptr;

        if (p->lovo && villamLo) {
            for (villam* v : p->villamok) {
                if (!v) continue;
                // The shot's own bolts are moved first, because the chained bolts start from a
                // point of the first one.
                v->setvillampontok(&lovoHajo->pos, &celHajo->pos);
                if (latszik) v->Refresh();
            }
            // Units near the target catch a bolt; units beyond the chain's reach lose theirs, whichever shot it hangs
            // from.
            const float R = float(int(tavnegyzet(&lovoHajo->pos, &celHajo->pos) / 16.0f));
            // R is a squared distance, a sixteenth of that between shooter and target, so the
            // chain reaches a quarter as far: at 40 apart R is 100 and units within 10 of the
            // target are caught. A unit carries one bolt at a time, and a second shot does not
            // take over one already hanging.
            const auto lanc = [&](villam*& bolt, auto& forras, int32_t& pont, const PONTTYPE& pos, float vastagsag,
                                  float toredezett) {
                const float d = tavnegyzet(&pos, &celHajo->pos);
                if (!bolt && d <= R) {
                    bolt = ujLanc(latszik, vastagsag, toredezett, celHajo->pos, pos);
                    forras = p;
                    pont = 9;
                    villamPontra(bolt, p, 9, pos);
                } else if (bolt && d > R) {
                    delete bolt;
                    bolt = nullptr;
                    forras = nullptr;
                    pont = 0;
                }
            };
            for (int i = 0; i < shipSlots(); ++i) {
                urhajotipus& h = urhajok[i];
                // The target is left out because it already burns above. villamIdo holds the index
                // of the bolt point here, not a time.
                if (h.hasznalt && &h != celHajo) lanc(h.villam, h.villamAdat, h.villamIdo, h.pos, 0.5f, 3.3333f);
            }
            for (int i = 0; vadaszok && i < vadaszDarab; ++i) {
                vadasztipus& f = vadaszok[i];
                if (f.hasznalt) lanc(f.villam, f.lightningSource, f.lightningPoint, f.pos, 0.2f, 10.0f);
            }
        }

        // hajoLo has to be tested before lovoHajo is read, which is null for other shooters.
        if (p->lovo && p->projAttached && hajoLo && (!lovoHajo->hasznalt || !celHajo->hasznalt)) p->lovo = nullptr;
        if (!p->lovo) lovedekvege(p);
    }
}
