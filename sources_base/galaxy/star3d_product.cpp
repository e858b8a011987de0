// The galaxy map's production panel models; see the header.
#include "sources_base/galaxy/star3d_product.h"

#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Plays the production panel's slide and keeps the two models of what is under construction in
// step with it. The end of a slide only sets add or remove requests; ProductGFX carries them out
// through the kind_t helpers, so ships and tanks share one path. head_design decides whether a row
// has anything to show. The button push is done and undone around the render, and its number is
// then cleared.
bool StarmapProductMode, StarmapPModeIn;
int32_t StarmapPDir, StarmapPFrame;
int32_t NyomdProductionGombot = -1;
XVBStruct *prship, *prtank;
meshid prshipid, prshipidw, prtankid, prtankidw;
bool PrVanShip, PrVanTank, PrShipAdd, PrTankAdd, PrShipRemove, PrTankRemove;
float PrShipTrans, PrTankTrans;
matrix33 PrShipMat, PrTankMat;

namespace {

// 100 in the first element is the mark by which add_model knows that no orientation has been kept.
void no_orientation(matrix33& m) {
    m[0][0] = 100;
    for (int k = 1; k < 9; ++k) m[k / 3][k % 3] = 0;
}

void reset_product() {
    StarmapProductMode = StarmapPModeIn = false;
    StarmapPDir = StarmapPFrame = 0;
    NyomdProductionGombot = -1;
    prship = prtank = nullptr;
    prshipid = prshipidw = prtankid = prtankidw = meshid();
    PrVanShip = PrVanTank = PrShipAdd = PrTankAdd = PrShipRemove = PrTankRemove = false;
    PrShipTrans = PrTankTrans = 0;
    no_orientation(PrShipMat);
    no_orientation(PrTankMat);
}

// The reset also runs at start: the matrices begin zeroed, and without the mark add_model would
// take those zeros for a kept orientation.
QTV_AT_START(Legacy_RegisterReset(reset_product), reset_product());

// Gives 0 when no valid planet is selected, which callers test as false.
int planet_star3d_product() {
    return AktPlanet >= 1 && AktPlanet <= std::min<int>(HanyBolygo, 200) ? AktPlanet : 0;
}

// The design in the first place of a row of the selected planet, in its owner's designs; null when empty.
const TervTipus* head_design(int row) {
    const int p = planet_star3d_product();
    if (!p) return nullptr;
    const int owner = Bolygok[p].pTulaj, d = Bolygok[p].pGyartas.pProdTerv[row][0];
    if (owner > 18 || !Tervek[owner] || d < 1 || d > OsszHanyTerv[owner]) return nullptr;
    return &Tervek[owner][d];
}

// Production done of the row's head, from the time left.
float done(int row, const TervTipus& t) {
    // Call only after head_design gave a design, as the planet is not checked here. With 10 left
    // of a build time of 40 the result is 0.75; the maximum keeps a zero time from dividing by
    // zero.
    return 1 - float(Bolygok[planet_star3d_product()].pGyartas.pProdHatra[row]) /
                   float(std::max(t.tGyartasIdo, 1));
}

// One kind of the models under construction: ships (row 0) or tanks (row 1).
struct kind_t {
    int row;
    XVBStruct** model;
    meshid *solid, *seethrough;
    bool *shown, *add, *remove;
    float* trans;
    matrix33* mat;
    float size, x;
};

kind_t ships() { return {0, &prship, &prshipid, &prshipidw, &PrVanShip, &PrShipAdd, &PrShipRemove, &PrShipTrans, &PrShipMat, 0.375f, -540}; }
kind_t tanks() { return {1, &prtank, &prtankid, &prtankidw, &PrVanTank, &PrTankAdd, &PrTankRemove, &PrTankTrans, &PrTankMat, 0.28f, 540}; }

void remove_model_star3d_product(const kind_t& k) {
    // The orientation is read before the handles go, so the next model of this kind takes up the
    // turn where this one stopped.
    if (scene_slot(k.solid)) GetObjMatrix(k.solid, k.mat);
    for (meshid* h : {k.solid, k.seethrough})
        if (scene_slot(h)) RemoveFromScene(h);
    *k.solid = *k.seethrough = meshid();
    if (*k.model) FreeXVB(*k.model, true);
    *k.model = nullptr;
    *k.remove = false;
    *k.shown = false;
}

void add_model(const kind_t& k) {
    const TervTipus* t = head_design(k.row);
    // The request stays set here, whereas a failed load below has already cleared it and is not
    // tried again.
    if (!t) return;
    // A new model while one is shown would leave the old one in the scene for good.
    if (*k.shown) remove_model_star3d_product(k);
    const int first_owner = std::clamp<int>(t->tEredetiTulaj, 0, 18);
    *k.model = StarmapLoadAlapModel(t->tAlap, PlayerFaj[first_owner]);
    *k.add = false;
    if (!*k.model) return;
    const int owner = Bolygok[planet_star3d_product()].pTulaj;
    const float z[2] = {-1600, -1595};
    meshid* handles[2] = {k.solid, k.seethrough};
    for (int s = 0; s < 2; ++s) {
        meshid* h = handles[s];
        AddToScene(*k.model, prxvb, k.size, h);
        if (k.row == 1) StarmapTankTexture(h, t->tAlap, owner);
        StarmapPanelModelPose(h, k.x, -350, z[s]);
        PropertiesOn(h, s == 0 ? 0x1000 : 0x1040);
    }
    // A kept orientation goes on both copies so that they coincide; with none kept, the new
    // model's own starting pose is stored instead.
    if ((*k.mat)[0][0] != 100) {
        SetObjMatrix(k.solid, k.mat);
        SetObjMatrix(k.seethrough, k.mat);
    } else {
        GetObjMatrix(k.solid, k.mat);
    }
    *k.shown = true;
}

void show_model(const kind_t& k) {
    for (meshid* h : {k.solid, k.seethrough}) StarmapPanelModelTurn(h, 0.05f);
    *k.trans = std::clamp(*k.trans, 0.05f, 0.95f);
    // The two values sum to 1: progress 0.75 gives the solid copy 0.25 and the see-through one
    // 0.75. The clamp stops either from reaching 0 or 1.
    SetObjTransparency(k.solid, 1 - *k.trans);
    SetObjTransparency(k.seethrough, *k.trans);
    for (meshid* h : {k.solid, k.seethrough}) {
        if (KilepesElott && !KilepesElott2)
            HideObj(h);
        else
            UnhideObj(h);
    }
}

meshid* held_button() {
    const int b = NyomdProductionGombot;
    if (b < 0 || b >= 16) return nullptr;
    return &prsmesh[b / 2][b % 2];
}

} // namespace

void ProductionPanelSlide() {
    if (StarmapPModeIn && StarmapPDir) {
        if (StarmapPFrame < 12) {
            ++StarmapPFrame;
        } else {
            StarmapPModeIn = false;
            StarmapProductMode = true;
            // Requests are made only for rows with a design, which done needs; ProductGFX acts on
            // them.
            for (const kind_t& k : {ships(), tanks()})
                if (const TervTipus* t = head_design(k.row)) {
                    *k.add = true;
                    *k.trans = done(k.row, *t);
                }
        }
    } else if (StarmapPModeIn) {
        if (StarmapPFrame < 30) {
            ++StarmapPFrame;
        } else {
            StarmapPModeIn = false;
            StarmapProductMode = false;
            for (const kind_t& k : {ships(), tanks()})
                if (head_design(k.row) && *k.shown) *k.remove = true;
        }
    }
    if (KilepesElott && !KilepesElott2) StarmapPFrame = 0;
    if (StarmapPFrame == 0) {
        HideObj(&prod);
    } else {
        UnhideObj(&prod);
        SetFrame(&prod, float(StarmapPFrame));
    }
}

void ProductGFX() {
    if (const int p = planet_star3d_product()) {
        const BolygoGyartasTipus& g = Bolygok[p].pGyartas;
        for (int slot = 0; slot < 8; ++slot) ProductionSlotLamp(slot, g.pProdIsmetel[slot / 4][slot % 4] != 0);
        for (int col = 0; col < 4; ++col) ChangeTexture(&prsmesh[4 + col][2], g.pProdFlottaba[1][col] ? prtext3 : prtext2);
    }
    for (const kind_t& k : {ships(), tanks()}) {
        // Removal comes before adding so that both requests in one frame end with the new model
        // shown; the other way round it would be thrown away at once.
        if (*k.remove) remove_model_star3d_product(k);
        if (*k.add) add_model(k);
        if (*k.shown) show_model(k);
    }
    std::snprintf(VectorDir, sizeof VectorDir, "%s", "vector/starmap/");
    std::snprintf(TextureDir, sizeof TextureDir, "%s", "textures/starmap/");
}

void ProductionSlotLamp(int slot, bool repeat) {
    if (slot >= 0 && slot < 8) ChangeTexture(&prsmesh[slot][3], repeat ? prtext3 : prtext1);
}

void ProductionButtons() {
    if (meshid* h = held_button()) MoveObjr(h, 0, 0, -40);
}

// Undoes the shift of ProductionButtons, so the button number must not change between the two
// calls. Clearing it makes a press last one frame unless it is set again.
void ProductionButtons2() {
    if (meshid* h = held_button()) MoveObjr(h, 0, 0, 40);
    NyomdProductionGombot = -1;
}
