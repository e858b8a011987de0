// The shown battle's graphics: its scene under the galaxy map's battle root, built when the battle screen shows a
// running slot and released when it leaves it; the battle's own star field; the presentation globals.
#include "sources_base/spwc.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/spwc_gfx.h"

#include <cmath>
#include <random>

PARTICLETYPE particlep[SPW_STARS];
PARTICLESTYPE particles;
textureDescriptor_* felallastexture;
int32_t kisinfotipus = -1, elozokisinfotipus = -1;
meshid kisinfomeshid;
XVBStruct* kisinfoobject;
float kisinfomatrix[9];
int32_t spwradarcounter;
float visszaallitasidoszorzo = 1.0f;
bool initkamera;
bool SPWRetreatWindow;
int32_t RetreatWindowXSize;
float infoelmegy = -1.0f;
int32_t spwvillogas;
float futofeny2;
float elozomennyire;
PONTTYPE lastcs[4];
uint32_t spwckezdotimer;
int32_t spwoldkep;
int32_t animtick;
int32_t spwcameramode;
bool vadaszlinked;
int32_t aktvadasz = -1, elozovadasz = -1;
PONTTYPE tkamerapont, tforgaspont, spwkamerapont, spwforgaspont;
int32_t xSpeed, ySpeed;

namespace {

void alap() {
    for (PARTICLETYPE& q : particlep) q = {};
    particles = {};
    felallastexture = nullptr;
    kisinfotipus = elozokisinfotipus = -1;
    kisinfomeshid = meshid();
    kisinfoobject = nullptr;
    for (float& f : kisinfomatrix) f = 0;
    spwradarcounter = 0;
    visszaallitasidoszorzo = 1.0f;
    initkamera = false;
    SPWRetreatWindow = false;
    RetreatWindowXSize = 0;
    infoelmegy = -1.0f;
    spwvillogas = 0;
    futofeny2 = 0;
    elozomennyire = 0;
    for (PONTTYPE& p : lastcs) p = {};
    spwckezdotimer = 0;
    spwoldkep = 0;
    animtick = 0;
    spwcameramode = 0;
    vadaszlinked = false;
    aktvadasz = elozovadasz = -1;
    tkamerapont = tforgaspont = spwkamerapont = spwforgaspont = {};
    xSpeed = ySpeed = 0;
    spwOverlayRects = spwOverlayCalls = 0;
}

const bool registered = (Legacy_RegisterReset(&alap), true);

} // namespace

// The field is the same in every battle: its own generator with the fixed seed 102, so that neither the rules' C
// generator nor the presentation generator is touched.
void spwcsillagmezo() {
    std::minstd_rand gen(102);
    const auto rnd = [&](int n) { return int(gen() % unsigned(n)); };
    particles = {};
    particles.particles = particlep;
    particles.count = SPW_STARS;
    particles.blend = 100.0f;
    for (PARTICLETYPE& q : particlep) {
        q = {};
        const int g = rnd(255) / 2;
        float d[3] = {float(rnd(100) - 50), float(rnd(100) - 50), float(rnd(100) - 50)};
        float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (l == 0) d[0] = l = 1;
        for (int k = 0; k < 3; ++k) q.pos[k] = d[k] / l * 700.0f;
        q.color = uint32_t(g) | uint32_t(g) << 8 | uint32_t(g) << 16;
        q.savedcolor = q.color;
        q.basesize = q.size = float(rnd(100)) / 20.0f + 1.0f;
        q.intensity = 1.0f;
    }
}
