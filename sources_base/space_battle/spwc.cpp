// The space battle's record, the retreat and the release of the projectiles' sounds; see the header.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdlib>

// Owns the ten battle slots and handles their set-up, memory release and retreats. Init overwrites
// a slot's record without freeing anything, so SpwC_ResetAll empties the list and calls freeArrays
// before it. retreat turns an empire's ships and fighters round, then packs up its fleets with
// FlottaArrebPakol and may play a speech line.
SpwC spw[10];
bool spacewareditormode;
int32_t SpWarAktXRange, SpWarAktYRange, SpWarAktZRange;

SpwC::SpwC() : scene(new SpwCScene) { Init(); }

SpwC::~SpwC() {
    list.RemoveAll();
    freeArrays();
}

int SpwC::Init() {
    static_cast<SpwCAdat&>(*this) = SpwCAdat{};
    *scene = SpwCScene{};
    bolygoTulaj = EN;
    // Index 0 and the diagonal stay at peace, the rest starts at war: haboru[3][5] is 1,
    // haboru[3][3] and haboru[0][5] are 0.
    for (int a = 0; a < 19; ++a)
        for (int b = 0; b < 19; ++b) haboru[a][b] = (a == b || a == 0 || b == 0) ? 0 : 1;
    return 1;
}

void SpwC::release() {}

// Pointers are nulled and counts zeroed after release, so a second call finds nothing to free
// there.
void SpwC::freeArrays() {
    lovedekfree();
    for (oldaltipus& oldal : oldalak) {
        // Each group's tagok goes before the array that holds its pointer. These blocks need free,
        // while belepoHajok needs delete[]; the two must not be mixed.
        for (int g = 0; oldal.csapatok && g < oldal.csapatDarab; ++g) std::free(oldal.csapatok[g].tagok);
        std::free(oldal.csapatok);
        oldal.csapatok = nullptr;
        oldal.csapatDarab = 0;
        delete[] oldal.belepoHajok;
        oldal.belepoHajok = nullptr;
        oldal.belepoHajoDarab = 0;
    }
    // The loop covers 120 entries, so urhajok must be allocated with at least that many.
    if (urhajok)
        for (int i = 0; i < 120; ++i) {
            std::free(urhajok[i].hajok);
            urhajok[i].hajok = nullptr;
            delete[] urhajok[i].fegyverek;
            urhajok[i].fegyverek = nullptr;
        }
    delete[] urhajok;
    urhajok = nullptr;
    delete[] vadaszok;
    vadaszok = nullptr;
    delete[] bolygoFegyverek;
    bolygoFegyverek = nullptr;
    delete[] gridLines;
    gridLines = nullptr;
    delete[] static_cast<char*>(munkaPuffer);
    munkaPuffer = nullptr;
    freeefektparticles();
    for (int g = 0; g < SPW_FIGHTER_COLOURS; ++g) {
        delete[] fighterParticles[g];
        fighterParticles[g] = nullptr;
        fighterParticleCount[g] = 0;
        scene->fighterEmitters[g] = {};
    }
}

void SpwC_ResetAll() {
    for (SpwC& slot : spw) {
        slot.list.RemoveAll();
        slot.freeArrays();
        slot.Init();
    }
    felallasFree();
    SpWarAktXRange = SpWarAktYRange = SpWarAktZRange = 0;
}

namespace {
QTV_AT_START(Legacy_RegisterReset(&SpwC_ResetAll));
QTV_AT_START(Legacy_RegisterReset([] { spacewareditormode = false; }));
} // namespace

// --- Retreat -----------------------------------------------------------------------------------------------------

void SpwC::retreat(int empire) {
    // The empire comes with command 114 from a peer: one outside the side table has no units here.
    if (empire < 0 || empire > 18) {
        SDL_Log("SpwC::retreat: no empire %d", empire);
        return;
    }
    if (empire == jatekos && StoryAdat.NoPlayerRetreat) return;
    if (!oldalak[empire].visszavonulhat) return;

    // One flag serves the local player, the other is shared by all remaining empires.
    bool& visszavonult = empire == jatekos ? jatekosVisszavonult : masikVisszavonult;
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& hajo = urhajok[i];
        // Ships are chosen by eredetiTulaj, fighters below by tulaj. A ship with benultIdo or
        // atallitasIdo running, or of a type with zero sebesseg, gets no retreat order.
        if (!hajo.hasznalt || hajo.eredetiTulaj != empire || hajo.benultIdo != 0 || hajo.atallitasIdo != 0 ||
            hajo.visszavonul || !hajo.tipusnev || hajo.tipusnev->sebesseg == 0.0f)
            continue;
        hajo.visszavonul = true;
        hajo.visszavonulIrany = rndlog(6, 0, 2, __FILE__, __LINE__) == 0 ? 1 : 0;
        if (hajo.kijelolt) kijelolesleszedurhajo(&hajo);
        visszavonult = true;
    }
    for (int i = 0; vadaszok && i < vadaszDarab; ++i) {
        vadasztipus& vadasz = vadaszok[i];
        if (!vadasz.hasznalt || vadasz.tulaj != empire || vadasz.visszavonul) continue;
        PONTTYPE v;
        subvectors(&kozeppont, &vadasz.pos, &v);
        // A zero vector has no direction to normalise, so the x axis stands in: a fighter at x =
        // 100 then gets cel[0] = 700.
        if (vektorhossz(&v) == 0.0f) v = {1.0f, 0.0f, 0.0f, 0};
        normalizevektor(&v);
        vadasz.cel[0] = vadasz.pos.x + 600.0f * v.x;
        vadasz.cel[1] = vadasz.pos.y + 600.0f * v.y;
        vadasz.cel[2] = vadasz.pos.z + 600.0f * v.z;
        // The old target is dropped together with its type, leaving cel as the destination.
        vadasz.celpont = nullptr;
        vadasz.celpontTipus = 0;
        vadasz.allapot = 3;
        vadasz.visszavonul = true;
        vadasz.visszavonulValtozat = rndlog(6, 0, 2, __FILE__, __LINE__) == 0;
        vadasz.visszavonulIdo = 0;
        visszavonult = true;
    }

    bool elpakolt = false;
    if (jatekosVisszavonult || masikVisszavonult) {
        for (int i = 0; i < std::clamp(flottaDarab, 0, 30); ++i) {
            spwsflotta& f = flottak[i];
            // State 2 marks a fleet already packed up, so a repeated order skips it. The range
            // test must come before Flottak is indexed.
            if (f.allapot == 2 || f.flotta < 1 || f.flotta > OsszHanyFlotta) continue;
            if (Flottak[f.flotta].fTulaj != empire) continue;
            FlottaArrebPakol(f.flotta);
            f.allapot = 2;
            elpakolt = true;
        }
    }
    // Needs more than 30 ticks since the last speech: with beszedlasttick at 80, tick 110 stays
    // silent and tick 111 speaks.
    if (latszik && elpakolt && acttick2 - beszedlasttick > 30) {
        beszedlasttick = acttick2;
        SpaceWarSpeaker.Play(1, empire == jatekos ? 3 : 10);
    }
}
