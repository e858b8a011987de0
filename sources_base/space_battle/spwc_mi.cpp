// The space battle's computer tactics: a side's first pass splits its ships into groups, every later pass tests
// for retreat and leads the groups (spread away from each other, then attack the enemy each ship reaches best).
// The orders go straight into the battle record on every peer alike: no random draw, no network command.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/menus/tutorial_events.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"

#include <algorithm>
#include <cstdlib>

namespace {

} // namespace

// Sets miBirodalom and miHaboru, on which the other tactics methods rely, so those must not run
// before it. The first pass only forms the groups; orders start with the second.
void SpwC::SpaceWarMI(int empire) {
    if (!BirodalomIndex(empire)) return;
    miBirodalom = empire;
    miHaboru = haboru[empire];
    if (oldalak[empire].miFazis == 0) {
        MIcsapatokraoszt2(empire, 2);
        oldalak[empire].miFazis = 1;
    } else {
        MIvisszavonulasvizsgalat();
        MIellensegmegtamad();
    }
}

// Takes the side as an argument and so does not depend on miHaboru, unlike spwmiellenseg.
bool SpwC::spwmiellensegcs(int empire, int ship) {
    const int tulaj = urhajok[ship].tulaj;
    return BirodalomIndex(empire) && BirodalomIndex(tulaj) && haboru[empire][tulaj] == 1;
}

bool SpwC::spwmiellenseg(int ship) {
    // Owners outside the empire range are turned away before they can index the war table.
    const int tulaj = urhajok[ship].tulaj;
    return miHaboru && BirodalomIndex(tulaj) && miHaboru[tulaj] == 1;
}

// The list must have room for shipSlots() entries. Slots come out in ascending order, and the
// searches below settle ties by that order.
int SpwC::csoportkigyujt(int32_t* list, int empire) {
    int n = 0;
    for (int i = 0; i < shipSlots(); ++i)
        if (urhajok[i].hasznalt && urhajok[i].tulaj == empire) list[n++] = i;
    return n;
}

int SpwC::ellensegkigyujt(int32_t* list) {
    int n = 0;
    for (int i = 0; i < shipSlots(); ++i) {
        const urhajotipus& h = urhajok[i];
        // Asteroids, owned by 0, and pods are never offered as targets.
        if (h.hasznalt && h.tulaj != 0 && !h.pod && spwmiellenseg(i)) list[n++] = i;
    }
    return n;
}

// Returns a place in the list, not a ship slot, and -1 for an empty list. Distances below minLotav
// count as minLotav, so all enemies already that near are equal and the first listed wins: with
// minLotav 50, distances 30, 20 and 60 become 50, 50 and 60, and the first is chosen.
int SpwC::legtamadhatobb(int ship, const int32_t* list, int count) {
    const urhajotipus& tamado = urhajok[ship];
    const int minTav = int(tamado.minLotav);
    int legjobb = -1, legjobbErtek = 0;
    for (int i = 0; i < count; ++i) {
        const int ertek = std::max(int(tav(&tamado.pos, &urhajok[list[i]].pos)), minTav);
        if (legjobb == -1 || ertek < legjobbErtek) {
            legjobb = i;
            legjobbErtek = ertek;
        }
    }
    return legjobb;
}

int SpwC::MIlegtamadhatobbellenseg(int ship) {
    int32_t lista[120];
    const int n = ellensegkigyujt(lista);
    const int i = legtamadhatobb(ship, lista, n);
    // Turns the place in the list back into a ship slot, keeping -1 for no enemy.
    return i < 0 ? -1 : lista[i];
}

float SpwC::MIcsapatkozeppont(const int32_t* list, int count, PONTTYPE* out) {
    // An empty list leaves the output as it was. The ships are not tested for being in use, so the
    // caller has to pass a list of live ones.
    if (count <= 0) return 0.0f;
    float x = 0, y = 0, z = 0;
    for (int i = 0; i < count; ++i) {
        const PONTTYPE& p = urhajok[list[i]].pos;
        x += p.x;
        y += p.y;
        z += p.z;
    }
    out->x = x / float(count);
    out->y = y / float(count);
    out->z = z / float(count);
    return out->z;
}

int SpwC::MIcsapatlegkozelebbi(const int32_t* list, int count, const PONTTYPE* point) {
    return szelso(list, count, point, false);
}

int SpwC::MIcsapatlegtavolabbi(const int32_t* list, int count, const PONTTYPE* point) {
    return szelso(list, count, point, true);
}

// Compares squared distances cut to whole numbers. The comparisons are strict, so the earlier
// entry wins a tie; an empty list gives -1.
int SpwC::szelso(const int32_t* list, int count, const PONTTYPE* point, bool legtavolabbi) const {
    int legjobb = -1, legjobbTav = 0;
    for (int i = 0; i < count; ++i) {
        const int d = int(ponttavnegyzet(&urhajok[list[i]].pos, point));
        if (legjobb == -1 || (legtavolabbi ? d > legjobbTav : d < legjobbTav)) {
            legjobb = i;
            legjobbTav = d;
        }
    }
    return legjobb;
}

void SpwC::MIcsapatokraoszt2(int empire, int groups) {
    if (!BirodalomIndex(empire) || groups < 1) return;
    oldaltipus& oldal = oldalak[empire];
    // Groups are formed once per battle; should a side be split again, its old groups go first rather than leak.
    for (int g = 0; oldal.csapatok && g < oldal.csapatDarab; ++g) std::free(oldal.csapatok[g].tagok);
    std::free(oldal.csapatok);
    oldal.csapatok = nullptr;
    oldal.csapatDarab = 0;

    int32_t lista[120];
    int n = csoportkigyujt(lista, empire);
    if (n == 0) return;
    // The group size is rounded up: 7 ships in 2 groups give 4 and 3. Few ships may fill fewer
    // groups than asked, as 4 ships in 3 groups make two pairs.
    const int meret = (n - 1) / groups + 1;

    PONTTYPE ref = {};
    MIcsapatkozeppont(lista, n, &ref);
    // Grouping starts from the ship farthest from the centre, so the first group grows inwards
    // from the edge of the formation.
    ref = urhajok[lista[MIcsapatlegtavolabbi(lista, n, &ref)]].pos;

    csapattipus* csapat = nullptr;
    // Each round takes the ship nearest to the current group's centre. Ships at 0, 1, 2 and 10 on
    // a line, in pairs, start from 10, which takes 2; the centre is then 6, so the next group
    // opens with 1 and takes 0.
    while (n > 0) {
        if (!csapat || csapat->darab >= meret) {
            OldReallocate(&oldal.csapatok, int(sizeof(csapattipus)), &oldal.csapatDarab, oldal.csapatDarab + 1);
            // Growing the array may move it, so the pointer is fetched anew each time a group is
            // added.
            csapat = &oldal.csapatok[oldal.csapatDarab - 1];
        }
        const int k = MIcsapatlegkozelebbi(lista, n, &ref);
        const int32_t hajo = lista[k];
        // Closes the gap while keeping the slot order of the rest.
        std::copy(lista + k + 1, lista + n, lista + k);
        --n;
        OldReallocate(&csapat->tagok, int(sizeof(int32_t)), &csapat->darab, csapat->darab + 1);
        csapat->tagok[csapat->darab - 1] = hajo;
        MIcsapatkozeppont(csapat->tagok, csapat->darab, &ref);
    }
}

// Unlike MIcsapatkozeppont, this skips ships no longer in use and writes the origin when none is
// left or the group does not exist.
void SpwC::Micsapatkozeppont(int group, PONTTYPE* out) {
    const oldaltipus& oldal = oldalak[miBirodalom];
    float x = 0, y = 0, z = 0;
    int n = 0;
    if (group >= 0 && group < oldal.csapatDarab) {
        const csapattipus& csapat = oldal.csapatok[group];
        for (int i = 0; i < csapat.darab; ++i) {
            const urhajotipus& h = urhajok[csapat.tagok[i]];
            if (!h.hasznalt) continue;
            x += h.pos.x;
            y += h.pos.y;
            z += h.pos.z;
            ++n;
        }
    }
    if (n > 0) {
        x /= float(n);
        y /= float(n);
        z /= float(n);
    }
    out->x = x;
    out->y = y;
    out->z = z;
}

void SpwC::MIellensegmegtamad() {
    oldaltipus& oldal = oldalak[miBirodalom];
    PONTTYPE c = {};
    int tele = 0;
    for (int g = 0; g < oldal.csapatDarab; ++g) {
        csapattipus& csapat = oldal.csapatok[g];
        // The centres are taken for all groups first, since the spreading below needs the mean of
        // them all. Each group weighs the same in that mean, whatever its number of ships.
        Micsapatkozeppont(g, &csapat.kozeppont);
        if (csapat.darab <= 0) continue;
        c.x += csapat.kozeppont.x;
        c.y += csapat.kozeppont.y;
        c.z += csapat.kozeppont.z;
        ++tele;
    }
    if (tele > 0) mulvektor(&c, 1.0f / float(tele));

    for (int g = 0; g < oldal.csapatDarab; ++g) {
        csapattipus& csapat = oldal.csapatok[g];
        if (csapat.darab <= 0) continue;
        // A group in state 0 gets its one spreading move and then stays in state 1, where it
        // attacks.
        if (csapat.allapot == 0) {
            PONTTYPE d;
            subvectors(&c, &csapat.kozeppont, &d);
            const float q = vektorhossznegyzet(&d);
            PONTTYPE o = {};
            // q is a squared distance. The step is 3 for a group nearer than 3 to the common
            // centre, twice the distance up to 10, and 10 beyond: distances 2, 6 and 20 give 3, 12
            // and 10. A lone group lies on the centre itself, and the test keeps its zero vector
            // from being normalized.
            if (q > 0.0f) {
                PONTTYPE egyseg = d;
                normalizevektor(&egyseg);
                if (q < 9.0f) {
                    o = egyseg;
                    mulvektor(&o, 3.0f);
                } else if (q > 100.0f) {
                    o = egyseg;
                    mulvektor(&o, 10.0f);
                } else {
                    o = d;
                    mulvektor(&o, 2.0f);
                }
            }
            const float x = std::clamp(csapat.kozeppont.x, bounds[4] + 2 * cellSize[2], bounds[5] - 2 * cellSize[2]);
            const float y =
                std::clamp(csapat.kozeppont.y + o.y, bounds[0] + 2 * cellSize[0], bounds[1] - 2 * cellSize[0]);
            const float z =
                std::clamp(csapat.kozeppont.z + o.z, bounds[2] + 2 * cellSize[1], bounds[3] - 2 * cellSize[1]);
            for (int i = 0; i < csapat.darab; ++i) {
                const int hajo = csapat.tagok[i];
                // Only ships without an order are sent, so an order already running is not
                // overwritten.
                if (urhajok[hajo].hasznalt && urhajok[hajo].parancs == 0) moveship(x, y, z, hajo);
            }
            csapat.allapot = 1;
        } else {
            for (int i = 0; i < csapat.darab; ++i) {
                const int hajo = csapat.tagok[i];
                // A ship still on its spreading move is left alone; Mozgatas clears parancs on
                // arrival, and a later pass then gives it a target.
                if (!urhajok[hajo].hasznalt || urhajok[hajo].parancs != 0) continue;
                const int cel = MIlegtamadhatobbellenseg(hajo);
                if (cel != -1) attack(hajo, cel);
            }
        }
    }
}

void SpwC::MIvisszavonulasvizsgalat() {
    // In single player the story's ban holds for every side but the player's own, while a tutorial
    // stops the check for all. Returning here also skips the weapon switch at the end.
    if (!MultiPlayerMode &&
        ((miBirodalom != jatekos && StoryAdat.NoComputerRetreat) || TutorialActive || TutorialPaused))
        return;
    int sajat = 0;
    for (int i = 0; i < shipSlots(); ++i)
        if (urhajok[i].hasznalt && urhajok[i].tulaj == miBirodalom) ++sajat;
    // A side with fewer than three ships fights on.
    if (sajat < 3) return;

    const oldaltipus& oldal = oldalak[miBirodalom];
    // Summed in 64 bits, as is the doubling below, so that large fleets cannot overflow the
    // comparison.
    int64_t ellenfelEro = 0;
    for (int b = 0; b < 19; ++b)
        if (miHaboru[b] == 1) ellenfelEro += oldalak[b].ero;
    // Both conditions must hold. With ero 100, a veszteseg of 170 gives 102 and passes, and the
    // enemies at war together then need more than 200.
    if (double(oldal.veszteseg) * 0.6 > double(oldal.ero) && ellenfelEro > 2 * int64_t(oldal.ero))
        retreat(miBirodalom);

    // Reached whether or not the side retreats, so a switch changed since the last pass is set
    // back to -1.
    for (int i = 0; i < shipSlots(); ++i)
        if (urhajok[i].hasznalt && urhajok[i].tulaj == miBirodalom) urhajok[i].fegyverKapcsolo = -1;
}
