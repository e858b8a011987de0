// Explosions, sparks, smoke, glows and debris of a space battle: emitters writing into the slot's five effect sets,
// each a fixed ring of records whose oldest particle the next one overwrites, and the per-tick step of every effect
// particle. Emitting never allocates. Looks only: every draw comes from the presentation generator.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/rotate_particles.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/routines.h"

#include <cmath>
#include <new>

// Turns battle events into particle records and steps them once a call. An emitter fills a
// Kibocsatas, takes a record with kovetkezo and writes it through ir, while Particlefrissites
// hands the five sets on to ParticleFrissit. The rings live in scene->effectSets and their write
// positions in effectNext, which the emitters share, so bursts into one set compete for its
// records. initefektparticles has to run first: a set without records drops what is emitted into
// it. These five numbers are the ring sizes, indexed by set.
const int32_t maxhanyefektparticle[5] = {100, 100, 100, 1000, 300};

namespace {

int rnd_spwc_effekt(int n) {
    return presentation_random(n);
}

// A random direction: three draws of -500..499, normalised.
PONTTYPE irany() {
    // Initialisers in braces are evaluated left to right, so x, y and z take their draws in that
    // order. The draws fill a cube, so after normalising the directions crowd somewhat towards its
    // corners.
    PONTTYPE d = {float(rnd_spwc_effekt(1000) - 500), float(rnd_spwc_effekt(1000) - 500),
                  float(rnd_spwc_effekt(1000) - 500), 0};
    PONTTYPE n;
    spwnormalizevektor(&d, &n);
    return n;
}

// What an emitter decides about one particle. The defaults give a white particle at rest, with no
// flicker and a fade factor of 1, so an emitter sets only what differs.
struct Kibocsatas {
    uint32_t szin = 0xffffff;
    float meret = 0;            // drawn (and base) size
    float seb[3] = {};
    float csillapitas = 0, halvanyulas = 1, lepes = 0;
    float lukteto = 0, luktetoSeb = 0;
};

} // namespace

// Frees the old rings first, so a repeated call leaks nothing. A failed allocation is not
// reported: the set keeps count 0 and its emissions are dropped.
void SpwC::initefektparticles() {
    freeefektparticles();
    for (int k = 0; k < 5; ++k) {
        PARTICLESTYPE& set = scene->effectSets[k];
        // This also clears the pointer, which is why the array must have been deleted before.
        set = {};
        set.particles = new (std::nothrow) PARTICLETYPE[size_t(maxhanyefektparticle[k])]();
        set.count = set.particles ? maxhanyefektparticle[k] : 0;
        set.blend = 100.0f;
        for (int i = 0; i < set.count; ++i) set.particles[i].intensity = 1.0f;
        effectNext[k] = 0;
    }
}

// Leaves null pointers and zero counts, the state kovetkezo tests for, so emitting after this call
// does nothing. The write positions go back to 0 with them.
void SpwC::freeefektparticles() {
    for (PARTICLESTYPE& set : scene->effectSets) {
        delete[] set.particles;
        set.particles = nullptr;
        set.count = 0;
    }
    for (int32_t& n : effectNext) n = 0;
}

namespace {

// The next record of the set's ring (null when the set has no records).
PARTICLETYPE* kovetkezo(PARTICLESTYPE& set, int32_t& next) {
    if (!set.particles || set.count < 1) return nullptr;
    // A position left over from a larger ring restarts at 0 instead of indexing past the end.
    if (next < 0 || next >= set.count) next = 0;
    PARTICLETYPE* q = &set.particles[next];
    // The position moves on at once: in a ring of 100, record 99 is followed by record 0.
    if (++next >= set.count) next = 0;
    return q;
}

// Accepts the null that kovetkezo returns for an empty set. The record is cleared first, so
// nothing of the overwritten particle carries over.
void ir(PARTICLETYPE* q, const float pos[3], const Kibocsatas& k) {
    if (!q) return;
    *q = {};
    for (int a = 0; a < 3; ++a) {
        q->pos[a] = pos[a];
        q->vel[a] = k.seb[a];
    }
    q->color = k.szin;
    q->savedcolor = k.szin;
    q->basesize = q->size = k.meret;
    q->age = 0;
    q->intensity = 1.0f;
    q->damping = k.csillapitas;
    q->fadefactor = k.halvanyulas;
    q->fadestep = k.lepes;
    q->flickeramount = k.lukteto;
    q->flickerspeed = k.luktetoSeb;
}

// The glow of brightness c: red 32 c / 256, green and blue 16 c / 256, fully transparent until the first step.
uint32_t izzas(int c) {
    // Red sits in the lowest byte. Brightness 255 gives red 31 and green and blue 15, packed as
    // 0xff0f0f1f; the masks keep a larger c from spilling into the neighbouring bytes.
    const uint32_t r = uint32_t(32 * c / 256) & 0xff, gb = uint32_t(16 * c / 256) & 0xff;
    return r | gb << 8 | gb << 16 | 0xff000000u;
}

} // namespace

// f1 and f2 are cumulative shares of n, not separate ones. With n = 100, f1 = 0.25 and f2 = 0.75,
// particles 0..24 are flames, 25..74 smoke and 75..99 sparks; f2 at or below f1 gives no smoke.
void SpwC::particlerobbanas(int n, float size, float f1, float f2, const PONTTYPE* p) {
    const float s = size * sceneScale;
    const int m1 = int(float(n) * f1), m2 = int(float(n) * f2);
    const float pos[3] = {p->x * sceneScale, p->y * sceneScale, p->z * sceneScale};
    for (int i = 0; i < n; ++i) {
        Kibocsatas k;
        k.lukteto = 0.2f;
        k.luktetoSeb = float(rnd_spwc_effekt(100)) / 200.0f * 3.0f;
        const PONTTYPE d = irany();
        double v;
        if (i < m1) { // flames
            k.szin = uint32_t(rnd_spwc_effekt(64)) << 16 | 0x50u << 8 | 0xc0u;
            k.meret = (float(rnd_spwc_effekt(200)) / 20.0f + 1.0f) * s;
            // Flames leave at 1.5 to 2.49 times s, smoke at 0.1 to 1.09 and sparks at 2 to 5.96,
            // so the sparks outrun the rest.
            v = (double(rnd_spwc_effekt(100)) / 100.0 + 1.5) * s;
            k.csillapitas = 0.88f;
            k.halvanyulas = 0.99f;
            // The draw spreads the step over 0.0351..0.045, so flames of one burst do not fade in
            // unison.
            k.lepes = 0.04f - float(rnd_spwc_effekt(100) - 50) / 10000.0f;
        } else if (i < m2) { // smoke
            k.szin = 0x344040;
            k.meret = (float(rnd_spwc_effekt(100)) / 20.0f + 1.0f) * s;
            v = (double(rnd_spwc_effekt(100)) / 100.0 + 0.1) * s;
            k.csillapitas = 0.94f;
            k.halvanyulas = 0.98f;
            k.lepes = 0.01f - float(rnd_spwc_effekt(100) - 50) / 10000.0f;
        } else { // sparks
            k.szin = 0x0080ff;
            k.meret = (float(rnd_spwc_effekt(50)) / 20.0f + 1.0f) * s;
            v = (double(rnd_spwc_effekt(100)) / 25.0 + 2.0) * s;
            k.csillapitas = 0.99f;
            k.halvanyulas = 0.88f;
            k.lepes = 0.001f;
        }
        k.seb[0] = float(d.x * v);
        k.seb[1] = float(d.y * v);
        k.seb[2] = float(d.z * v);
        // A burst larger than the ring overwrites its own first particles.
        ir(kovetkezo(scene->effectSets[3], effectNext[3]), pos, k);
    }
}

namespace {

// The white bursts of set 4: size (random(100) / 20 + 1) s, speed (random(r) / div + 0.1) s along a random
// direction; `ahead` starts each particle one step along its way.
void feherFelho(SpwC& c, int n, float size, const PONTTYPE* p, int r, float div, float damping, float fade,
                bool ahead) {
    const float s = size * c.sceneScale;
    for (int i = 0; i < n; ++i) {
        Kibocsatas k;
        k.meret = (float(rnd_spwc_effekt(100)) / 20.0f + 1.0f) * s;
        const PONTTYPE d = irany();
        // The 0.1 keeps a draw of 0 from leaving a particle motionless. With r = 1000 and div =
        // 600 the factor runs from 0.1 to 1.765.
        const float v = (float(rnd_spwc_effekt(r)) / div + 0.1f) * s;
        k.seb[0] = d.x * v;
        k.seb[1] = d.y * v;
        k.seb[2] = d.z * v;
        k.csillapitas = damping;
        k.halvanyulas = fade;
        k.lepes = 0.01f - float(rnd_spwc_effekt(100) - 50) / 10000.0f;
        float pos[3] = {p->x * c.sceneScale, p->y * c.sceneScale, p->z * c.sceneScale};
        // Without this step the whole burst starts from a single point.
        if (ahead)
            for (int a = 0; a < 3; ++a) pos[a] += k.seb[a];
        ir(kovetkezo(c.scene->effectSets[4], c.effectNext[4]), pos, k);
    }
}

// Still particles into set 3.
void allo(SpwC& c, int n, const PONTTYPE* p, uint32_t szin, float meret, float fade, float step) {
    // No velocity is set, so the n particles lie exactly on top of each other and n acts as the
    // strength of the glow.
    const float pos[3] = {p->x * c.sceneScale, p->y * c.sceneScale, p->z * c.sceneScale};
    for (int i = 0; i < n; ++i) {
        Kibocsatas k;
        k.szin = szin;
        k.meret = meret;
        k.halvanyulas = fade;
        k.lepes = step;
        ir(kovetkezo(c.scene->effectSets[3], c.effectNext[3]), pos, k);
    }
}

} // namespace

// The three variants differ in top speed, about 1.09, 10.09 and 1.77 times the scaled size, and in
// damping and fade; only the last starts its particles ahead.
void SpwC::particlerobbanas2(int n, float size, const PONTTYPE* p) { feherFelho(*this, n, size, p, 100, 100.0f, 0.94f, 0.96f, false); }
void SpwC::particlerobbanas3(int n, float size, const PONTTYPE* p) { feherFelho(*this, n, size, p, 1000, 100.0f, 0.99f, 0.96f, false); }
void SpwC::particlerobbanas4(int n, float size, const PONTTYPE* p) { feherFelho(*this, n, size, p, 1000, 600.0f, 0.99f, 0.89f, true); }

void SpwC::particlerobbanas5(int n, float size, const PONTTYPE* p) {
    const float pos[3] = {p->x * sceneScale, p->y * sceneScale, p->z * sceneScale};
    for (int i = 0; i < n; ++i) {
        Kibocsatas k;
        k.szin = 0x5cff5c;
        k.meret = 5.0f * size * sceneScale;
        k.halvanyulas = 1.0f;
        // The step, 0.151..0.25, is the only value that differs between the particles of one call.
        k.lepes = 0.2f - float(rnd_spwc_effekt(100) - 50) / 1000.0f;
        ir(kovetkezo(scene->effectSets[3], effectNext[3]), pos, k);
    }
}

void SpwC::particlerobbanas6(int n, float size, const PONTTYPE* p, int c) {
    allo(*this, n, p, izzas(c), 5.0f * size * sceneScale, 0.98f, 0.0f);
}

// Same as particlerobbanas6 but for the fade factor, 0.99 in place of 0.98.
void SpwC::particlerobbanas8(int n, float size, const PONTTYPE* p, int c) {
    allo(*this, n, p, izzas(c), 5.0f * size * sceneScale, 0.99f, 0.0f);
}

// d serves both as the velocity, taken unscaled, and as the line of the trail.
void SpwC::particlerobbanas7(int n, float size, const PONTTYPE* p, const PONTTYPE* d) {
    // The point is in scene units already.
    const float s = size * sceneScale;
    for (int i = 0; i < n; ++i) {
        Kibocsatas k;
        k.meret = (float(rnd_spwc_effekt(20) + 80) / 2.0f + 1.0f) * s;
        k.seb[0] = d->x;
        k.seb[1] = d->y;
        k.seb[2] = d->z;
        k.csillapitas = 0.99f;
        k.halvanyulas = 0.6f;
        float pos[3] = {p->x, p->y, p->z};
        // Each axis has its own draw, so for a slanting d the particles fill a box spanned by d
        // rather than a thin line.
        pos[0] += d->x * float(rnd_spwc_effekt(100)) * s;
        pos[1] += d->y * float(rnd_spwc_effekt(100)) * s;
        pos[2] += d->z * float(rnd_spwc_effekt(100)) * s;
        ir(kovetkezo(scene->effectSets[3], effectNext[3]), pos, k);
    }
}

// Emits one particle into the set the caller names. Nothing is written when latszik is off or k
// lies outside 0..4.
void SpwC::ujparticlerobbanas(int k, float size, const PONTTYPE* p) {
    if (!latszik || k < 0 || k > 4) return;
    Kibocsatas e;
    e.meret = 44.0f * (1.3f * size * sceneScale);
    e.csillapitas = 0.88f;
    e.halvanyulas = 0.98f;
    e.lepes = 0.01f;
    const float pos[3] = {p->x * sceneScale, p->y * sceneScale, p->z * sceneScale};
    ir(kovetkezo(scene->effectSets[k], effectNext[k]), pos, e);
}

// Starts one piece of debris in the first entry whose ido is 0. When none is free the call has no
// effect, so running pieces are not cut short.
void SpwC::robbanasdarabok(const PONTTYPE* p, float size, float speed) {
    if (!latszik) return;
    if (size > 0.002f) size = 0.002f;
    for (darabtipus& d : darabok) {
        if (d.ido != 0) continue;
        ScaleObj(&d.mesh, size, size, size);
        MoveObj(&d.mesh, p->x, p->y, p->z);
        d.pos = *p;
        for (float& v : d.sebesseg) {
            // Each axis gets 0.125 to 0.6225 of speed and then a random sign, so no component is
            // zero unless speed is.
            v = float(rnd_spwc_effekt(200) + 50) / 400.0f * speed;
            if (rnd_spwc_effekt(2) != 0) v = -v;
        }
        // A nonzero ido marks the entry as taken for later calls.
        d.ido = 1;
        return;
    }
}

void SpwC::Particlefrissites() {
    for (PARTICLESTYPE& set : scene->effectSets) ParticleFrissit(set.particles, set.count);
}
