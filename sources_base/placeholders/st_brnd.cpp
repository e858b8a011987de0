// Stand-in for the story engine's planet searches and planet build-up; see the header.
#include "sources_base/placeholders/st_brnd.h"

#include "sources_base/story/story.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/world/routines.h"

#include <algorithm>

// Answers the story engine's planet questions by scanning the planet table in ascending order, and
// records each query before answering it. Planets are numbered from 1, so 0 can stand for "none
// found" throughout. The scans stop at planet 200 even if the planet count is higher.
int st_bSearch(int kind, int mode) {
    Placeholder_Record("st_bSearch", kind, mode);
    if (kind > 0) {
        // A non-zero binding wins; the map is consulted only when the binding is 0, and find keeps
        // a miss from adding an entry.
        if (const int bound = st_bBinding(kind)) return bound;
        const auto found = st_bSearch_Azonositok.find(kind);
        return found == st_bSearch_Azonositok.end() ? 0 : found->second;
    }
    if (kind == 0) return 0;
    for (int p = 1; p <= std::min(HanyBolygo2, 200); ++p)
        if (Bolygok[p].pTulaj == -kind) return p;
    return 0;
}

int st_bGetNearest(int x, int y, int) {
    Placeholder_Record("st_bGetNearest", x, y);
    int best = 0;
    double bestDistance = 0.0;
    for (int p = 1; p <= std::min(HanyBolygo2, 200); ++p) {
        if (Bolygok[p].pTulaj != 0) continue;
        // Converted to double before subtracting and squaring, so large coordinates cannot
        // overflow int.
        double dx = double(Bolygok[p].px) - x, dy = double(Bolygok[p].py) - y;
        double distance = dx * dx + dy * dy;
        // The first ownerless planet is taken whatever its distance. The strict comparison keeps
        // the earlier one on a tie: offsets (3, 4) and (5, 0) both give 25, so the lower number
        // stays.
        if (!best || distance < bestDistance) {
            best = p;
            bestDistance = distance;
        }
    }
    return best;
}

void GenerateCivilBuildings(int planet) { Placeholder_Record("GenerateCivilBuildings", planet); }
void GenerateEnergyBuildings(int planet) { Placeholder_Record("GenerateEnergyBuildings", planet); }

std::map<int, int> st_bSearch_Azonositok;

namespace {
QTV_AT_START(Legacy_RegisterReset([] { st_bSearch_Azonositok.clear(); }));
} // namespace

int st_eSearch2spy(int stream, int empire, int planet, int buildingInvention, int* planetOut, int* slotOut) {
    Placeholder_Record("st_eSearch2spy", empire, planet);
    RndClass valaszto(stream);
    int talaltBolygo = 0, talaltSlot = 0;
    for (int p = 1; p <= std::clamp(HanyBolygo, 0, 200); ++p) {
        if (Bolygok[p].pTulaj != empire || (planet != 0 && p != planet) || !Epuletek[p]) continue;
        for (int s = 1; s <= std::min(HanyEpuletLefoglalva[p], HanyEpuletBlokk[p]); ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            // The type range is checked before the type indexes EpuletekLeiro on the next line;
            // keep this order.
            if (e.eTipus < 1 || e.eTipus > 55 || e.eEpIdo != 0) continue;
            if (buildingInvention != 0 && EpuletekLeiro[e.eTipus].Talalmany != buildingInvention) continue;
            // One draw per candidate, so the filters above also decide how far the stream
            // advances. A later accepted candidate replaces the earlier pick.
            if (valaszto.Next(1)) talaltBolygo = p, talaltSlot = s;
        }
    }
    if (planetOut) *planetOut = talaltBolygo;
    if (slotOut) *slotOut = talaltSlot;
    return talaltBolygo;
}
