// The end of a story: the undo list of its temporary changes to the world, WIN, LOST and DIE.
#include "sources_base/story/story_end.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_texts.h"

#include <SDL_log.h>

#include <cstring>
#include <string>

StoryOzonvizTipus st_vOzonviz[ST_OZONVIZ_MAX];
int32_t st_vOzonvizMut;

void Story_ClearOzonviz() {
    std::memset(st_vOzonviz, 0, sizeof st_vOzonviz);
    st_vOzonvizMut = 0;
}

namespace {

// Undoing these counts (a protection lowered, a queued message taken back, a halving doubled): each registration
// keeps its own entry. Every other kind undoes a state, which one entry does however often it was set.
bool undo_counts(int kind) { return kind == 10 || kind == 11 || kind == 13; }

} // namespace

bool st_Ozonviz(int kind, int data, int owner) {
    // A chapter that repeats a change every day would otherwise fill the list with copies of one entry, after which
    // no other story's change is registered.
    if (!undo_counts(kind))
        for (int32_t k = 0; k < st_vOzonvizMut; ++k)
            if (st_vOzonviz[k].kind == kind && st_vOzonviz[k].data == data && st_vOzonviz[k].owner == owner) return true;
    // A cleared entry is reused first, so a long campaign never runs out of room while entries are undone; only a
    // list of 300 live entries refuses, and says so.
    int32_t k = 0;
    while (k < st_vOzonvizMut && st_vOzonviz[k].kind != 0)
        ++k;
    if (k == st_vOzonvizMut) {
        if (st_vOzonvizMut >= ST_OZONVIZ_MAX) {
            StoryError = 1;
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "story: undo list full; kind %d of story %d not registered",
                        kind, owner);
            return false;
        }
        ++st_vOzonvizMut;
    }
    st_vOzonviz[k] = {kind, data, owner};
    return true;
}

namespace {

// Story 840's halving of the player's colony-ship designs, doubled back.
void gyarmatositok_duplazasa() {
    if (EN < 1 || EN > 18 || !Tervek[EN]) return;
    auto kolonizalo = [](int t) { return t >= 40 && t <= OsszHanyTerv[EN] && Tervek[EN][t].tKolonizalo; };
    for (int t = 40; t <= OsszHanyTerv[EN]; ++t)
        if (kolonizalo(t)) {
            Tervek[EN][t].tGyartasIdo *= 2;
            Tervek[EN][t].tAr *= 2;
        }
    for (int p = 1; p <= BolygokSzama(); ++p) {
        BolygoTipus& b = Bolygok[p];
        if (b.pTulaj == EN && kolonizalo(b.pGyartas.pProdTerv[0][0])) b.pGyartas.pProdHatra[0] *= 2;
    }
}

void visszacsinal(const StoryOzonvizTipus& e) {
    const int hi = e.data >> 16;
    const int lo = int16_t(e.data & 0xffff);
    switch (e.kind) {
    case 2:
        if (LetezoBolygo(hi)) BolygoInfoRemove(hi, -lo);
        break;
    case 3: Diplomacy_RemoveSpecial(lo, hi); break;
    case 4: RemoveGameInfo(e.data); break;
    case 5: st_DisableKemKuldetes(e.data); break;
    case 6:
        if (LetezoBolygo(hi)) BolygoInfoRemove(hi, lo);
        break;
    case 8:
        // Cleared in place: the story operation would register the change anew for a story that is ending.
        if (LetezoBolygo(e.data)) Bolygok[e.data].pLazadasTiltva = Bolygok[e.data].pMiFoglalasTiltva = 0;
        break;
    case 9:
        if (LetezoBolygo(e.data)) Bolygok[e.data].pRadarRange = 0;
        break;
    case 10: KiszedUtolsoUzenet(e.data, true); break;
    case 11: gyarmatositok_duplazasa(); break;
    case 13:
        if (e.data >= 1 && e.data <= 8 && StoryAdat.Protection[e.data - 1] > 0) --StoryAdat.Protection[e.data - 1];
        break;
    case 14: StoryAdat.ScoutFleet = 0; break;
    case 15: StoryAdat.LabShareEmpire = 0; break;
    default: break;
    }
}

} // namespace

void st_OzonvizUndo(int owner, int kind) {
    for (int32_t k = 0; k < st_vOzonvizMut; ++k) {
        StoryOzonvizTipus& e = st_vOzonviz[k];
        if (e.kind == 0 || e.owner != owner || (kind != 0 && e.kind != kind)) continue;
        const StoryOzonvizTipus undo = e;
        e = {0, 0, 0};
        visszacsinal(undo);
    }
    while (st_vOzonvizMut > 0 && st_vOzonviz[st_vOzonvizMut - 1].kind == 0)
        --st_vOzonvizMut;
}

bool WIN(int id, bool history) {
    if (id == 0) id = StoryLastChecked;
    st_Story(id, 1);
    st_OzonvizUndo(id, 0);
    StoryVodor[id & 255].Remove(id);
    VegzesVodor.Add(id, 1);
    if (history && !HistoryVodor.isElem(id)) HistoryVodor.Add(id, Ido);
    return true;
}

bool LOST() {
    return WIN(0, true);
}

void DIE() {
    BirodalomMeghal(EN);
}

void st_DefeatMessage(int kind) {
    NewMessage(kind, 0);
    DefeatReasonKind = kind;
    SDL_Log("Story %d: the game is lost (message %d, \"%s\")", int(StoryLastChecked), kind,
            MessageHeading(kind).c_str());
}

void st_VictoryMessage(int kind) {
    NewMessage(kind, 0);
    VictoryReasonKind = kind;
    SDL_Log("Story %d: the game is won (message %d, \"%s\")", int(StoryLastChecked), kind,
            MessageHeading(kind).c_str());
}
