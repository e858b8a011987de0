// The information screen's commands; see the header.
#include "sources_base/information/info_multi.h"

#include "sources_base/world/inter.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/routines.h"

#include <SDL_log.h>

#include <cmath>

namespace {

constexpr const char* infoscr_nev = "MULTIGET_Info";

} // namespace

// Takes commands until Multi_GetNextTipus returns less than 1. A continue gives up only the
// command at hand, so a refused one leaves the money tables as they were and the loop goes on to
// the next.
void MULTIGET_Info() {
    for (int tipus; (tipus = Multi_GetNextTipus(MULTI_INFO_BUDGET, 99)) >= 1;) {
        int e = 0;
        if (tipus == MULTI_INFO_BUDGET) {
            double f[3] = {};
            if (!Multi_GetExact(infoscr_nev, tipus, e, {{&f[0], 8}, {&f[1], 8}, {&f[2], 8}})) continue;
            // Shares outside 0 to 1 (or not numbers) would corrupt every later money split.
            bool jo = true;
            for (double v : f)
                jo = jo && std::isfinite(v) && v >= 0 && v <= 1;
            if (!jo) {
                SDL_Log("%s: budget shares %g, %g, %g of empire %d out of range; dropped", infoscr_nev, f[0],
                        f[1], f[2], e);
                continue;
            }
            // f counts from 0, the shares in the table from 1. The command has no value for
            // entries 4 and 5, so they are zeroed, and MoneyInit runs once all five are set.
            for (int a = 1; a <= 3; ++a)
                MoneyTeruletCsuszka[e][a] = f[a - 1];
            MoneyTeruletCsuszka[e][4] = MoneyTeruletCsuszka[e][5] = 0;
            MoneyInit(false, e);
        } else if (tipus == MULTI_INFO_LIMIT) {
            double limit = 0;
            if (!Multi_GetExact(infoscr_nev, tipus, e, {{&limit, 8}})) continue;
            if (!std::isfinite(limit) || limit < 0 || limit > 200000) {
                SDL_Log("%s: lower limit %g of empire %d out of range; dropped", infoscr_nev, limit, e);
                continue;
            }
            MoneyHatar[e][0] = limit;
        } else {
            // Numbers 93 to 99 are asked for above but match neither command.
            Multi_Skip(infoscr_nev, tipus, "information");
        }
    }
}
