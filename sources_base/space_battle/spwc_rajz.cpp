// The look of the shown battle beyond its meshes: the screen markers over ships and planet guns (bars, brackets,
// target crosses, stack counts, way-point arrows) in one list of rectangles, the planet-gun brackets, the lightning,
// the particles standing for projectiles and fighters, the ship lines to the grid's side, the rings of planet hits,
// the star field's twinkle and the per-tick turning of stations and cloud shells.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/draw3d/villam.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns the battle's state into what is seen, without moving a unit or a shot. The marker passes
// project units with vetit, gather rectangles in an Overlay and hand them to line3; projectiles,
// fighters and stars are shown by overwriting particles that already exist, and ship lines by
// refilling the tail of the grid's line array. Rings of hits are claimed by karikakirak and aged,
// hidden and freed by karikafrissit. Overlay lists share the slot's munkaPuffer, so one must be
// drawn before another is filled. The free functions work on AktSpaceWarp, which must be set
// before they are called.
int32_t spwOverlayRects, spwOverlayCalls;

namespace {

// How much the battle, not the galaxy map, is in view.
float a_batt() { return 1.0f - starmaperosseg; }
// The top byte of a marker's colour, blended between battle and galaxy map: k = 127 gives 128 with
// the battle fully in view (starmaperosseg 0) and 255 with the map fully in view.
uint32_t alpha_spwc_rajz(int k) {
    const int t = std::clamp(int(255.0f - float(k) * a_batt()), 0, 255);
    return uint32_t(t) << 24;
}

// The slot's overlay list: rectangles as vertex pairs, never more than 1800 (markers beyond are left out).
class Overlay {
public:
    // Borrows munkaPuffer and owns nothing. Each Overlay writes from the start of that buffer, so
    // two lists filled side by side would overwrite each other.
    explicit Overlay(SpwC& s) : v_(static_cast<_D3DTLVERTEX*>(s.munkaPuffer)) {}
    void rect(float x1, float y1, float x2, float y2, uint32_t c, float u1 = 0, float u2 = 1, bool turned = false) {
        // Without a buffer nothing is stored. The limit guards the end of munkaPuffer, which must
        // hold two vertices for each of the SPW_OVERLAY_RECTS rectangles.
        if (!v_ || n_ >= SPW_OVERLAY_RECTS) return;
        _D3DTLVERTEX* q = v_ + 2 * n_;
        q[0] = {};
        q[1] = {};
        q[0].x = x1, q[0].y = y1, q[1].x = x2, q[1].y = y2;
        q[0].diffuse = q[1].diffuse = c;
        q[0].tu1 = u1, q[1].tu1 = u2;
        // The first vertex gets v = 1 and the second keeps v = 0, so the texture runs the other
        // way across the rectangle; horizontal bracket and cross arms ask for this, vertical ones
        // do not.
        q[0].tv1 = turned ? 1.0f : 0.0f;
        ++n_;
    }
    // Draws and empties the list.
    void draw(textureDescriptor_* texture, bool depth) {
        if (!v_ || n_ == 0) return;
        line3(v_, texture, n_, depth, true);
        spwOverlayRects += n_;
        ++spwOverlayCalls;
        // Emptying the list lets the same Overlay be filled again from the start of the buffer, as
        // lovedekekkirak does for guns and then ships.
        n_ = 0;
    }
    int count() const { return n_; }

private:
    _D3DTLVERTEX* v_;
    int n_ = 0;
};

// A world point of the battle (battle units) on the screen; false when it is not in front of the camera.
bool vetit(const SpwC& s, float x, float y, float z, PONTTYPE* out) {
    // Battle positions are relative to the battle's centre, so they are scaled first and shifted
    // by kozeppont after. Callers must drop the point on false, though out has been written by
    // then.
    const PONTTYPE p = {x * s.sceneScale + s.kozeppont.x, y * s.sceneScale + s.kozeppont.y,
                        z * s.sceneScale + s.kozeppont.z, 0};
    RotateAndTransformPoint(&p, out);
    return out->z < 0;
}

// Corner brackets at (±d, ±d): arms of length l, pointing outwards (inward = false) or inwards.
void sarkok(Overlay& o, float x, float y, float d, float l, uint32_t c, bool inward) {
    // The signs sx and sy pick the four corners, and each corner gets one horizontal and one
    // vertical arm, one pixel thick. An inward arm runs back towards the centre line, which is why
    // min and max put the ends in rising order.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            const float cx = x + float(sx) * d, cy = y + float(sy) * d;
            const float hx = inward ? cx - float(sx) * l : cx + float(sx) * l;
            const float vy = inward ? cy - float(sy) * l : cy + float(sy) * l;
            o.rect(std::min(cx, hx), cy, std::max(cx, hx), cy + 1, c, 0.5f, 0.5f, true);
            o.rect(cx, std::min(cy, vy), cx + 1, std::max(cy, vy), c, 0.5f, 0.5f, false);
        }
}

// The target cross: four arms of length l starting d out from the centre.
void kereszt(Overlay& o, float x, float y, float d, float l, uint32_t c) {
    o.rect(x + d, y, x + d + l, y + 1, c, 0.5f, 0.5f, true);
    o.rect(x - d - l, y, x - d, y + 1, c, 0.5f, 0.5f, true);
    o.rect(x, y + d, x + 1, y + d + l, c, 0.5f, 0.5f, false);
    o.rect(x, y - d - l, x + 1, y - d, c, 0.5f, 0.5f, false);
}

// Bars, brackets and cross of one unit at screen point (x, y) of size s; answers whether it was shown.
struct Jelolo {
    int32_t selectTime, deselectTime, targetTime;
    bool selected;
    float ratio, shield; // hull damage ratio; shield used ratio (-1 no third bar)
    uint32_t brackets;
};

// Bars, brackets and cross are animated by the timers alone. The caller must have had a true
// answer from latszo_spwc_rajz: an unselected unit is then sure to have targetTime above 0, which
// sets the width of its bars.
void jelol(Overlay& o, float x, float y, float s, const Jelolo& j) {
    const uint32_t Rb = alpha_spwc_rajz(127) | 0x4040ff, Gb = alpha_spwc_rajz(127) | 0x40ff40,
                   R1 = alpha_spwc_rajz(127) | 0x0000ff;
    float w, h;
    if (j.selected) {
        // The bars open sideways with selectTime and close in height with deselectTime: selectTime
        // 125 gives half the width, deselectTime 125 half the height.
        w = std::min(1.0f, float(j.selectTime) / 250.0f);
        h = float(250 - j.deselectTime) / 250.0f;
    } else {
        w = std::min(1.0f, float(j.targetTime) / 250.0f);
        h = 1.0f;
    }
    const float r = std::clamp(j.ratio, 0.0f, 1.0f);
    const float y1 = y - 1.2f * s * h - 1, y2 = y - s * h - 1;
    // The point where the damaged share ends and the intact one begins. With x = 100, s = 20, w =
    // 1 and r = 0.25 the bar spans 80 to 120 and mid is 90. The clamp on r keeps mid inside the
    // bar when damage exceeds the hull.
    const float mid = x - s * w + 2 * s * r * w;
    o.rect(x - s * w, y1, mid, y2, Rb, 0, r);
    o.rect(mid, y1, x + s * w, y2, Gb, r, 1);
    if (j.shield >= 0) {
        const float q = std::clamp(j.shield, 0.0f, 1.0f);
        // Covers the unused share of the shield, measured from the right end in the same row as
        // the hull bar: with q = 0.25 it takes the right three quarters.
        o.rect(x - s * w + 2 * s * w * q, y1, x + s * w, y2, Rb, q, 1);
    }
    if (j.selected && j.selectTime > 0) {
        // The brackets fly in from afar: d is s + 81 at selectTime 100, s + 27 at 250 and s at
        // 1000. The test for selectTime > 0 keeps the division valid. Their arms are half of d and
        // shrink to nothing as deselectTime nears 250.
        const float d = 9000.0f / float(j.selectTime) - 9 + s;
        const float l = d * float(250 - j.deselectTime) / 500.0f;
        sarkok(o, x, y, d, l, j.brackets, true);
    }
    if (j.targetTime > 0) {
        const float d = 9000.0f / float(j.targetTime) + s - 9;
        kereszt(o, x, y, d, d / 2, R1);
    }
}

// A unit still counts as selected while its deselection runs, up to deselectTime 250, so that the
// markers can close. kijelolt is set whatever the answer, and a unit that is only targeted is
// shown with kijelolt false.
bool latszo_spwc_rajz(int32_t selectTime, int32_t deselectTime, int32_t targetTime, bool& kijelolt) {
    kijelolt = selectTime != 0 && deselectTime < 250;
    return kijelolt || targetTime > 0;
}

} // namespace

void agyukirak() {
    SpwC& s = *AktSpaceWarp;
    if (!s.latszik || !s.bolygoFegyverek) return;
    const uint32_t c = alpha_spwc_rajz(191) | (s.bolygoTulaj == s.jatekos ? 0xffffffu : 0x0000ffu);
    Overlay o(s);
    for (int i = 0; i < s.bolygoFegyverDarab; ++i) {
        const bolygofegyvertipus& g = s.bolygoFegyverek[i];
        PONTTYPE p;
        if (g.building == 0 || g.reveal == 0 || !vetit(s, g.pos[0], g.pos[1], g.pos[2], &p)) continue;
        // Guns with gunScale above 1 get a circle drawn at once instead of brackets in the list.
        if (g.gunScale > 1.0f) {
            kor(p, 10, 12, c);
            continue;
        }
        // Brackets close in as reveal grows: 83 pixels out at reveal 100, 2 at 1000. Guns with
        // reveal 0 were skipped above, which also keeps this from dividing by zero.
        const float d = 9000.0f / float(g.reveal) + 2 - 9;
        sarkok(o, p.x, p.y, d, 10, c, false);
    }
    o.draw(nullptr, false);
}

void lovedekekkirak() {
    SpwC& s = *AktSpaceWarp;
    if (!s.latszik) return;
    // The text colour multiplier is global, so it is saved here and put back at the end. A return
    // added in between would leave other text drawn with the battle's fade.
    const int32_t szorzo = KiirStrSzinSzorzo;
    KiirStrSzinSzorzo = int32_t(100.0f * spacewarelfade);
    const uint32_t Rr = alpha_spwc_rajz(191) | 0x4040ff, W = alpha_spwc_rajz(191) | 0xffffff;
    Overlay o(s);
    // Planet guns.
    for (int i = 0; s.bolygoFegyverek && i < s.bolygoFegyverDarab; ++i) {
        const bolygofegyvertipus& g = s.bolygoFegyverek[i];
        bool kijelolt;
        PONTTYPE p;
        if (g.building == 0 || !latszo_spwc_rajz(g.selectTime, g.deselectTime, g.targetTime, kijelolt))
            continue;
        if (!vetit(s, g.pos[0], g.pos[1], g.pos[2], &p)) continue;
        float r = 0;
        // The damage ratio needs a valid planet, a building slot within its count and a known
        // building type with HP above 0; otherwise the gun is shown as undamaged. Slots count from
        // 1, since building 0 means no gun.
        if (s.bolygo >= 1 && s.bolygo <= 200 && Epuletek[s.bolygo] && g.building <= BuildingSlots(s.bolygo)) {
            const EpuletTipus& e = Epuletek[s.bolygo][g.building];
            if (e.eTipus >= 1 && e.eTipus <= 55 && EpuletekLeiro[e.eTipus].HP > 0)
                r = float(e.eDamage) / float(EpuletekLeiro[e.eTipus].HP);
        }
        jelol(o, p.x, p.y, 20, {g.selectTime, g.deselectTime, g.targetTime, kijelolt, r, -1,
                                s.bolygoTulaj == s.jatekos ? W : Rr});
    }
    // Guns are drawn without the depth flag and ships with it, so the list has to be drawn and
    // emptied here before the ships are added.
    o.draw(s.barTexture, false);
    // Ships.
    for (int i = 0; i < s.shipSlots(); ++i) {
        urhajotipus& h = s.urhajok[i];
        bool kijelolt;
        if (!h.hasznalt || !latszo_spwc_rajz(h.selectTime, h.deselectTime, h.targetTime, kijelolt)) continue;
        PONTTYPE c = h.pos, p;
        float r = 0;
        if (scene_slot(&h.meshid)) GetObjCenter(&h.meshid, &c, &r);
        if (!vetit(s, h.pos.x, h.pos.y, h.pos.z, &p)) continue;
        const float meret = h.tipusnev ? h.tipusnev->meret : 0.001f;
        // The marker's half size on the screen follows the model's size and its distance, so the
        // bars fit the ship at any zoom. A ship without a type counts as one battle unit large.
        const float sz = TransformTav(meret * 1000.0f * s.sceneScale, p.z);
        const float ratio = h.hp != 0 ? float(h.serules) / float(h.hp) : 0;
        // The value -1 leaves out the shield bar, both for ships with no shield and for those
        // whose shield is used up. A shield of 200 with 50 used gives 0.25.
        const float pajzs = h.pajzs > 0 && h.pajzsFogyott < h.pajzs ? float(h.pajzsFogyott) / float(h.pajzs) : -1;
        jelol(o, p.x, p.y, sz, {h.selectTime, h.deselectTime, h.targetTime, kijelolt, ratio, pajzs,
                                h.tulaj == s.jatekos ? W : Rr});
        // The texts depend on the ship's own kijelolt field, not on the local of the same name,
        // which follows the timers and stays true while the markers close.
        if (h.kijelolt && h.darab > 1) KiirInt(h.darab, int(p.x + sz - 5), int(p.y + sz - 7), 5, 2, 12, 3);
        if (h.kijelolt && spacewareditormode) KiirInt(i, int(p.x + sz - 5), int(p.y + sz - 7), 3, 2, 12, 3);
        if (h.kijelolt && h.jammed) KiirStr(GetString(11, 1, 29), int(p.x - sz + 1), int(p.y + sz + 2), 10, 2, 12, 6);
    }
    o.draw(s.barTexture, true);
    villamfrissit();
    s.list.Update();
    // Way-point arrows of the player's ships while formations are edited or offered.
    if (spacewareditormode || s.felallasValasztas)
        for (int i = 0; i < s.shipSlots(); ++i) {
            const urhajotipus& h = s.urhajok[i];
            if (!h.hasznalt || h.tulaj != s.jatekos) continue;
            PONTTYPE from = {h.pos.x * s.sceneScale, h.pos.y * s.sceneScale, h.pos.z * s.sceneScale, 0};
            // Arrows form a chain from the ship through at most four way-points. The clamp keeps a
            // bad count from reading past them.
            for (int w = 0; w < std::clamp(h.utpontDarab, 0, 4); ++w) {
                PONTTYPE q;
                s.racspos2pos(&h.utpontok[w], &q);
                const float dx = q.x - h.pos.x, dy = q.y - h.pos.y, dz = q.z - h.pos.z;
                const PONTTYPE to = {q.x * s.sceneScale, q.y * s.sceneScale, q.z * s.sceneScale, 0};
                // The distance is measured from the ship, not from the previous way-point: one
                // within 0.1 battle units of the ship gets no arrow, yet still becomes the start
                // of the next.
                if (dx * dx + dy * dy + dz * dz > 0.01f) DrawArrow(&from, &to, 0x80808080u, 1.0f, 2);
                from = to;
            }
        }
    KiirStrSzinSzorzo = szorzo;
}

void villamfrissit() {
    SpwC& s = *AktSpaceWarp;
    if (!s.latszik) return;
    const lovedekpool& pool = s.lovedekPoolok[21];
    for (int j = 0; pool.lovedekek && j < pool.darab; ++j) {
        const lovedektipus& p = pool.lovedekek[j];
        // Only shots fired by ships (loboTipus 0) are followed here; an empty lovo marks an unused
        // slot.
        if (!p.lovo || p.loboTipus != 0) continue;
        for (villam* v : p.villamok)
            if (v) v->Update();
    }
    for (int i = 0; i < s.shipSlots(); ++i)
        if (s.urhajok[i].hasznalt && s.urhajok[i].villam) s.urhajok[i].villam->Update();
    for (int i = 0; s.vadaszok && i < s.vadaszDarab; ++i)
        if (s.vadaszok[i].hasznalt && s.vadaszok[i].villam) s.vadaszok[i].villam->Update();
}

// Shot i of the pool drives particle i of the same shape's emitter, so the emitter must hold at
// least the smaller of the two counts. The void pointer lovo is read by loboTipus: a ship for 0, a
// fighter for 1.
void SpwC::SpaceWarLovedekKirajzol(alaktipus* shape, int shapeindex) {
    if (!shape || !shape->nev[0] || !latszik || shapeindex < 0 || shapeindex >= 40 ||
        !fegyveralakEmitterek[shapeindex].particles)
        return;
    const lovedekpool& pool = lovedekPoolok[shapeindex];
    const int n = std::min(pool.darab, shape->darab);
    for (int i = 0; pool.lovedekek && i < n; ++i) {
        lovedektipus& p = pool.lovedekek[i];
        PARTICLETYPE& q = fegyveralakEmitterek[shapeindex].particles[i];
        if (!p.lovo) {
            // An unused slot keeps its particle, so size 0 is what hides it.
            q.size = 0;
            continue;
        }
        const fegyvertipus* sor = p.fegyver >= 0 && p.fegyver < 40 ? &fegyverek[p.fegyver] : nullptr;
        if (!sor) continue;
        // Shapes of type 8 sit on the firing ship rather than on the shot; with another kind of
        // shooter the particle keeps its old position.
        if (shape->tipus == 8) {
            if (p.loboTipus == 0) {
                const urhajotipus* lovo = static_cast<const urhajotipus*>(p.lovo);
                q.pos[0] = lovo->pos.x * sceneScale, q.pos[1] = lovo->pos.y * sceneScale, q.pos[2] = lovo->pos.z * sceneScale;
            }
        } else {
            q.pos[0] = p.pos.x * sceneScale, q.pos[1] = p.pos.y * sceneScale, q.pos[2] = p.pos.z * sceneScale;
        }
        q.basesize = shape->meret * sceneScale;
        q.vel[0] = p.irany.x, q.vel[1] = p.irany.y, q.vel[2] = p.irany.z;
        // At least 1, because the fades below divide by life.
        const int life = std::max(1, sor->elettartam * (p.loboTipus == 3 ? 10 : 1));
        const int t = p.kor;
        const int alakIndex = std::clamp(sor->alak, 0, 39);
        const int T0 = fegyveralakok[alakIndex].atlatszosag;
        // Stays -1 when the particle's colour is to be left as it is.
        int transp = -1;
        if (sor->ragad) {
            // Holds T0 for nine tenths of the life, then climbs to 255. With life 100, T0 55 and t
            // 95 the step is 5 * 2550 / 100 = 127, giving 55 + 200 * 127 / 255 = 154.
            if (p.fegyver != 8 && p.fegyver != 11)
                transp = t < life * 9 / 10 ? T0 : T0 + (255 - T0) * ((t - life * 9 / 10) * 2550 / life) / 255;
            if (!p.projAttached) {
                q.size = shape->meret * sceneScale;
            } else {
                const int d = lepesSzamlalo - p.projAttachTick;
                if (p.fegyver == 11) {
                    q.size = antianyagmeret(p, shape->meret) * sceneScale;
                } else {
                    const urhajotipus* cel = p.loboTipus <= 2 ? static_cast<const urhajotipus*>(p.celpont) : nullptr;
                    const float W = 1200.0f * (cel && cel->tipusnev ? cel->tipusnev->meret : 0.0f);
                    // From the moment of attaching, the size moves from the shape's own towards W,
                    // quickly at first: none of the way at d = 0, half at d = 2, nine tenths at d
                    // = 18. Without a ship as target W is 0 and the particle shrinks instead.
                    q.size = (W - (W - shape->meret) * 0.1f / (float(d) / 20.0f + 0.1f)) * sceneScale;
                }
            }
        } else if (p.fegyver == 12) {
            q.size = 0;
            const int m = t * 255 / life;
            transp = int(float(T0) + float(255 - T0) * float(m) / 255.0f);
        } else {
            // Holds T0 for half the life, then climbs to 255. Integer division can overshoot with
            // odd lives (life 101 at t 101 gives a step of 258), which the clamp below catches.
            transp = t < life / 2 ? T0 : T0 + (255 - T0) * ((t - life / 2) * 511 / life) / 255;
            q.size = shape->meret * sceneScale;
        }
        if (transp >= 0) q.color = uint32_t(std::clamp(transp, 0, 255)) << 24 | 0xffffffu;
        // Animation frame.
        if (shape->param1 == 0) {
            q.age = -1;
        } else {
            q.age += shape->param2;
            if (q.age > shape->param1) q.age = 0;
        }
        // Trail.
        switch (shape->tipus) {
        case 1: particlerobbanas(5, 0.04f, 0.3f, 1.0f, &p.pos); break;
        case 2: particlerobbanas2(3, 0.4f, &p.pos); break;
        case 3: particlerobbanas3(5, 0.05f, &p.pos); break;
        case 4: particlerobbanas4(5, 0.1f, &p.pos); break;
        case 5: particlerobbanas5(1, 0.3f, &p.pos); break;
        case 6:
            if (!p.projAttached && p.loboTipus <= 2 && p.celpont) {
                const PONTTYPE& cel = static_cast<const urhajotipus*>(p.celpont)->pos;
                const PONTTYPE* lovoPos = p.loboTipus == 1 ? &static_cast<const vadasztipus*>(p.lovo)->pos
                                          : p.loboTipus == 0 ? &static_cast<const urhajotipus*>(p.lovo)->pos
                                                             : nullptr;
                if (lovoPos) {
                    const float A = tav(lovoPos, &cel), B = tav(&p.pos, &cel);
                    // The trail thickens on approach: 0.42 when the shot is as far from the target
                    // as the shooter is (B = A), 2.5 at the target (B = 0). The test on nev covers
                    // shooter, shot and target in one place.
                    const float nev = B + A / 5;
                    if (nev > 0) particlerobbanas6(1, A / nev * 0.5f, &p.pos, 255);
                }
            }
            break;
        case 7: {
            const int m = t * 255 / life;
            particlerobbanas6(1, shape->meret * float(m) / 36.0f, &p.pos,
                              255 - int(float(T0) + float(255 - T0) * float(m) / 255.0f));
            break;
        }
        default: break;
        }
        // Turning shapes.
        const float forg = shapeindex == 7 ? float(t) / 3.0f : p.fegyver == 11 ? float(t) / 10.0f : -1;
        if (forg >= 0) {
            PONTTYPE d = {std::sin(forg), std::cos(forg), q.vel[2], 0}, n2;
            spwnormalizevektor(&d, &n2);
            q.vel[0] = n2.x, q.vel[1] = n2.y, q.vel[2] = n2.z;
        }
    }
}

void SpwC::SpaceVadaszKirajzol(const PONTTYPE* kamera) {
    for (int i = 0; vadaszok && i < vadaszDarab; ++i) {
        const vadasztipus& v = vadaszok[i];
        const int g = v.shownSet;
        if (g < 0 || g >= SPW_FIGHTER_COLOURS || !fighterParticles[g] || v.shownIndex < 0 ||
            v.shownIndex >= fighterParticleCount[g])
            continue;
        PARTICLETYPE& q = fighterParticles[g][v.shownIndex];
        // The craft in aktvadasz is hidden like an unused one, by size 0.
        if (!v.hasznalt || i == aktvadasz) {
            q.size = 0;
            continue;
        }
        q.pos[0] = v.pos.x * sceneScale, q.pos[1] = v.pos.y * sceneScale, q.pos[2] = v.pos.z * sceneScale;
        q.size = q.basesize * sceneScale;
        // A craft is a speck of two or three pixels from where a battle is framed whole: seen from the camera it
        // is drawn no smaller than FIGHTER_MIN_PIXELS, as the ships' models are made large enough to be seen.
        if (kamera) {
            // The particle's position is relative to the battle's centre and the camera's is not,
            // so kozeppont is added before measuring.
            const float dx = q.pos[0] + kozeppont.x - kamera->x, dy = q.pos[1] + kozeppont.y - kamera->y,
                        dz = q.pos[2] + kozeppont.z - kamera->z;
            const float tav = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Size on the screen falls with distance, so the smallest allowed size grows with it:
            // twice as far away, twice as large. Without a camera the plain scaled size stays.
            if (tav > 0 && fov > 0) q.size = std::max(q.size, FIGHTER_MIN_PIXELS * tav / fov);
        }
        q.vel[0] = v.fighterHeading[0], q.vel[1] = v.fighterHeading[1], q.vel[2] = v.fighterHeading[2];
        q.angle = 0;
    }
}

void SpwC::SpaceWarhajovonalkirajzol() {
    if (!gridLines) return;
    // Starting again right after the grid's own lines drops the ship lines of the previous call.
    // gridLines must have room for 120 more than gridLineCount.
    hajoVonalDarab = gridLineCount;
    for (int i = 0; i < shipSlots() && hajoVonalDarab < gridLineCount + 120; ++i) {
        const urhajotipus& h = urhajok[i];
        if (!h.hasznalt || (h.tulaj == 0 && !spacewareditormode)) continue;
        // A foreign cloaked ship gets no line, as the line would show where it is.
        if (h.tulaj != jatekos && h.cloaked) continue;
        // A retreating ship's line changes with its speed: 228 at speed 0.5, and the full 255 from
        // speed 1 on.
        const int t = h.visszavonul ? std::min(255, int(h.sebessegNagysag * 57 + 200)) : 200;
        const int jat = std::clamp(jatekos, 0, 18), tul = std::clamp(h.tulaj, 0, 18);
        const uint32_t rgb = jat == tul ? 0x00c000u : haboru[jat][tul] == 1 ? 0x0000e0u : 0x00c0e0u;
        const uint32_t c = uint32_t(t) << 24 | rgb;
        spwvonal& v = gridLines[hajoVonalDarab++];
        v.x1 = gridPlane * sceneScale + kozeppont.x;
        v.y1 = h.pos.y * sceneScale + kozeppont.y;
        v.z1 = h.pos.z * sceneScale + kozeppont.z;
        v.x2 = h.pos.x * sceneScale + kozeppont.x;
        v.y2 = v.y1;
        v.z2 = v.z1;
        v.c1 = v.c2 = c;
    }
}

void SpwC::karikakirak(const PONTTYPE* impact, const PONTTYPE* centre) {
    for (karikatipus& k : karikak) {
        // startTick 0 marks a free ring, so lepesSzamlalo must not be 0 when one is claimed. The
        // first free ring is taken; when all are busy the hit gets none.
        if (k.startTick != 0) continue;
        k.startTick = lepesSzamlalo;
        if (latszik) {
            MoveObj(&k.mesh, impact->x, impact->y, impact->z);
            PONTTYPE d = {centre->x - impact->x, centre->y - impact->y, centre->z - impact->z, 0}, n;
            spwnormalizevektor(&d, &n);
            matrix33 m;
            CreateMatrix2(&n, 0, &m);
            SetObjMatrix(&k.mesh, &m);
        }
        return;
    }
}

// Frame f = ((40 - 800 / (age + 20)) / 28) x 35 runs 0..30 over the first 30 ticks; later the ring is freed.
void SpwC::karikafrissit(int now) {
    if (bolygoTulaj == -1) return;
    for (karikatipus& k : karikak) {
        if (k.startTick == 0) {
            HideObj(&k.mesh);
            continue;
        }
        // The frames run fast at first and slow down later: age 10 already gives 16.7 of 30.
        const float f = ((40.0f - 800.0f / float(now - k.startTick + 20)) / 28.0f) * 35.0f;
        if (f <= 30.0f) {
            SetFrame(&k.mesh, f);
            UnhideObj(&k.mesh);
            SetObjTransparency(&k.mesh, f / 30.0f);
        } else {
            // Only frees the ring; its mesh is hidden by the startTick test on the next call.
            k.startTick = 0;
        }
    }
}

void pulzaljspacewarcsillag() {
    static bool elsohivas = true;
    static float rndbuf1[SPW_STARS];
    static int32_t rndbuf2[SPW_STARS];
    static int32_t sintable[360];
    // The tables are built once and from sines, not random numbers, so the twinkle pattern is the
    // same in every run. rndbuf1 holds a phase step of about 9.5 to 19 degrees per star, rndbuf2 a
    // middle level of 90 to 150.
    if (elsohivas) {
        elsohivas = false;
        for (int i = 0; i < SPW_STARS; ++i) {
            rndbuf1[i] = float((std::sin(82.0 * i) / 3 + 1) / 4 * 180 / 3.1415);
            rndbuf2[i] = int(std::sin(415.0 * i) * 30 + 120);
        }
        for (int d = 0; d < 360; ++d) sintable[d] = int(std::sin(d / 180.0 * 3.141592) * 90);
    }
    const int b = int(futofeny / 10);
    const float a = a_batt();
    for (int i = 0; i < SPW_STARS; ++i) {
        // The remainder is taken twice because % keeps the sign in C++: -10 becomes 350, a valid
        // index.
        const int idx = ((int(float(i + b) * rndbuf1[i]) % 360) + 360) % 360;
        // The sine adds -90 to 90, so v stays within 0 to 240. With the battle fully in view v is
        // used as it is; with the galaxy map fully in view the result is 255 for each star.
        const int v = sintable[idx] + rndbuf2[i];
        const int t = std::clamp(int(255.0f - float(255 - v) * a), 0, 255);
        particlep[i].color = uint32_t(t) << 24 | 0x646464u;
        particlep[i].savedcolor = particlep[i].color;
    }
}

void SpwC::frissit2() {
    frissit2Visuals();
    // Called whether or not the battle is shown, unlike the work in frissit2Visuals.
    SpaceWarSpecialpodfrissit();
}

void SpwC::frissit2Visuals() {
    if (latszik) {
        karikafrissit(lepesSzamlalo);
        for (int i = 0; i < shipSlots(); ++i) {
            urhajotipus& h = urhajok[i];
            if (!h.hasznalt) continue;
            // Radians added per call, so type 8 turns once in about 900 calls and type 10 in about
            // 630. The angle only builds up here; poseShip puts it into the ship's matrix.
            const double d = h.tipus == 8 ? 0.007 : h.tipus == 9 ? 0.005 : h.tipus == 10 ? 0.01 : 0;
            h.extraAngles[1] = float(double(h.extraAngles[1]) + d);
        }
        if (bolygoTulaj != -1) {
            // The cloud shells take their angle from the step counter instead of adding to it, so
            // they need no state and are right again at once after a time unseen. They turn in
            // opposite directions at different speeds.
            RotateObj(&cloudMesh1, float(lepesSzamlalo) / 900.0f, 0, 0);
            RotateObj(&cloudMesh2, -float(lepesSzamlalo) / 1200.0f, PI_F / 2, 0);
        }
    }
}
