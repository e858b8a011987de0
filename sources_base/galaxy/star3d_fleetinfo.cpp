// The galaxy map's fleet contents panel and the transfer panel's models; see the header.
#include "sources_base/galaxy/star3d_fleetinfo.h"

#include "sources_base/design/design_rules.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/shell/screens.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Drives the fleet contents panel and the model side of the transfer panel. Each groups its units
// by design, loads one model slot per entry, or one per side for transfers, and shows eight
// entries from StarmapTransferKezdet on. Flags carry the work between calls: a modify flag
// compares the new list with the loaded one, an unload flag frees the models, and the calculated
// and loaded flags tell whether list and models are ready. Unloading relies on the entry count of
// the loaded list, so it has to come before a rebuild.
std::vector<FlottaInfTipus> FlottaInf;
int32_t StarmapInfoHanyHely = 0;
// Slot i of these three arrays belongs to entry i of FlottaInf. Entries beyond INFO_OBJ_SLOTS are
// listed without a model.
meshid InfoObjs[INFO_OBJ_SLOTS];
XVBStruct* InfoObjPointers[INFO_OBJ_SLOTS];
float InfoObjSizes[INFO_OBJ_SLOTS];
int32_t FlottaInfoSzinesAlapOld = -1;
// ActInfoItem is an index into the whole list, while ClickedInfoItem is a cell of the visible
// grid, with -1 for no click.
int32_t ActInfoItem = 0, ClickedInfoItem = -1, ActInfoItem2 = 0;
bool StarmapFleetMode, StarmapFleetCalculated, StarmapFleetObjLoaded, StarmapFleetModify, StarmapFleetUnload;
faderstruktura fifo;

// The row number is the design's base number, and the second value selects the folder in
// StarmapLoadAlapModel. Code below relies on the order: rows 5 to 11 have a hull digit in their
// file name and rows 19 to 23 are the tanks.
const TransfAlapTipus TransfAlap[TRANSF_ALAP_SOROK] = {
    {"", 0},
    {"vad1.xvb", 0},          {"vad2.xvb", 0},          {"vad3.xvb", 0},        {"vad4.xvb", 0},
    {"romb70.xvb", 1},        {"romb70.xvb", 1},        {"freg70.xvb", 1},      {"freg70.xvb", 1},
    {"cirk70.xvb", 1},        {"cirk70.xvb", 1},        {"flag70.xvb", 1},      {"zault.xvb", 1},
    {"kolonizalo.xvb", 1},    {"terra2.xvb", 1},
    {"ur_kurbazis.xvb", 2},   {"ur_urbazis.xvb", 2},    {"ur_nehezur.xvb", 2},  {"ur_murbazis.xvb", 2},
    {"kerekes.xvb", 3},       {"kozepes.xvb", 3},       {"lebego.xvb", 3},      {"lanctalp.xvb", 3},
    {"aknarako.xvb", 3},
    {"", 0},
};

TransferTervTipus TransferTerv[TRANSFER_SLOTS];
int32_t hanytransferobj = 0;
meshid TransferObjs[TRANSFER_SLOTS][2];
XVBStruct* TransferPointer[TRANSFER_SLOTS];
bool StarmapTransferMode, StarmapTransferUnload, StarmapTransferObjLoaded, StarmapTransferCalculated,
    StarmapTransferModify, StarmapTransferTankMode;
int32_t StarmapTransferEgyesMode = 0;
int32_t StarmapTransferKezdet = 0, StarmapTransferHanyHely = 0;

namespace {

constexpr float GRID_SIZE = 0.04f;
// The clone that a transfer entry's right-hand model came from (freed with the entry's own container).
XVBStruct* TransferPointer2[TRANSFER_SLOTS];

void reset_fleetinfo() {
    FlottaInf.clear();
    FlottaInf.shrink_to_fit();
    StarmapInfoHanyHely = 0;
    for (int i = 0; i < INFO_OBJ_SLOTS; ++i) {
        InfoObjs[i] = meshid();
        InfoObjPointers[i] = nullptr;
        InfoObjSizes[i] = 0;
    }
    FlottaInfoSzinesAlapOld = -1;
    ActInfoItem = ActInfoItem2 = 0;
    ClickedInfoItem = -1;
    StarmapFleetMode = StarmapFleetCalculated = StarmapFleetObjLoaded = StarmapFleetModify = StarmapFleetUnload =
        false;
    fifo = faderstruktura{};
    for (int i = 0; i < TRANSFER_SLOTS; ++i) {
        TransferTerv[i] = TransferTervTipus{};
        TransferObjs[i][0] = TransferObjs[i][1] = meshid();
        TransferPointer[i] = TransferPointer2[i] = nullptr;
    }
    hanytransferobj = 0;
    StarmapTransferMode = StarmapTransferUnload = StarmapTransferObjLoaded = StarmapTransferCalculated =
        StarmapTransferModify = StarmapTransferTankMode = false;
    StarmapTransferKezdet = StarmapTransferHanyHely = 0;
}

QTV_AT_START(Legacy_RegisterReset(reset_fleetinfo));
QTV_AT_START(Legacy_RegisterReset([] { StarmapTransferEgyesMode = 0; }));

void set_folders_star3d_fleetinfo(const char* vector, const char* textures) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", textures);
}

void starmap_folders() {
    set_folders_star3d_fleetinfo("vector/starmap/", "textures/starmap/");
}

// While this holds, the panels keep their models hidden and draw neither frames nor text.
bool leaving_star3d_fleetinfo() {
    return KilepesElott && !KilepesElott2;
}

// The design of an empire, null outside its table.
const TervTipus* terv_star3d_fleetinfo(int empire, int d) {
    // Empires run from 0 to 18 and designs from 1 up to and including the empire's count. The -1
    // that fleet_owner gives for no fleet ends here as null too.
    if (empire < 0 || empire > 18 || !Tervek[empire] || d < 1 || d > OsszHanyTerv[empire]) return nullptr;
    return &Tervek[empire][d];
}

// Gives -1 when no fleet is selected or the selected record is free, so callers need just one
// test.
int fleet_owner() {
    if (AktFleet < 1 || AktFleet > OsszHanyFlotta || Flottak[AktFleet].fTulaj == SZABAD_FLOTTA) return -1;
    return Flottak[AktFleet].fTulaj;
}

// A name field of a record, which need not end in a zero.
template <size_t N> std::string field_star3d_fleetinfo(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

std::string with_upgrade(const TervTipus& t, int item) {
    std::string nev = field_star3d_fleetinfo(t.tNev);
    if (t.tUpgradeMire > 0) nev += " (" + std::string(GetString(2, 4, item)) + ")";
    return nev;
}

std::string invention_name(int a) {
    if (a < 0 || a > 192) return "";
    return field_star3d_fleetinfo(Talalmanyok[a].rNev);
}

// A design's model into the main scene at the grid size; the handle names nothing when the base has no model.
XVBStruct* add_design_model(int alap, int digit, int tank_empire, meshid* h) {
    *h = meshid();
    // This leaves the folder names pointing at the model's own data; callers set them back with
    // starmap_folders once all their models are loaded.
    XVBStruct* model = StarmapLoadAlapModel(alap, digit);
    if (model) {
        AddToScene(model, mainxvb, GRID_SIZE, h);
        StarmapTankTexture(h, alap, tank_empire);
        StarmapPanelModelPose(h, 0, 0, -600);
    }
    return model;
}

// The hull digit of the fleet and transfer panels: the design's first owner as it stands, 1 to 8.
int owner_digit(int eredeti) { return std::clamp(eredeti, 1, 8); }

// Frees a container unless one of the first n of the list holds it too.
void free_unless_earlier(XVBStruct* const* list, int n, XVBStruct* p) {
    if (!p) return;
    // In a list {A, B, A} the third call finds A at index 0 and skips it, so each container is
    // freed once. The pointers are only compared, which still works after the earlier one was
    // freed.
    for (int k = 0; k < n; ++k)
        if (list[k] == p) return;
    FreeXVB(p, true);
}

void remove_if_shown(meshid* h) {
    if (scene_slot(h)) RemoveFromScene(h);
    *h = meshid();
}

// The designs of the transfer in list order: ordinary ships, fighters, then tanks; f(design) for each.
template <typename F> void transfer_designs(F f) {
    if (EN < 0 || EN > 18 || !Tervek[EN] || !StarmapTransferDarab[0] || !StarmapTransferDarab[1]) return;
    // Counting, looking up and listing all go through this walk, so entry numbers agree between
    // them as long as the order here is the same for all.
    for (int pass = 1; pass <= 3; ++pass)
        for (int d = 1; d <= OsszHanyTerv[EN]; ++d) {
            const TervTipus& t = Tervek[EN][d];
            if (StarmapTransferDarab[0][d] == 0 && StarmapTransferDarab[1][d] == 0) continue;
            // Passes 1 and 2 take type 1 designs, first without and then with the fighter mark,
            // and take none in tank mode. Pass 3 takes type 2 in either mode.
            const bool taken = pass == 3 ? t.tTipus == 2
                                         : !StarmapTransferTankMode && t.tTipus == 1 && (t.tVadasz != 0) == (pass == 2);
            if (taken) f(d);
        }
}

void release_fleet_list() {
    FlottaInf.clear();
    StarmapInfoHanyHely = 0;
}

// Takes the list models and the enlarged one out of the scene before any container is freed.
// StarmapInfoHanyHely must still be the count the models were loaded with, or some would stay
// behind.
void unload_fleet_models() {
    const int n = std::min<int>(StarmapInfoHanyHely, INFO_OBJ_SLOTS);
    for (int i = 0; i < n; ++i) remove_if_shown(&InfoObjs[i]);
    InfoRemoveAlap();
    for (int i = 0; i < n; ++i) {
        free_unless_earlier(InfoObjPointers, i, InfoObjPointers[i]);
    }
    // Cleared in a loop of its own: emptying slots during the freeing would hide earlier
    // duplicates from free_unless_earlier and free a container twice.
    for (int i = 0; i < n; ++i) InfoObjPointers[i] = nullptr;
    release_fleet_list();
}

void load_fleet_models() {
    const int owner = fleet_owner();
    ActInfoItem = 0;
    ClickedInfoItem = 0;
    StarmapSelectDeleteMode = false;
    // The null boxes are removed before the models are added and set up again at the end, after
    // the starmap folders are back.
    smRemoveNullBoxes();
    const int n = std::min<int>(StarmapInfoHanyHely, INFO_OBJ_SLOTS);
    for (int i = 0; i < n; ++i) {
        const TervTipus* t = terv_star3d_fleetinfo(owner, FlottaInf[size_t(i)].terv);
        // An entry whose design cannot be found keeps its slot with a null pointer, so later
        // entries stay lined up with the list.
        InfoObjPointers[i] = t ? add_design_model(t->tAlap, owner_digit(t->tEredetiTulaj), owner, &InfoObjs[i]) : nullptr;
        InfoObjSizes[i] = GRID_SIZE;
    }
    // Needs the filled pointer array, because the enlarged model is a second scene object made
    // from the first entry's container.
    if (StarmapInfoHanyHely > 0) InfoBetoltAlap(0);
    StarmapFleetObjLoaded = true;
    starmap_folders();
    smInitNullBoxes();
}

} // namespace

// --- Shared by the model panels ------------------------------------------------------------------------------------

XVBStruct* StarmapLoadAlapModel(int alap, int digit) {
    // A base outside the table, or one without a model, shows nothing.
    if (alap < 0 || alap >= TRANSF_ALAP_SOROK || !TransfAlap[alap].nev[0]) return nullptr;
    const TransfAlapTipus& row = TransfAlap[alap];
    switch (row.fajta) {
    case 1:
        set_folders_star3d_fleetinfo("vector/spacewar/", "textures/spacewar/");
        break;
    case 3:
        set_folders_star3d_fleetinfo("vector/colony/", "textures/colony/");
        break;
    default:
        set_folders_star3d_fleetinfo("vector/talalmanyok/", "textures/talalmanyok/");
        break;
    }
    char nev[32];
    std::snprintf(nev, sizeof nev, "%s", row.nev);
    // Character 4 is the hull digit: "romb70.xvb" with digit 3 becomes "romb30.xvb". Rows 12 to 14
    // share the folder but have no such digit, hence the limit at 12.
    if (row.fajta == 1 && alap < 12) nev[4] = char('0' + std::clamp(digit, 1, 8));
    return LoadUjBox(nev, true);
}

void StarmapTankTexture(meshid* h, int alap, int empire) {
    static const char* const textures[5] = {"tankok/kerekes%d.bmp", "tankok/kozep%d.bmp", "tankok/lebeg%d.bmp",
                                            "tankok/lanc%d.bmp", "tankok/aknarak%d.bmp"};
    // Only the five tank bases carry an empire's texture. Base 20 of empire 3, for example, gets
    // "tankok/kozep3.bmp".
    if (alap < 19 || alap > 23) return;
    meshid first;
    if (!GetSubMeshid(h, &first, 0)) return;
    // The texture folder is saved and put back, so this can be called in the middle of a load
    // without disturbing the caller's folder.
    char saved[sizeof TextureDir];
    std::memcpy(saved, TextureDir, sizeof saved);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", "textures/colony/");
    char nev[32];
    std::snprintf(nev, sizeof nev, textures[alap - 19], std::clamp(empire, 0, 10));
    ChangeTexture(&first, loadtexture(nev, 0));
    std::memcpy(TextureDir, saved, sizeof saved);
}

// Sets a model upright, places it and tilts it by -0.5 about the x axis. StarmapPanelModelTurn
// counts on exactly this tilt.
void StarmapPanelModelPose(meshid* h, float x, float y, float z) {
    RotateObj(h, PI_F / 2, 0, 0);
    SetRelative(h, false);
    MoveObj(h, x, y, z);
    PONTTYPE tengely{1, 0, 0, 0};
    RotateObj2(h, &tengely, -0.5f);
}

void StarmapPanelModelTurn(meshid* h, float angle) {
    // This is the y axis tilted by the same -0.5 as the pose, so the model spins about its own
    // upright axis and does not wobble. The two angles have to change together.
    PONTTYPE tengely{0, std::cos(-0.5f), std::sin(-0.5f), 0};
    RotateObj2(h, &tengely, angle);
}

// Cells count across and then down, two to a row: cell 0 lies at (-229, -156) and cell 7 at (-100,
// 54).
float StarmapGridX(int k) { return float((k % 2) * 129 - 229); }
float StarmapGridY(int k) { return float((k / 2) * 70 - 156); }

// Computes position and height of the thumb on a track of 331 units for a window of eight entries.
// With 16 entries the height is 165, and first = 8 gives position 166, which ends exactly at 331.
void StarmapScrollThumb(int n, int first, int* p, int* h) {
    if (n <= 8) {
        *h = 331;
        *p = 0;
    } else {
        *h = 2648 / n;
        *p = first * (331 - *h) / (n - 8);
    }
    if (*p + *h > 331) {
        // A first entry beyond n - 8 would push the thumb off the track. Half the excess comes off
        // the height and half off the position: for n = 16 and first = 10 the values 207 and 165
        // become 187 and 145, one unit over through rounding.
        const int e = *p + *h - 331;
        *h -= e / 2;
        *p -= e / 2;
    }
}

void StarmapPanelFader(int n, float x, float y, float w, float h) {
    // A number outside the fader table gets brightness 0 instead of a read past the array.
    const float f = n >= 0 && n < FADER_PANELS ? fifo.fenyesseg[n] : 0;
    KirakFader(n, &fifo, x, y, w, h, 0, 54 * f, 90 * f, 100, 0, 60 * f, 110 * f, 70, false, 0.005f, 0.005f);
}

// Uses fader numbers 0 to n - 1 for the panels, n for the scroll track and n + 1 for the thumb, so
// a caller's n has to leave room for two more.
void StarmapPanelFrames(const StarmapPanelRect* panels, int n, int entries, int first) {
    for (int k = 0; k < n; ++k) StarmapPanelFader(k, float(panels[k].x), float(panels[k].y), float(panels[k].w), float(panels[k].h));
    int p, h;
    StarmapScrollThumb(entries, first, &p, &h);
    StarmapPanelFader(n, 306, 29, 28, 333);
    StarmapPanelFader(n, 310, float(p + 34), 20, float(h - 8));
}

void StarmapDesignData(const TervTipus& t, bool ground_units) {
    // Pods are counted from 1 and at most twelve are listed, which is as many lines as the layout
    // takes, from y = 212 to 344.
    const int slots = std::min(GetMaxPodok(t.tEredetiTulaj, t.tAlap), 12);
    for (int j = 1; j <= slots; ++j) {
        const int y = 200 + 12 * j;
        const int a = t.tPodTalalmany[j];
        if (a == 0) {
            KiirStr(GetString(2, 5, 5), 485, y, ground_units ? 5 : 0, 2, 4, 2);
            continue;
        }
        KiirStr(invention_name(a).c_str(), 485, y, 16, 2, 4, 3);
        const int darab = t.tPodDarab[j];
        // Moves the number left by 3 for each digit, so one and two digits are both centred on
        // 599.
        const int x = 599 - 3 * (darab < 10 ? 1 : 2);
        if (darab == 0) {
            KiirStr("-", x, y, 2, 2, 4, 6);
            continue;
        }
        // The limit is the smaller of what the hull slot takes and what the invention allows.
        // Colour 3 marks a slot with room left, colour 34 one that is full.
        const int max = std::min<int>(GetMaxRarakhato(t.tEredetiTulaj, t.tAlap, j), a <= 192 ? Talalmanyok[a].rMaxDarab : 0);
        KiirInt(darab, x, y, 2, 2, 4, darab < max ? 3 : 34);
    }
    KiirStr(with_upgrade(t, 5).c_str(), 472, 193, 31, 2, 7, 2);
    const int label_x = ground_units ? 385 : 340, label_field = ground_units ? 15 : 16, label_flags = ground_units ? 7 : 4;
    // Only type 1 designs without the fighter mark show a tank capacity line, so label and value
    // are tied to the same test.
    const bool tank_capacity = t.tTipus == 1 && t.tVadasz == 0;
    KiirStr(GetString(2, 5, 6), 420, 212, label_field, 2, 7, 1);
    for (int k = 0; k < 3; ++k) KiirStr(GetString(2, 5, 7 + k), label_x, 248 + 12 * k, label_field, 2, label_flags, 1);
    if (tank_capacity) KiirStr(GetString(2, 5, 10), label_x, 284, label_field, 2, label_flags, 1);
    KiirStr(invention_name(t.tAlapTalalmany).c_str(), 400, 224, 16, 2, 7, 2);
    const int value_x = ground_units ? 435 : 441;
    KiirInt(t.tHP, value_x, 248, 5, 2, 7, 2);
    KiirInt(t.tEro, value_x, 260, 5, 2, 7, 2);
    // Ship speeds are stored as fractions and shown times 100, rounded: 0.25 appears as 25. Ground
    // units show the stored number cut to a whole one.
    int speed = ground_units ? int(t.tSebesseg) : int(t.tSebesseg * 100 + 0.5f);
    if (!ground_units && t.tUrbazisMozgathato) speed /= 4;
    KiirInt(speed, value_x, 272, 5, 2, 7, 2);
    if (tank_capacity) KiirInt(t.tMaxTank, value_x, 284, 5, 2, 7, 2);
}

// --- Fleet contents panel ----------------------------------------------------------------------------------------

void CopyFleets() {
    // Rebuilds the list from the ship and tank tables of the current fleet. Units whose design is
    // not in the owner's table are left out, so the entries it adds have a design to show. Without
    // an owner the list stays empty but still counts as calculated.
    FlottaInf.clear();
    StarmapInfoHanyHely = 0;
    const int owner = fleet_owner();
    if (owner >= 0) {
        for (int s = 1; s <= OsszHanyHajo; ++s)
            if (Hajok[s].hTerv != SZABAD_TERV && Hajok[s].hFlotta == AktFleet &&
                terv_star3d_fleetinfo(owner, Hajok[s].hTerv))
                AddShip(s);
        for (int k = 1; k <= std::min<int>(OsszHanyTank, 1000); ++k)
            if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == AktFleet &&
                terv_star3d_fleetinfo(owner, Tankok[k].kTerv))
                AddTank(k);
    }
    StarmapFleetCalculated = true;
    // Sorted only after all units are counted, because getterv hands out positions that sorting
    // would change.
    std::stable_sort(FlottaInf.begin(), FlottaInf.end(),
                     [](const FlottaInfTipus& a, const FlottaInfTipus& b) { return FlottaRendezo(a, b) < 0; });
}

// Finds the entry of a design or appends one, so each design appears once. StarmapInfoHanyHely is
// kept equal to the list's length, and its old value is the new entry's index.
int getterv(int design) {
    for (int i = 0; i < StarmapInfoHanyHely; ++i)
        if (FlottaInf[size_t(i)].terv == design) return i;
    FlottaInf.emplace_back();
    FlottaInf.back().terv = design;
    return StarmapInfoHanyHely++;
}

void AddShip(int ship) {
    // The reference lasts only until the next getterv, which may append and move the list's
    // storage.
    FlottaInfTipus& e = FlottaInf[size_t(getterv(Hajok[ship].hTerv))];
    e.darab += 1;
    e.indexek.push_back(ship);
}

void AddTank(int stack) {
    FlottaInfTipus& e = FlottaInf[size_t(getterv(Tankok[stack].kTerv))];
    // A damaged count would grow the index array without end: a stack holds at most what a fleet can carry.
    const int darab = std::clamp<int32_t>(Tankok[stack].kDarab, 0, 100000);
    // The stack number is stored once per tank: stack 7 with three tanks adds 7, 7, 7, so indexek
    // stays as long as darab.
    for (int k = 0; k < darab; ++k) {
        e.darab += 1;
        e.indexek.push_back(stack);
    }
}

// Orders by type, then unmarked designs before fighters, then design number. Because a design has
// just one entry, two different entries never compare equal. If either design is missing, the
// number alone decides.
int FlottaRendezo(const FlottaInfTipus& a, const FlottaInfTipus& b) {
    const int owner = fleet_owner();
    const TervTipus* ta = terv_star3d_fleetinfo(owner, a.terv);
    const TervTipus* tb = terv_star3d_fleetinfo(owner, b.terv);
    if (ta && tb) {
        if (ta->tTipus != tb->tTipus) return ta->tTipus < tb->tTipus ? -1 : 1;
        if ((ta->tVadasz != 0) != (tb->tVadasz != 0)) return ta->tVadasz ? 1 : -1;
    }
    return a.terv < b.terv ? -1 : a.terv > b.terv ? 1 : 0;
}

// Replaces the enlarged model with the one of entry i. An index outside the loaded slots, or an
// entry without a model, leaves none shown.
void InfoBetoltAlap(int i) {
    InfoRemoveAlap();
    if (i < 0 || i >= std::min<int>(StarmapInfoHanyHely, INFO_OBJ_SLOTS) || !InfoObjPointers[i]) return;
    // The container is shared with the small grid model and only its size is doubled, so this
    // object must leave the scene before the list's containers are freed.
    AddToScene(InfoObjPointers[i], mainxvb, 2 * InfoObjSizes[i], &FlottaInfoSzinesAlapId);
    FlottaInfoSzinesAlapIdBetoltve = true;
    StarmapPanelModelPose(&FlottaInfoSzinesAlapId, 150, -150, -600);
}

// One step of the panel: check for changes, unload, count, load, then place the visible models.
// The order lets a changed fleet go through all stages in a single call, and unloading also works
// when the panel has just been closed.
void ArrangeFleetInfo() {
    if (StarmapFleetModify) {
        std::vector<FlottaInfTipus> kept;
        kept.swap(FlottaInf);
        const int kept_count = StarmapInfoHanyHely;
        CopyFleets();
        bool changed = StarmapInfoHanyHely != kept_count;
        // Only the designs are compared. If just the numbers of units differ, the new list is kept
        // and the loaded models stay in place.
        for (int i = 0; !changed && i < kept_count; ++i) changed = FlottaInf[size_t(i)].terv != kept[size_t(i)].terv;
        if (changed) {
            // The old list is put back because unloading must see the entry count that the models
            // were loaded with. The cleared flags then cause a fresh count and load below.
            FlottaInf.swap(kept);
            StarmapInfoHanyHely = kept_count;
            StarmapFleetUnload = true;
            StarmapFleetObjLoaded = StarmapFleetCalculated = false;
        }
        StarmapFleetModify = false;
    }
    if (StarmapFleetUnload) {
        unload_fleet_models();
        StarmapFleetUnload = false;
    }
    if (StarmapFleetMode && !StarmapFleetCalculated) CopyFleets();
    if (StarmapFleetMode && StarmapFleetCalculated && !StarmapFleetObjLoaded) load_fleet_models();
    if (!(StarmapFleetMode && StarmapFleetCalculated && StarmapFleetObjLoaded)) return;
    const int n = std::min<int>(StarmapInfoHanyHely, INFO_OBJ_SLOTS);
    for (int i = 0; i < n; ++i) HideObj(&InfoObjs[i]);
    if (leaving_star3d_fleetinfo()) return;
    // Everything was hidden above, so only the eight entries of the window come back. Clamping the
    // start to 0 keeps i a valid index.
    for (int i = std::max(StarmapTransferKezdet, 0); i < std::min(StarmapTransferKezdet + 8, n); ++i) {
        const int k = i - StarmapTransferKezdet;
        meshid* h = &InfoObjs[i];
        UnhideObj(h);
        MoveObj(h, StarmapGridX(k), StarmapGridY(k), -600);
        // Neighbouring models turn at 0.03, 0.06 or 0.09 per call, by their place in the list.
        StarmapPanelModelTurn(h, float(i % 3 + 1) * 0.03f);
    }
    static const StarmapPanelRect panels[] = {{28, 27, 273, 334}, {338, 186, 273, 175}, {338, 27, 273, 152},
                                              {30, 29, 269, 17},  {30, 342, 269, 17},   {340, 188, 269, 17}};
    StarmapPanelFrames(panels, 6, StarmapInfoHanyHely, StarmapTransferKezdet);
}

void FlottaInfoText2d() {
    if (ClickedInfoItem != -1 && StarmapFleetMode && StarmapTransferKezdet + ClickedInfoItem < StarmapInfoHanyHely &&
        StarmapTransferKezdet + ClickedInfoItem >= 0) {
        // Turns a grid cell into a list index: cell 2 with the list scrolled to 8 selects entry
        // 10. Clicks on empty cells fail the range test above and are dropped at the end.
        ActInfoItem = StarmapTransferKezdet + ClickedInfoItem;
        ClickedInfoItem = -1;
    }
    const int owner = fleet_owner();
    if (StarmapFleetObjLoaded && !leaving_star3d_fleetinfo() && owner >= 0) {
        KiirStr(field_star3d_fleetinfo(Flottak[AktFleet].fNev).c_str(), 156, 32, 19, 3, 7, 3);
        for (int i = std::max(StarmapTransferKezdet, 0); i < std::min(StarmapTransferKezdet + 8, StarmapInfoHanyHely);
             ++i) {
            const int k = i - StarmapTransferKezdet;
            const FlottaInfTipus& e = FlottaInf[size_t(i)];
            const TervTipus* t = terv_star3d_fleetinfo(owner, e.terv);
            if (!t) continue;
            const int colour = i == ActInfoItem ? 2 : 1;
            // The same steps of 129 and 70 as in StarmapGridX and StarmapGridY, so the text stays
            // under its model; the two must change together.
            const int x = (k % 2) * 129, y = (k / 2) * 70;
            KiirStr(with_upgrade(*t, 1).c_str(), x + 91, y + 124, 25, 2, 7, colour);
            if (i == ActInfoItem) DesignKeret1(x + 39, y + 121, 120, 13, 34);
            KiirInt(e.darab, x + 91, y + 112, 14, 2, 7, colour);
        }
        ShowFlottaTankCap(110, 347, AktFleet);
        // An empty fleet (or a chosen entry past the list) has no design to describe.
        if (ActInfoItem >= 0 && ActInfoItem < StarmapInfoHanyHely)
            if (const TervTipus* t = terv_star3d_fleetinfo(owner, FlottaInf[size_t(ActInfoItem)].terv))
                StarmapDesignData(*t, false);
    }
    ClickedInfoItem = -1;
}

// --- Transfer panel models ---------------------------------------------------------------------------------------

int TransferPanelCount() {
    int n = 0;
    transfer_designs([&](int) { ++n; });
    return n;
}

int TransferPanelDesign(int e) {
    // Entries are counted from 1 here, and 0 comes back when e is outside the list, which no
    // design uses as its number.
    int n = 0, found = 0;
    transfer_designs([&](int d) {
        if (++n == e) found = d;
    });
    return found;
}

// Checks for changes, unloads if asked and then rebuilds the transfer list. TransferPanelModels
// has to run after it, since it works from this list.
void TransferPanelList() {
    if (StarmapTransferModify) {
        int j = 0;
        bool changed = false;
        transfer_designs([&](int d) {
            // The first test keeps j inside the filled part of the list. Only the base is
            // compared, so a shift in unit counts does not reload the models.
            if (j >= hanytransferobj || TransferTerv[j].alap != Tervek[EN][d].tAlap) changed = true;
            ++j;
        });
        // A design gone from both sides leaves a model that no entry would hide or remove: reload then too.
        if (changed || j < hanytransferobj) {
            StarmapTransferUnload = true;
            StarmapTransferObjLoaded = StarmapTransferCalculated = false;
        }
        StarmapTransferModify = false;
    }
    if (StarmapTransferUnload) {
        // Still the count of the previous list, which is the one the models were loaded for; that
        // is why unloading stands before the rebuild.
        const int n = std::min(hanytransferobj, TRANSFER_SLOTS);
        for (int i = 0; i < n; ++i) {
            remove_if_shown(&TransferObjs[i][0]);
            remove_if_shown(&TransferObjs[i][1]);
        }
        for (int i = 0; i < n; ++i) {
            free_unless_earlier(TransferPointer, i, TransferPointer[i]);
            free_unless_earlier(TransferPointer2, i, TransferPointer2[i]);
        }
        for (int i = 0; i < n; ++i) TransferPointer[i] = TransferPointer2[i] = nullptr;
        StarmapTransferUnload = false;
    }
    if (!StarmapTransferMode) return;
    StarmapTransferCalculated = true;
    // Rebuilt on each call while the panel is open, so the counts of both sides follow the
    // transfer without a reload.
    hanytransferobj = 0;
    transfer_designs([](int d) {
        // The list holds as many designs as there are model slots.
        if (hanytransferobj >= TRANSFER_SLOTS) return;
        const TervTipus& t = Tervek[EN][d];
        TransferTerv[hanytransferobj++] = {t.tAlap, StarmapTransferDarab[0][d], StarmapTransferDarab[1][d],
                                           t.tEredetiTulaj};
    });
}

void TransferPanelModels() {
    if (!StarmapTransferMode || !StarmapTransferCalculated) return;
    if (!StarmapTransferObjLoaded) {
        smRemoveNullBoxes();
        // The current fleet's owner supplies the tank texture, while the hull digit comes from
        // each design's first owner.
        const int empire = fleet_owner();
        for (int i = 0; i < hanytransferobj; ++i) {
            const TransferTervTipus& e = TransferTerv[i];
            // Each side gets an object of its own, so left and right can be placed and made
            // transparent separately.
            TransferPointer[i] = add_design_model(e.alap, owner_digit(e.eredetitulaj), empire, &TransferObjs[i][0]);
            TransferPointer2[i] = add_design_model(e.alap, owner_digit(e.eredetitulaj), empire, &TransferObjs[i][1]);
        }
        StarmapTransferObjLoaded = true;
        starmap_folders();
        smInitNullBoxes();
    }
    for (int i = 0; i < hanytransferobj; ++i) {
        HideObj(&TransferObjs[i][0]);
        HideObj(&TransferObjs[i][1]);
    }
    if (leaving_star3d_fleetinfo()) return;
    for (int i = std::max(StarmapTransferKezdet, 0); i < std::min(StarmapTransferKezdet + 8, hanytransferobj); ++i) {
        const int k = i - StarmapTransferKezdet;
        const TransferTervTipus& e = TransferTerv[i];
        // The right-hand grid lies 328 units from the left one: cell 0 is at -229 and at 99.
        const float x[2] = {StarmapGridX(k), float((k % 2) * 129 + 99)};
        const int darab[2] = {e.bal, e.jobb};
        for (int s = 0; s < 2; ++s) {
            meshid* h = &TransferObjs[i][s];
            UnhideObj(h);
            MoveObj(h, x[s], StarmapGridY(k), -600);
            StarmapPanelModelTurn(h, float(i % 3 + 1) * 0.03f);
            // A side that holds none of the design still shows the model, but mostly transparent,
            // so both columns stay lined up.
            SetObjTransparency(h, darab[s] == 0 ? 0.75f : 0);
        }
    }
}

// Draws nothing until the list has been calculated. Entry count and scroll position go to the
// shared frame routine, which derives the thumb from them.
void TransferPanelFrames() {
    if (!StarmapTransferMode || !StarmapTransferCalculated || leaving_star3d_fleetinfo()) return;
    static const StarmapPanelRect panels[] = {{28, 27, 273, 334}, {338, 27, 273, 334}, {30, 29, 269, 17},
                                              {30, 342, 269, 17}, {340, 29, 269, 17},  {340, 342, 269, 17}};
    StarmapPanelFrames(panels, 6, StarmapTransferHanyHely, StarmapTransferKezdet);
}
