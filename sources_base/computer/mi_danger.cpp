// The computer fleets' danger test and flight decision; see mi.h. Nothing here draws a random number: the
// outcome follows from the world tables and Ido alone, so every peer orders its fleets alike.
#include "sources_base/computer/mi.h"

#include "sources_base/computer/mi_internal.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"

#include <cmath>

namespace {

// How far a threat reaches, by the speed class (a faster enemy, low class, reaches further).
constexpr float MIV_SEBESSEG_SZORZO[11] = {1.8f, 1.7f, 1.5f, 1.3f, 1.2f, 1.0f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f};

// The common measure for comparing fleets; a fleet without strength or hit points is worth 0. The
// product is formed in float, which rules out integer overflow.
float miv_ertek(const FlottaTipus& fl) {
    return float(fl.fOsszEro) * float(fl.fOsszHP);
}

// Stays squared to save the root, so callers compare with squared limits: 400 stands for a
// distance of 20.
float miv_tav2(float ax, float ay, float bx, float by) {
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// Whether the flag comes back depends on what the fleet holds: colonisers and terraformers never keep it.
void miv_atiranyitott(FlottaTipus& fl, bool be) {
    if (be && !mi_only_settlers(fl))
        fl.fFlags |= fSpecAtiranyitott;
    else
        fl.fFlags &= uint16_t(~fSpecAtiranyitott);
}

// The nearest planet of empire e to (x, y); 10^5 when it has none.
float miv_legkozelebbi_bolygo(int e, float x, float y) {
    // -1 marks that no planet was found yet, which no real distance can equal.
    float legjobb = -1.0f;
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        if (Bolygok[p].pTulaj != e) continue;
        const float d = std::sqrt(miv_tav2(Bolygok[p].px, Bolygok[p].py, x, y));
        if (legjobb < 0.0f || d < legjobb) legjobb = d;
    }
    return legjobb < 0.0f ? 100000.0f : legjobb;
}

float miv_radar(int e) {
    return mi_empire(e) ? RadarHatotav2[e][1] * RadarHatotavSzorzo[e] : 0.0f;
}

} // namespace

int mi_speed_class(float a, float b) {
    // Adding 0.5 before the cut rounds to the nearest class: equal speeds give 5.5 and so 5, a
    // fleet slower by 0.04 gives 3.5 and so 3.
    const double c = double(5.0f + 50.0f * (a - b)) + 0.5;
    if (!(c >= 0.0)) return 0; // NaN from a damaged speed counts as the slowest case
    return c >= 10.0 ? 10 : int(c);
}

// One pass over the fleets raises the threshold h, and only the end compares it with the fleet's
// own value. distance and threat can therefore be filled although the result is 0, so callers must
// look at the result first.
int CheckVeszelyesHely(int fleet, float x, float y, float r, bool, float* distance, int* threat) {
    const FlottaTipus* f = mi_fleet(fleet);
    if (!f || !mi_empire(f->fTulaj)) return 0;
    const int o = f->fTulaj;
    const float k = Nehezseg >= 3 ? 0.9f : 0.7f;
    const float m = miv_ertek(*f);
    float h = 0.0f;
    bool kozel = false;
    for (int g = 1; g <= OsszHanyFlotta; ++g) {
        const FlottaTipus& fg = Flottak[g];
        // Owners past 18 exist only in damaged data; they would index past the relation table.
        if (fg.fTulaj == SZABAD_FLOTTA || fg.fTulaj == o || fg.fTulaj > 18 || !(fg.fLathato[o] & 1)) continue;
        if (fg.fAzonosito != 0 || (fg.fFlags & fCsataban)) continue;
        // With r at 20, an enemy of equal speed reaches 20 and one in class 3 reaches 26.
        const float q = r * MIV_SEBESSEG_SZORZO[mi_speed_class(f->fSebesseg, fg.fSebesseg)];
        const float d2 = miv_tav2(fg.fx, fg.fy, x, y);
        const int allapot = Viszony[o][fg.fTulaj].vSzovetsegiAllapot;
        // In state 1 the full reach counts, in the other states up to 3 only half of it, and above
        // 3 the fleet is no threat. The negated comparison also drops a fleet whose position is
        // not a number.
        if (!(q * q > d2) || allapot > 3 || !(allapot == 1 || (q / 2) * (q / 2) > d2)) continue;
        const float t = miv_ertek(fg);
        if (!(t > h)) continue;
        // The factor lets a somewhat weaker fleet hold its ground: at 0.7 a threat of 1000 leaves
        // 700, and a fleet worth 700 is not in danger. The next fleet in number order has to beat
        // 700, not 1000, to be recorded.
        h = t * k;
        if (distance) *distance = std::sqrt(d2);
        if (threat) *threat = g;
        const double dv = double(f->fSebesseg) - double(fg.fSebesseg);
        const double q2 = q, dd = d2;
        // Assigned rather than accumulated, so it describes the last recorded threat. The slower
        // the fleet is against it, the wider the close zone: with q at 20 it is 5 at any speed,
        // 6.6 up to 0.02 faster, 10 when not faster, 12 when 0.02 slower and 14 when 0.04 slower.
        kozel = (0.25 * q2) * (0.25 * q2) > dd || ((0.33 * q2) * (0.33 * q2) > dd && dv <= 0.02) ||
                ((0.5 * q2) * (0.5 * q2) > dd && dv <= 0.0) ||
                ((0.6 * q2) * (0.6 * q2) > dd && dv <= -0.02) ||
                ((0.7 * q2) * (0.7 * q2) > dd && dv <= -0.04);
    }
    // A threshold of 0 turns the danger off, so an empire without planets does not flee. The next
    // line does the same for an empire with one planet when the search around the fleet finds
    // nothing.
    if (BirodalomHanyBolygo[o] <= 0) h = 0.0f;
    if (BirodalomHanyBolygo[o] <= 1 && SearchFlottahozKozeliBolygo(fleet, 20, true, false) == 0) h = 0.0f;
    if (m >= h) return 0;
    return kozel ? 3 : 2;
}

bool CheckVeszelyesVonal(int fleet, float x, float y, float r) {
    float tav = 0.0f;
    int ki = 0;
    return CheckVeszelyesHely(fleet, x, y, r, false, &tav, &ki) != 0;
}

float BezartSzog(int fleet, float ax, float ay, float bx, float by) {
    const FlottaTipus* f = FlottaRekord(fleet);
    if (!f) return 0.0f;
    const float ux = ax - f->fx, uy = ay - f->fy, vx = bx - f->fx, vy = by - f->fy;
    const float lu = std::sqrt(ux * ux + uy * uy), lv = std::sqrt(vx * vx + vy * vy);
    if (!(lu > 0.001f) || !(lv > 0.001f)) return 0.0f;
    float c = (ux * vx + uy * vy) / (lu * lv);
    // Rounding could push the cosine past 1, outside the domain of acos. The clamp also limits
    // real angles to about 8.1 to 171.9 degrees, so 0 comes only from the early exits.
    c = c < -0.99f ? -0.99f : c > 0.99f ? 0.99f : c;
    return float(std::acos(c) * 180.0 / M_PI);
}

// Adds a part for the nearest own planet and one for the nearest enemy planet, both in bands
// scaled by radar range. The bands join without a jump: with an own range of 30, distances of 10,
// 30 and 40 give 10000, 9880 and 9780. With an enemy range of 20, distances of 25 and 65 add 400
// and 560. Changing one slope means changing the constant of the next band.
float MenekulesSuly(int, int own, int enemy, float x, float y) {
    const float ra = miv_radar(own), rb = miv_radar(enemy);
    const float da = miv_legkozelebbi_bolygo(own, x, y);
    float w;
    if (da < ra / 3)
        w = 10000.0f;
    else if (da < ra)
        w = 10000.0f - 6.0f * (da - ra / 3);
    else
        w = 10000.0f - (10.0f * (da - ra) + 4.0f * ra);
    const float db = miv_legkozelebbi_bolygo(enemy, x, y);
    if (db < 5 * rb / 4)
        w += 16.0f * db;
    else if (db < 13 * rb / 4)
        w += 4.0f * (db - 5 * rb / 4) + 20.0f * rb;
    else
        w += 0.5f * (db - 13 * rb / 4) + 28.0f * rb;
    return w;
}

// Rates the danger, drops it where the goal or the main fleet makes it bearable, then scores
// headings, own fleets and the goal by the same two lambdas and orders the best. Without danger an
// aimless fleet may still join a neighbour. A result of 0 also covers a threatened fleet that
// keeps its course.
int MenekulesHaKell(int fleet, int mode, int index) {
    FlottaTipus* f = mi_fleet(fleet);
    if (!f || !mi_empire(f->fTulaj) || f->fAzonosito != 0) return 0;
    const int o = f->fTulaj;
    const float fx = f->fx, fy = f->fy;
    float tx = 0.0f, ty = 0.0f;
    if (mode == 1 && index >= 1 && index <= HanyBolygo && index <= 200) {
        tx = Bolygok[index].px;
        ty = Bolygok[index].py;
    } else if (mode == 2) {
        if (const FlottaTipus* cel = FlottaRekord(index)) {
            tx = cel->fx;
            ty = cel->fy;
        }
    }
    // Remembers the flag as it was before the move orders, so that it can be set again after them.
    const bool s = f->fFlags & fSpecAtiranyitott;
    const int fo = MiFoFlotta[o];
    const FlottaTipus* foFlotta = mi_fleet(fo);

    float tav = 0.0f;
    int e = 0;
    int allapot = CheckVeszelyesHely(fleet, fx, fy, 20.0f, false, &tav, &e);
    // Within 20 of the main fleet the other fleets feel no danger.
    if (fleet != fo && foFlotta && miv_tav2(foFlotta->fx, foFlotta->fy, fx, fy) < 400.0f) allapot = 0;
    const FlottaTipus* ef = mi_fleet(e);
    // Every later use of ef relies on this: a non-zero allapot implies a valid threat record.
    if (!ef) allapot = 0;

    // The threat chases this fleet; the threat stands.
    const bool uldoz =
        ef && ef->fMozgasTipus == 2 && ef->fCelTipus == 2 && mi_target_index(ef->fCelX) == fleet;
    const bool all = ef && ef->fMozgasTipus == 0;
    if (allapot != 0) {
        if (mode == 1) {
            const float dF = std::sqrt(miv_tav2(fx, fy, tx, ty)),
                        dE = std::sqrt(miv_tav2(ef->fx, ef->fy, tx, ty));
            // The fleet goes on if it is clearly nearer to the planet: at a distance of 10 the
            // threat must be at least 15 away from it, or 11 when it stands still.
            if (dE >= dF + 5 || (dE >= dF + 1 && all)) allapot = 0;
        }
        // A standing threat never counts as close danger, which lifts the 140 degree rule and lets
        // the goal steer the flight.
        if (allapot == 3 && all) allapot = 2;
    }
    if (allapot != 0) {
        const float ex = ef->fx, ey = ef->fy;
        const int ellenfel = ef->fTulaj;
        // The angle lies between the threat and the way out, so larger means more directly away.
        // At least 90 is needed, 80 if the threat stands and there is a numbered target, 100 when
        // it chases this fleet and 140 in close danger.
        auto elfogadhato = [&](float szog) {
            return szog >= 80 && (szog >= 90 || (all && index > 0)) && (szog >= 100 || !uldoz) &&
                   (szog >= 140 || allapot == 2);
        };
        // In plain danger with a target, the way closest to the target wins: 30 degrees off it and
        // 120 from the threat give 9970 + 15 = 9985. Otherwise the safety of the place decides and
        // the angle from the threat weighs double.
        auto ertek = [&](float px, float py, float szog) {
            const float alap = allapot == 2 && mode > 0 ? 10000.0f - BezartSzog(fleet, tx, ty, px, py)
                                                        : MenekulesSuly(fleet, o, ellenfel, px, py);
            return alap + (allapot == 2 ? szog / 8 : szog / 4);
        };
        float legjobb = -1000000.0f, bx = 0.0f, by = 0.0f;
        int menedek = 0;
        bool celNyert = false;
        // Sixteen headings, 22.5 degrees apart, are tried at a distance of 10. One of them lies
        // within 11.25 degrees of straight away from the threat, enough even for the 140 degree
        // rule.
        for (int i = 0; i < 16; ++i) {
            const float fi = float(i) * float(M_PI / 8);
            const float px = fx + 10.0f * std::cos(fi), py = fy + 10.0f * std::sin(fi);
            const float szog = BezartSzog(fleet, ex, ey, px, py);
            if (!elfogadhato(szog)) continue;
            const float v = ertek(px, py, szog);
            if (v > legjobb) {
                legjobb = v;
                bx = px;
                by = py;
            }
        }
        const float q = miv_ertek(*f) / 4;
        for (int g = 1; g <= OsszHanyFlotta; ++g) {
            const FlottaTipus& fg = Flottak[g];
            if (g == fleet || fg.fTulaj != o || g == fo) continue;
            if ((!MultiPlayerMode && (fg.fFlags & fCsataban)) || (fg.fFlags & fSpecKolonizalo) ||
                fg.fAzonosito != 0)
                continue;
            const float d2 = miv_tav2(fg.fx, fg.fy, fx, fy);
            // The limits are squared: the main fleet looks for company within 50, other fleets
            // within 5, and with a target in plain danger within 3.
            if ((fleet != fo && !(d2 < 25)) || !(d2 < 2500) || (allapot == 2 && mode != 0 && !(d2 < 9)))
                continue;
            const float szog = BezartSzog(fleet, ex, ey, fg.fx, fg.fy);
            if (!elfogadhato(szog)) continue;
            // Company is worth up to 25 points over an empty spot: 5 at once, 5 within 15, 5 more
            // within 8, and 10 if the other fleet has at least a quarter of this one's value.
            float v = ertek(fg.fx, fg.fy, szog) + 5;
            if (d2 < 15 * 15) v += 5;
            if (d2 < 8 * 8) v += 5;
            if (miv_ertek(fg) >= q) v += 10;
            if (v > legjobb) {
                legjobb = v;
                bx = fg.fx;
                by = fg.fy;
                menedek = g;
            }
        }
        if (mode > 0) {
            const float szog = BezartSzog(fleet, ex, ey, tx, ty);
            // The goal gets 1000 points in advance, so it loses only to a much better way out;
            // when it wins, no order is given and the course stays.
            if (elfogadhato(szog) && ertek(tx, ty, szog) + 1000 > legjobb) celNyert = true;
        }

        // Must come before the move orders, which can replace the target read here. It is noted
        // even when the fleet then keeps its course.
        if ((f->fFlags & fSpecKolonizalo) && f->fMozgasTipus == 1 && f->fCelTipus == 1)
            MiUtolsoSzarKolonizalas[o] = mi_target_index(f->fCelX);
        // When Ido is divisible by 9, 18 or 27, for Nehezseg 1, 2 or 3, the flight is replaced by
        // an order of zeros. The lower bound also keeps the divisor from being 0.
        if (Nehezseg >= 1 && Nehezseg <= 3 && Ido % (9 * Nehezseg) == 0) {
            FlottaMozgatHaNincsAzonosito(fleet, 0, 0, 0.0f, 0.0f);
            return 0;
        }
        if (celNyert) return 0;
        if (menedek) {
            // Each fleet gets the other as its target, so both close the gap. The fleet number
            // travels in the x coordinate.
            FlottaMozgatHaNincsAzonosito(fleet, 1, 2, float(menedek), 0.0f);
            FlottaMozgatHaNincsAzonosito(menedek, 1, 2, float(fleet), 0.0f);
            miv_atiranyitott(Flottak[menedek], true);
        } else {
            FlottaMozgatHaNincsAzonosito(fleet, 1, 0, bx, by);
        }
        miv_atiranyitott(*f, s);
        return allapot;
    }

    // Also reached when a danger was dropped above, not only when there was none.
    if (mode == 0 && !(f->fFlags & fSpecKolonizalo)) {
        int tars = 0;
        int legkisebb = 400;
        for (int g = 1; g <= OsszHanyFlotta; ++g) {
            const FlottaTipus& fg = Flottak[g];
            if (g == fleet || g == fo || fg.fTulaj != o || fg.fOsszEro <= 0 || fg.fAzonosito != 0 ||
                (fg.fFlags & fSpecKolonizalo))
                continue;
            const float d2 = miv_tav2(fg.fx, fg.fy, fx, fy);
            if (!(d2 < 400.0f)) continue;
            const int d = int(d2);
            // Distances are compared as whole squared numbers, so among equals the lowest fleet
            // number stays. The start value of 400 lets in any fleet that passed the test above.
            if (d < legkisebb) {
                legkisebb = d;
                tars = g;
            }
        }
        if (tars) {
            FlottaMozgatHaNincsAzonosito(fleet, 1, 2, float(tars), 0.0f);
            FlottaMozgatHaNincsAzonosito(tars, 1, 2, float(fleet), 0.0f);
            if (s)
                f->fFlags |= fSpecAtiranyitott;
            else
                f->fFlags &= uint16_t(~fSpecAtiranyitott);
            miv_atiranyitott(Flottak[tars], true);
            return 1;
        }
    }
    return 0;
}
