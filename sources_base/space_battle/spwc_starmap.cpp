// The galaxy map around a shown battle: the galaxy's brightness from the battle camera's distance, the galaxy map's
// own animations behind the battle, the marker ring round the battle's place and the fade of the galaxy's stars,
// nebulae, emitters and planets.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/particles.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/inter.h"

#include <algorithm>
#include <cmath>

float SpwCGalaxisFenyesseg(float distance) {
    // Written as negated comparisons so that a NaN also gives 0.
    if (!(starmapszorzo > 0) || !(distance > 0)) return 0;
    // A distance equal to starmapszorzo gives 0.4. Full brightness comes at about 6 times that
    // distance (e to the 1.8), darkness at about 0.3 times (e to the -1.2).
    return std::clamp(std::log(distance / starmapszorzo) / 3.0f + 0.4f, 0.0f, 1.0f);
}

void SpwC::starmapszarok() {
    futofeny2 += 1;
    RadarRangeKi();
    const float b = SpwCGalaxisFenyesseg(kameraTav);
    starmaperosseg = b;
    if (b != 0) {
        starmaphideflottak = false;
        UnhideObj(&starmapnulla);
        UnhideObj(&starmapRnulla);
    } else {
        starmaphideflottak = true;
        HideObj(&starmapnulla);
        HideObj(&starmapRnulla);
    }
    // The clamp keeps the square root defined when TransformTav is not negative. e or f is then 0,
    // and the divisions below test for that.
    const float e = std::sqrt(std::max(0.0f, -TransformTav(1, 600 - StarmapZoom)));
    const float f = std::sqrt(std::max(0.0f, -TransformTav(0.3f, 600 - StarmapZoom)));
    const int q = int(futofeny2) % 40;
    // The second bright point runs opposite the first on the ring of 40: 5 goes with 25, and 30
    // with 10.
    const int q2 = q + 20 > 39 ? q - 20 : q + 20;
    const int g = StarmapSelectionOpacity();
    const float k = starmapszorzo;
    PARTICLESTYPE& gyuru = FStars[3];
    for (int i = 0; gyuru.particles && i < std::min(gyuru.count, 40); ++i) {
        PARTICLETYPE& p = gyuru.particles[i];
        // Sizes are stored divided by f, so the product gives back the size before zoom. A point
        // the light has passed shrinks from 2k by 0.2k a call until it is at 0.5k or below.
        float s = p.size * f;
        // One fortieth of a full circle, in radians.
        const float szog = float(i) * 0.15707963f;
        p.pos[0] = 0;
        p.pos[1] = e != 0 ? std::cos(szog) * 10 / e * k : 0;
        p.pos[2] = e != 0 ? std::sin(szog) * 10 / e * k : 0;
        if (i == q || i == q2) s = 2 * k;
        else if (s > 0.5f * k) s -= 0.2f * k;
        p.size = f != 0 ? s / f : 0;
        // The ring's opacity is 255 less the selection's. Red is the low byte: at full brightness
        // the colour is 32, 128, 255 in mode 1 and 255, 255, 0 otherwise.
        const uint32_t t = uint32_t(std::clamp(255 - g, 0, 255)) << 24;
        if (StarmapMode == 1)
            p.color = uint32_t(int(b * 32)) | uint32_t(int(b * 128)) << 8 | uint32_t(int(b * 255)) << 16 | t;
        else
            p.color = uint32_t(int(b * 255)) | uint32_t(int(b * 255)) << 8 | t;
    }
    rotate_stars();
    rotate_fleets();
    PulzaljKisCsillag();
    PulzaljNagyCsillag();
    StarmapFrissitBolygoUrhajok();
    smMozgatMainFenyek();
    starmaphalvanyit(b);
}

void SpwC::starmaphalvanyit(float b) {
    // Nothing changes while the map stays dark, but the first dark call still has to run to
    // blacken the particles and hide the planets.
    if (elozomennyire == 0 && b == 0) return;
    elozomennyire = b;
    const auto halvanyit = [b](PARTICLESTYPE& set) {
        for (int i = 0; set.particles && i < set.count; ++i) {
            PARTICLETYPE& p = set.particles[i];
            // Dims from savedcolor, not from the current colour, so repeated calls do not add up;
            // the top byte is kept.
            const uint32_t c = p.savedcolor;
            const uint32_t r = uint32_t(int(float(c & 0xff) * b)), gr = uint32_t(int(float(c >> 8 & 0xff) * b)),
                           bl = uint32_t(int(float(c >> 16 & 0xff) * b));
            p.color = (c & 0xff000000u) | r | gr << 8 | bl << 16;
        }
    };
    for (int k = 0; k < 11; ++k)
        if (k != 0 && k != 3) halvanyit(FStars[k]);
    for (PARTICLESTYPE& set : DiffStars) halvanyit(set);
    for (auto [lista, fajta] : {std::pair{&StarmapParticles, 1}, std::pair{&StarmapWormHoleParticles, 2}})
        for (int i = 0; i < lista->count; ++i)
            if (struct Particle* p = lista->particles[i]; p && p->kind == fajta)
                p->fade = int(255 - float(255 - p->startFade) * b);
    // Planet p lives in scene slot p - 1.
    for (int p = 1; p <= std::min(HanyBolygo2, STAR3D_SLOTS); ++p) {
        // Without DEBUGX a planet shows only if the player has explored it; planets past
        // HanyBolygo stay hidden.
        const bool rejtett = p > HanyBolygo || (!DEBUGX && (EN < 0 || EN > 18 || Bolygok[p].pFelderites[EN] < 1));
        meshid* hs[3] = {&PlanetId[p - 1], &CloudId[p - 1], &CloudId2[p - 1]};
        if (rejtett || b <= 0) {
            for (meshid* h : hs) HideObj(h);
            continue;
        }
        for (meshid* h : hs) UnhideObj(h);
        // The planet fades with the map, while the cloud layers get 1.0 at any brightness above 0.
        SetObjTransparency(&PlanetId[p - 1], 1 - b);
        SetObjTransparency(&CloudId[p - 1], 1.0f);
        SetObjTransparency(&CloudId2[p - 1], 1.0f);
    }
}
