// Ship movement of a battle tick: retreating ships flee the battle, ordered ships search their path one grid cell at
// a time and steer towards it with bounded turn and acceleration, asteroids spin, standing ships bob, and hanging
// lightning bolts burn the ships they hang on. Draws nothing from the random streams.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/villam.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/space_battle/spwc_vektor.h"
#include "sources_base/space_battle/utkeres.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>

// The limits are stored in the order y, z, x, and so are the cell sizes. A margin of two cells is
// kept on each side, so the box has to be at least four cells wide along each axis for the clamp
// to be valid.
PONTTYPE SpwC::dobozban(PONTTYPE p) const {
    p.y = std::clamp(p.y, bounds[0] + 2 * cellSize[0], bounds[1] - 2 * cellSize[0]);
    p.z = std::clamp(p.z, bounds[2] + 2 * cellSize[1], bounds[3] - 2 * cellSize[1]);
    p.x = std::clamp(p.x, bounds[4] + 2 * cellSize[2], bounds[5] - 2 * cellSize[2]);
    return p;
}

void SpwC::SpaceWarHajok() {
    Iranyitas();
    Mozgatas();
    Hajtomu();
    Darabok();
}

// Turns the ship and sets its velocity but leaves the position to the caller. True means arrival
// only: within 0.1 of celVeg with moveFlag set. A ship without a type or too slow to move gives
// false and keeps its old velocity.
bool SpwC::setvector22(urhajotipus* ship, bool fast) {
    const tipusnevtipus* sor = ship->tipusnev;
    if (!sor) return false;
    const float csucs = fast ? sor->sebesseg * 10.0f : sor->sebesseg / 2.5f;
    const float gyorsulas = fast ? sor->gyorsulas : sor->gyorsulas / 2.5f;
    const float fordulas = fast ? sor->fordulas : sor->fordulas / 2.5f;
    if (csucs < 0.01f) return false;

    spwv::V d = spwv::of(ship->celVeg) - spwv::of(ship->pos);
    const float L = spwv::len(d);
    bool fordul = true;
    if (L < 0.1f) {
        if (ship->moveFlag) return true;
        // On an intermediate point the ship flies straight on; a direction taken from so short a
        // distance would swing it about.
        d = spwv::of(ship->iranyVektor);
        fordul = false;
    }
    d = spwv::norm(d);
    spwv::V h = spwv::norm(spwv::of(ship->iranyVektor));
    spwv::put(ship->bank, spwv::norm((d + h) * 0.5f));

    // The angle comes from the chord between two unit vectors: a chord of 1.414 gives 1.571, a
    // right angle. The cap at 2 keeps rounding from pushing asin out of its range.
    const float A = 2.0f * std::asin(std::min(spwv::len(h - d), 2.0f) / 2.0f);
    float fordult = 0.0f;
    if (A > 0.01f && fordul) {
        spwv::V axis = spwv::cross(h, d);
        // Parallel directions leave no axis to turn about, and near a full reversal the cross
        // product is too short to give a steady one, so a fixed axis steps in.
        if (spwv::len(axis) == 0.0f) axis = {1, 0, 0};
        if (A > 3.0f && h.x < 0.1f) axis = {1, 0, 0};
        // The turn eases out: a quarter of the angle left, capped by fordulas. With a cap of 0.05,
        // an angle of 1.0 turns by 0.05 and one of 0.1 by 0.025.
        fordult = std::min(fordulas, A / 4.0f);
        h = spwv::forgat(h, spwv::norm(axis), fordult);
    }
    spwv::put(ship->iranyVektor, h);
    ship->turnDelta = fordult;

    float& v = ship->sebessegNagysag;
    // The ship gains speed only while the angle is small for the distance left: at 15 away it may
    // be off by up to 2 radians, at 3 away by 0.4. Otherwise it slows down until it has turned.
    if (L / 3.0f / 2.5f > A) {
        if (ship->moveFlag) {
            // v * v / (2L) is the braking needed to stop at the goal. At speed 2 and distance 10
            // it is 0.2; with a gyorsulas of 0.1 the ship brakes to 1.8. L is at least 0.1 here,
            // since the nearer case has returned above.
            const float a = v == 0.0f ? gyorsulas / 2.0f : v * v / (2.0f * L);
            if (a < gyorsulas)
                v += gyorsulas;
            else
                v -= a;
        } else {
            v += gyorsulas;
        }
    } else {
        v = std::max(0.0f, v - gyorsulas);
    }
    v = std::min(v, csucs);
    spwv::put(ship->sebesseg, h * v);
    return false;
}

// Two passes over the slots: the first moves the ships, the second does what depends on their
// final positions, such as placing the hanging bolts.
void SpwC::Mozgatas() {
    const int n = shipSlots();
    for (int i = 0; i < n; ++i) {
        urhajotipus& h = urhajok[i];
        if (h.visszavonul) {
            // Destroyed or not, a retreating ship flies on away from the battle's centre.
            spwv::V d = spwv::norm(spwv::of(h.pos) - spwv::of(kozeppont));
            if (spwv::len(d) == 0.0f) d = {1, 0, 0};
            // The goal is set anew 300 ahead each tick, so a fleeing ship never arrives and never
            // brakes.
            spwv::put(h.celVeg, spwv::of(h.pos) + d * 300.0f);
            setvector22(&h, true);
            spwv::put(h.pos, spwv::of(h.pos) + spwv::of(h.sebesseg));
            pos2racspos(&h.pos, &h.racsPos);
        } else if (h.hasznalt && h.parancs != 0) {
            urhajotipus* cel = h.parancs == 3 && h.celpontTipus == 1 ? static_cast<urhajotipus*>(h.celpont) : nullptr;
            const spwv::V elmozdulas = spwv::of(h.pos) - spwv::of(h.utolsoTervPos);
            // A new path cell is searched after enough movement or 50 ticks. moveship sets
            // utolsoTervLepes to -1000 so that a fresh order is planned at once.
            if (spwv::dot(elmozdulas, elmozdulas) > 1.6f * cellSize[0] ||
                lepesSzamlalo - h.utolsoTervLepes > 50) {
                h.moveFlag = 0;
                if (cel) {
                    // The target moves, so the goal cell follows it at each planning. The way
                    // through dobozban and back to a cell keeps it off the border.
                    h.utpontok[0] = cel->racsPos;
                    racspos2pos(&cel->racsPos, &h.cel);
                    h.cel = dobozban(h.cel);
                    pos2racspos(&h.cel, &h.utpontok[0]);
                }
                // A move order wants the cell itself or a neighbour, other orders only to come
                // within minLotav, counted in cells.
                const int sugar = h.parancs == 1 ? 1 : int(h.minLotav / cellSize[0]);
                RACSPONTTYPE& c = h.utpontok[0];
                c.x = std::clamp(c.x, 1, 127);
                c.y = std::clamp(c.y, 1, 127);
                c.z = std::clamp(c.z, 1, 7);
                // An attacker already close to its planned cell searches on from that cell, not
                // from the one it is in.
                const RACSPONTTYPE& start = cel && racstav(&h.celVegRacs, &h.racsPos) < 1.5f ? h.celVegRacs : h.racsPos;
                Utkeres(start.x, start.y, start.z, c.x, c.y, c.z, sugar, i, urhajok, n);
                if ((UtkeresUtolso || UtkeresUtolsoElotti) && h.parancs < 3) {
                    // Seven plannings in a row near the goal end the order, so a ship that cannot
                    // settle on its cell does not try for ever. Attack orders are exempt.
                    if (++h.celKozelSzamlalo > 6) h.parancs = 0;
                } else {
                    h.celKozelSzamlalo = 0;
                }
                // moveFlag tells setvector22 to brake and report arrival; on earlier cells the
                // ship flies through.
                h.moveFlag = UtkeresUtolso || UtkeresUtolsoElotti;
                h.celVegRacs = {UtkeresEredmenyX, UtkeresEredmenyY, UtkeresEredmenyZ, 0};
                racspos2pos(&h.celVegRacs, &h.celVeg);
                spwv::put(h.utolsoTervPos, spwv::of(h.pos));
                h.utolsoTervLepes = lepesSzamlalo;
            }
            if (setvector22(&h, false)) {
                // The ship is snapped onto its cell and its velocity zeroed, so the position step
                // below adds nothing.
                h.pos = h.celVeg;
                h.racsPos = h.celVegRacs;
                h.sebessegNagysag = 0;
                spwv::put(h.sebesseg, spwv::V{0, 0, 0});
                const RACSPONTTYPE& c = h.celVegRacs;
                const RACSPONTTYPE& w = h.utpontok[0];
                if (h.parancs == 1 && c.x == w.x && c.y == w.y && c.z == w.z) {
                    // With fewer than two waypoints the one just reached was the last.
                    if (h.utpontDarab < 2)
                        h.parancs = 0;
                    else
                        nextwaypoint(i);
                }
            }
            spwv::put(h.pos, spwv::of(h.pos) + spwv::of(h.sebesseg));
            pos2racspos(&h.pos, &h.racsPos);
            // A target that cloaks is dropped, but only after this tick's movement.
            if (cel && cel->cloaked) {
                h.parancs = 0;
                h.celpont = nullptr;
                h.celpontTipus = 0;
            }
        }
    }

    for (int i = 0; i < n; ++i) {
        urhajotipus& h = urhajok[i];
        if (h.tulaj == 0 && !spacewareditormode) {
            // The spin depends on the slot alone, at most 42 / 1500 = 0.028 a tick, so no random
            // draw is needed. With slots below 120 the products stay within 32 bits.
            h.forgas[0] += float((i * 12878943) % 43) / 1500.0f;
            h.forgas[1] += float((i * 12348943) % 43) / 1500.0f;
            h.forgas[2] += float((i * 12877648) % 43) / 1500.0f;
        }
        if (h.sebessegNagysag > 0.01f)
            h.idleTicks = 0;
        else
            ++h.idleTicks;
        // The bob is a sine with a divisor of 5 to 15 picked by slot, so neighbours do not sway in
        // step. A moving ship has idleTicks 0 and gets a zero offset.
        if (!spacewareditormode)
            h.pos.x += 0.01f * std::sin(float(h.idleTicks) / float(((i * 1498923) % 42) / 4 + 5));
        seturhajopos(i);

        if (!h.villam || !h.villamAdat) continue;
        const lovedektipus* forras = static_cast<const lovedektipus*>(h.villamAdat);
        // This test must come before villamPontra, which may read the position of the shot's lovo.
        if (!h.hasznalt || !forras->lovo) {
            delete h.villam;
            h.villam = nullptr;
            h.villamAdat = nullptr;
            continue;
        }
        villamPontra(h.villam, forras, h.villamIdo, h.pos);
        // A chained ship takes half the table damage of weapon 12, rounded down: 25 becomes 12. It
        // falls on each unit of the stack every tick the bolt hangs.
        const int sebzes = fegyverek[12].sebzes[std::clamp(h.tipus, 0, 11)] / 2;
        urhajotipus* lovo = forras->loboTipus == 0 ? static_cast<urhajotipus*>(forras->lovo) : nullptr;
        for (int m = 0; h.hasznalt && m < h.darab; ++m) dechp(&h, m, sebzes, lovo);
    }
}

// If the shot's first bolt is absent or has too few points, the new one starts at the shooter
// itself. lovo must be set and be a ship, as it is for the shots that chain.
void SpwC::villamPontra(villam* bolt, const lovedektipus* forras, int point, const PONTTYPE& to) {
    const villam* elso = forras->villamok[0];
    const PONTTYPE from = elso && point >= 0 && point < elso->hanypont ? elso->pontok[point]
                                                                         : static_cast<const urhajotipus*>(forras->lovo)->pos;
    bolt->setvillampontok(&from, &to);
    if (latszik) bolt->Refresh();
}

void SpwC::szerkesztoJelolo(float x, float y, float z) {
    if (!urhajok) return;
    const PONTTYPE p = {x, y, z, 0};
    RACSPONTTYPE c;
    pos2racspos(&p, &c);
    // The selected slot counts only if it is in range, in use and really marked; otherwise the
    // click acts as if nothing were selected.
    const int utolso = kijeloltHajo >= 0 && kijeloltHajo < shipSlots() && urhajok[kijeloltHajo].hasznalt &&
                               urhajok[kijeloltHajo].kijelolt
                           ? kijeloltHajo
                           : -1;
    // Ctrl adds a waypoint to the selected marker, up to four, and creates no new one.
    if (KeyCtrl) {
        if (utolso < 0) return;
        urhajotipus& h = urhajok[utolso];
        if (h.utpontDarab >= 0 && h.utpontDarab < 4) h.utpontok[h.utpontDarab++] = c;
        return;
    }
    int hely = -1;
    if (KeyShift && utolso >= 0) {
        const int n = shipSlots();
        if (n >= 120) {
            SDL_Log("SpwC::moveship: the formation holds 120 markers; none inserted");
            return;
        }
        // The markers above the selected one move up a place; the record keeps what it owns.
        for (int k = n; k > utolso + 1; --k) {
            urhajok[k] = urhajok[k - 1];
            urhajok[k].index = k;
        }
        urhajotipus& uj = urhajok[utolso + 1];
        // The vacated slot still holds the pointers of the record that moved up. They are cleared
        // so that two records do not own the same memory.
        uj.hajok = nullptr;
        uj.fegyverek = nullptr;
        uj.villam = nullptr;
        uj.hasznalt = false;
        urhajoDarab = n + 1;
        hely = utolso + 1;
    }
    const int tipus = utolso >= 0 ? urhajok[utolso].tipus : 0;
    const int i = AddUjUrhajo(18, 0x8000 + tipus, 0, 0, 0, hely, -1);
    if (i < 0) return;
    setshippos(0, &c, i);
    // Selecting the new marker makes it the base for the next click.
    kijelol(i);
}

// In the editor the same call places a marker instead. In battle a ship with benultIdo running
// ignores the order; otherwise the goal is snapped to its grid cell and the old order is replaced.
void SpwC::moveship(float x, float y, float z, int ship) {
    if (spacewareditormode) {
        szerkesztoJelolo(x, y, z);
        return;
    }
    if (ship < 0 || ship >= shipSlots()) return;
    urhajotipus& h = urhajok[ship];
    if (h.benultIdo != 0) return;
    const PONTTYPE p = {x, y, z, 0};
    pos2racspos(&p, &h.utpontok[0]);
    racspos2pos(&h.utpontok[0], &h.cel);
    // Until the first planning the ship's next point is the goal itself.
    h.celVeg = h.cel;
    h.celVegRacs = h.utpontok[0];
    h.parancs = 1;
    h.varakozas = -1.0f;
    h.moveFlag = 1;
    spwv::put(h.utolsoTervPos, spwv::V{0, 0, 0});
    h.utolsoTervLepes = -1000;
    h.celKozelSzamlalo = 0;
}

// The list is shifted after moveship, because that call writes the reached point into the first
// place again. With A, B and C and A reached, B and C remain and the count drops to 2; the
// planning forced by moveship then heads for B.
void SpwC::nextwaypoint(int ship) {
    if (ship < 0 || ship >= shipSlots()) return;
    urhajotipus& h = urhajok[ship];
    PONTTYPE p;
    racspos2pos(&h.utpontok[0], &p);
    moveship(p.x, p.y, p.z, ship);
    const int n = std::clamp(h.utpontDarab, 0, 4);
    for (int k = 1; k < n; ++k) h.utpontok[k - 1] = h.utpontok[k];
    if (n > 0) h.utpontDarab = n - 1;
}
