// The steps the random side stories share; see the header.
#include "sources_base/story/side_stories.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"

void side_end(int story, bool history) {
    // A story that is not running is left alone, so a second call after the end does no harm.
    if (st_Story(story, 0)) WIN(story, history);
}

void side_trader_release(int traderId, int planet) {
    const int f = st_fSearch(traderId);
    if (!f) return;
    st_fSetVillogas(-f, false);
    st_fSetBarat(-f, false);
    FlottaTipus& fl = Flottak[f];
    // The fleet's identifier changes here, so the steps around it go by the index f found
    // beforehand.
    fl.fAzonosito = int16_t(GetNewKereskedoAzonosito());
    fl.fFlags = uint16_t(fl.fFlags & ~(fNeveLatszik | fMindigLathato));
    fl.fAbszolutSebesseg = 0;
    fl.fAllapot = uint8_t(fl.fAllapot & ~fHidden);
    // Planet 0 asks for one of the player's own, picked by a random draw; a given planet makes no
    // draw.
    if (planet == 0) planet = st_bSearch(-EN, 1);
    // A player without planets leaves the trader where it is rather than sending it to the template planet.
    if (planet > 0) FlottaMozgat(f, 1, 1, float(planet), 0);
}

void side_escort_join(int traderId) {
    const int t = st_fSearch(traderId);
    if (!t) throw CStoryWinException(0);
    const float tx = float(int(Flottak[t].fx)), ty = float(int(Flottak[t].fy));
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (Flottak[f].fTulaj != EN) continue;
        // The distance is cut to a whole number after the trader's position was: a trader at x
        // 100.9 counts as 100, so a fleet level with it at 110.5 gives 10 and stays out, though
        // the real gap is 9.6.
        if (int(dist(tx, ty, Flottak[f].fx, Flottak[f].fy)) >= 10) continue;
        st_AddFleetToSpWar(f);
        // Set only once a player fleet joins; with none in reach the battle settings stay
        // untouched.
        StoryUrharcViszony[9] = 1;
        StoryAdat.NoAttackRecord = 1;
        StoryAdat.NoComputerRetreat = 1;
    }
}

void side_param_empire(int k, int empire) {
    SetParamStr(k, empire >= 0 && empire <= 18 ? static_cast<const char*>(Birodalom_Nev[empire]) : "");
}

void side_param_planet(int k, int storyPlanetId) {
    // A missing planet yields an empty text here, whereas side_planet throws.
    const int p = st_bSearch(storyPlanetId, 1);
    SetParamStr(k, LetezoBolygo(p) ? Bolygok[p].pNev : "");
}

int side_player_planets() {
    return EN >= 0 && EN <= 18 ? BirodalomHanyBolygo[EN] : 0;
}

int side_planet(int storyPlanetId) {
    const int p = st_bSearch(storyPlanetId, 1);
    // Callers can index with the result unchecked, since 0 never gets back to them.
    if (!p) throw CStoryWinException(0);
    return p;
}

int side_rnd(int low, int high) {
    return rndlog(5, low, high, __FILE__, __LINE__);
}

bool side_has_owner(int storyPlanetId) {
    const int p = st_bSearch(storyPlanetId, 1);
    return LetezoBolygo(p) && Bolygok[p].pTulaj != 0;
}

bool side_player_fleet_at(int storyPlanetId) {
    // The arrival test comes first, then the fleet number is validated before it indexes Flottak.
    return st_ArrivedB(0, storyPlanetId) && FlottaHasznalt(ErkezettFlottaNumber) &&
           Flottak[ErkezettFlottaNumber].fTulaj == EN;
}

const char* side_invention_name(int invention) {
    return invention >= 1 && invention <= 192 ? Talalmanyok[invention].rNev : "";
}
