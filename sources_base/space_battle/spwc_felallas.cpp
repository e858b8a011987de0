// Formations and the battle grid: grid and world conversions, the formation files "<name>.bin" (the editor's in
// the user data folder's "spacewar", found there before the shipped "SPACEWAR" ones), the slot search, the
// turning of a formation towards the other groups, the placement of a side, the selection of the player's units,
// the grid overlay and the re-formation into the built-in relative formations.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw3d/rotate.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"

#include <SDL_log.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

// Reads formation files, fits them to the battle and writes the editor's own. In battle
// loadfelallas fills this shared table through FelallasLoad, felallit turns it and strikes out
// blocked slots in place, then adds the side's units, and the table is freed again. In the editor
// the file's records become marker units directly, and savefelallas turns the units back into
// records. The built-in formations of felallas bypass the table and move or place existing units.
// A slot's pont.w holds its class, and -1 means it can no longer be used.
felallastipus aktfelallas;

namespace {

// The grid of every battle: the formations are laid out on it.
constexpr float racsCella = 3.0f;
// Valid cells are 0..127, 0..127 and 0..9. The loader clamps to these limits and felallasforgat
// turns about cell (64, 64).
constexpr int racsMeret[3] = {128, 128, 10};

// Size factor of a class, for clearance checks. An unknown family or class gives 0 and so adds
// nothing to the radius.
float skala(int family, int tipus) {
    if (family < 0 || family >= 20 || tipus < 0 || tipus >= 12) return 0.0f;
    return tipusnevek[family][tipus].meret;
}

// World distance between two grid points of the battle grid.
float pontTav(const RACSPONTTYPE& a, const RACSPONTTYPE& b) {
    // The result is in world units, 3 to a cell: points 4 cells apart in x and 3 in y are 15
    // apart. The w member plays no part.
    const float d[3] = {float(a.x - b.x) * racsCella, float(a.y - b.y) * racsCella, float(a.z - b.z) * racsCella};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

std::string felallasFajl(const char* name) { return std::string("SPACEWAR/") + (name ? name : "") + ".bin"; }

// The editor's formations live in the user data folder, "spacewar/<name>.bin" with the name lower-cased as the
// battle start asks for it; the loader looks there before the shipped data. The plain path, empty without a user
// data folder.
std::string sajatFelallasFajl(const char* name) {
    // GetSavePath carries this prefix, which is cut off because the C and std::filesystem calls
    // need a plain path; felallasBajtok puts it back for SDL_openfile.
    constexpr size_t direct = 8; // ":direct:"
    const std::string folder = GetSavePath() ? GetSavePath() : "";
    if (folder.size() <= direct + 1) return {};
    std::string kicsi = name ? name : "";
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char& c : kicsi) c = char(std::tolower(static_cast<unsigned char>(c)));
    return folder.substr(direct) + "spacewar/" + kicsi + ".bin";
}

// The bytes of the formation file: the user data folder's copy, else the shipped one. False when neither opens.
bool felallasBajtok(const char* name, std::string& path, std::vector<char>& out) {
    // path is handed back as well, so the caller's log lines name the file that was really read.
    path = sajatFelallasFajl(name);
    if (!path.empty()) {
        if (SDL_RWops* f = SDL_openfile((":direct:" + path).c_str(), "rb")) {
            // SDL_RWsize is negative on failure; the clamp turns that into 0 bytes. The function
            // still returns true, so a user copy that opens but cannot be read is refused later
            // for lack of a slot count and does not fall back to the shipped file.
            const int64_t meret = SDL_RWsize(f);
            // More than the largest formation holds is not read: the count is checked against what was.
            out.resize(size_t(std::clamp<int64_t>(meret, 0, 4 + 84 * 121)));
            // Shrinks the buffer to what arrived, so its size can serve as the limit in the count
            // check.
            out.resize(SDL_RWread(f, out.data(), 1, out.size()));
            SDL_RWclose(f);
            return true;
        }
    }
    DatFile f;
    path = felallasFajl(name);
    if (!f.dopen2(path.c_str())) return false;
    out.resize(size_t(std::clamp(f.dfilelength(), 0, 4 + 84 * 121)));
    out.resize(f.dread(out.data(), unsigned(out.size())));
    return true;
}

// A formation's name becomes a path: letters, digits and underscores only.
bool felallasNevJo(const char* name) {
    const size_t hossz = name ? std::strlen(name) : 0;
    bool jo = hossz > 0 && hossz <= 64;
    // Slashes and dots fail here, so a name cannot lead out of the formation folder. The length
    // must be 1..64, which also refuses null and empty names.
    for (size_t i = 0; jo && i < hossz; ++i) jo = std::isalnum(static_cast<unsigned char>(name[i])) || name[i] == '_';
    if (!jo) SDL_Log("formation: \"%s\" is not a formation name", name ? name : "");
    return jo;
}

// Copied bytewise, since the pointer into the buffer need not be aligned for an int32_t. The bytes
// are taken in the machine's own order.
int32_t olvasInt(const char* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The records of a formation file, checked: n within 0..120 and the file long enough for them.
bool felallasFajlOlvas(const char* name, std::vector<felallashely>& out) {
    // The name is checked before a path is built from it.
    if (!felallasNevJo(name)) return false;
    std::string path;
    std::vector<char> b;
    if (!felallasBajtok(name, path, b)) return false;
    if (b.size() < 4) {
        SDL_Log("formation %s: no slot count", path.c_str());
        return false;
    }
    // The count is followed by records of 84 bytes: two slots need 4 + 168 = 172 bytes. A longer
    // file is accepted and its tail ignored.
    const int32_t n = olvasInt(b.data());
    // A count from the file is trusted only as far as the file holds its slots.
    if (n < 0 || n > 120 || 4 + 84 * int64_t(n) > int64_t(b.size())) {
        SDL_Log("formation %s: %d slots do not fit its %zu bytes", path.c_str(), n, b.size());
        return false;
    }
    out.resize(size_t(n));
    for (size_t k = 0; k < out.size(); ++k) {
        felallashely& h = out[k];
        // The record is copied straight over the struct, so its layout is the file format; a
        // changed member has to stop the build here.
        static_assert(sizeof h == 84);
        std::memcpy(static_cast<void*>(&h), b.data() + 4 + 84 * k, 84);
        // A unit without way points (the editor's Ctrl + Delete leaves one) keeps none.
        h.waypointCount = std::clamp(h.waypointCount, 0, 4);
        // Points from the file are kept on the grid, so every position made of them lies in the battle box.
        const auto racson = [](RACSPONTTYPE& p) {
            p.x = std::clamp(p.x, 0, racsMeret[0] - 1);
            p.y = std::clamp(p.y, 0, racsMeret[1] - 1);
            p.z = std::clamp(p.z, 0, racsMeret[2] - 1);
        };
        // Only x, y and z are clamped. The class in w passes through as read, so code that uses it
        // as an index must check it. The way points are clamped whether waypointCount includes
        // them or not.
        racson(h.pont);
        for (RACSPONTTYPE& w : h.slotWaypoints) racson(w);
    }
    return true;
}

} // namespace

// Resetting the table along with the delete leaves no pointer to freed slots, so a second call
// does no harm.
void felallasFree() {
    delete[] aktfelallas.slots;
    aktfelallas = {};
}

// Picks a slot for a unit and uses up that slot and its surroundings; returns its index or -1. Up
// to place class 3 a slot of class k..10 will do, otherwise only class 11. The lowest fitting
// class wins and ties go to the earlier slot: for k = 2 and slots 5, 2, 1 the second is taken.
int helykeres(felallastipus* formation, int tipus, int family) {
    if (!formation || !formation->slots) return -1;
    const int k = tipus2felallashely(tipus);
    int valasztott = -1;
    for (int i = 0; i < formation->slotCount; ++i) {
        const int fajta = formation->slots[i].pont.w;
        const bool illik = k <= 3 ? (fajta >= k && fajta < 11) : fajta == 11;
        if (illik && (valasztott < 0 || fajta < formation->slots[valasztott].pont.w)) valasztott = i;
    }
    if (valasztott < 0) return -1;
    // A copy, because the loop below also strikes out the chosen slot, which lies at distance 0
    // from itself.
    const RACSPONTTYPE hely = formation->slots[valasztott].pont;
    for (int i = 0; i < formation->slotCount; ++i) {
        RACSPONTTYPE& p = formation->slots[i].pont;
        if (p.w < 0) continue;
        // Size factors 0.01 and 0.02 give a radius of 30.72, so slots up to 10 cells away (30
        // units) are struck out.
        const float r = 1024.0f * (skala(family, tipus) + skala(family, p.w));
        if (pontTav(hely, p) < r) p.w = -1;
    }
    return valasztott;
}

// Turns slots and way points so that the grid's +y axis points along direction; (0, 1) changes
// nothing. For (1, 0) the slot (64, 74) moves to (74, 64). Height is left alone, and a direction
// without x and y leaves the formation unturned.
void felallasforgat(felallastipus* formation, const PONTTYPE* direction) {
    if (!formation || !formation->slots || !direction) return;
    const float h = std::sqrt(direction->x * direction->x + direction->y * direction->y);
    if (h == 0.0f) return;
    const float u = direction->x / h, v = direction->y / h;
    const int c0 = racsMeret[0] / 2, c1 = racsMeret[1] / 2;
    const auto forgat = [&](RACSPONTTYPE& p) {
        // Both old offsets are taken before p.x is overwritten, because the new y needs the old x.
        const float x = float(p.x - c0), y = float(p.y - c1);
        p.x = int32_t(v * x + u * y + float(c0));
        p.y = int32_t(v * y - u * x + float(c1));
    };
    for (int i = 0; i < formation->slotCount; ++i) {
        felallashely& s = formation->slots[i];
        forgat(s.pont);
        for (int k = 0; k < std::clamp(s.waypointCount, 0, 4); ++k) forgat(s.slotWaypoints[k]);
    }
}

// The axes change places: grid x becomes world y, grid y world z and grid z world x. The middle
// cell is the origin, so with 128 cells of size 3, grid x 74 gives world y 30.
void SpwC::racspos2pos(const RACSPONTTYPE* grid, PONTTYPE* point) const {
    point->y = float(grid->x - gridCells[0] / 2) * cellSize[0];
    point->z = float(grid->y - gridCells[1] / 2) * cellSize[1];
    point->x = float(grid->z - gridCells[2] / 2) * cellSize[2];
}

void SpwC::pos2racspos(const PONTTYPE* point, RACSPONTTYPE* grid) const {
    const auto cella = [this](float v, int k) {
        // Adding half a cell picks the nearest cell centre: with size 3 and 128 cells, 4 falls in
        // cell 65 and 5 in cell 66. A cell size of 0 gives 0 rather than a division by zero.
        return cellSize[k] != 0.0f ? int32_t((v + cellSize[k] / 2) / cellSize[k] + float(gridCells[k] / 2)) : 0;
    };
    grid->x = cella(point->y, 0);
    grid->y = cella(point->z, 1);
    // w is not written, so a caller that needs it has to set it itself.
    grid->z = cella(point->x, 2);
}

// Measured in cells, unlike pontTav, which returns world units.
float SpwC::racstav(const RACSPONTTYPE* a, const RACSPONTTYPE* b) {
    const float d[3] = {float(a->x - b->x), float(a->y - b->y), float(a->z - b->z)};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

namespace {

// Minus the position, normalised; (0, 0, -1) at the origin.
void befeleNez(urhajotipus& h) {
    const float l = std::sqrt(h.pos.x * h.pos.x + h.pos.y * h.pos.y + h.pos.z * h.pos.z);
    if (l == 0.0f) {
        h.iranyVektor[0] = h.iranyVektor[1] = 0.0f;
        h.iranyVektor[2] = -1.0f;
        return;
    }
    h.iranyVektor[0] = -h.pos.x / l;
    h.iranyVektor[1] = -h.pos.y / l;
    h.iranyVektor[2] = -h.pos.z / l;
}

} // namespace

// Puts a unit on a cell at once. Position, target and first way point are set together, so no
// earlier order pulls it away, and it is turned to face the origin.
void SpwC::setshippos(float yaw, const RACSPONTTYPE* grid, int ship) {
    if (ship < 0 || ship >= 120 || !urhajok) return;
    urhajotipus& h = urhajok[ship];
    h.racsPos = h.utpontok[0] = h.celVegRacs = *grid;
    PONTTYPE p = {};
    racspos2pos(grid, &p);
    h.pos = h.cel = h.celVeg = p;
    h.forgas[1] = yaw;
    befeleNez(h);
}

void SpwC::moveshiptoracspont(const RACSPONTTYPE* grid, int ship) {
    if (ship < 0 || ship >= 120 || !urhajok) return;
    urhajotipus& h = urhajok[ship];
    // A unit with benultIdo running ignores the order and keeps its old target.
    if (h.benultIdo != 0) return;
    h.utpontok[0] = *grid;
    racspos2pos(grid, &h.cel);
    // The end position takes the unit's present place, not the new target, which is in cel alone.
    h.celVeg = h.pos;
    h.celVegRacs = h.racsPos;
    h.varakozas = -1.0f;
    h.moveFlag = 0;
}

// Leaves its result in groupCentre and groupYaw, which the next call overwrites, so callers read
// them at once. An empty list leaves the former values standing. The indices are not checked here.
void SpwC::gethajokcenter(const int32_t* ships, int n) {
    if (n <= 0 || !urhajok) return;
    int64_t s[3] = {};
    double yaw = 0;
    for (int i = 0; i < n; ++i) {
        const urhajotipus& h = urhajok[ships[i]];
        s[0] += h.racsPos.x;
        s[1] += h.racsPos.y;
        s[2] += h.racsPos.z;
        yaw += h.forgas[1];
    }
    // Integer division drops the fraction: cells 10 and 11 average to 10.
    groupCentre.x = int32_t(s[0] / n);
    groupCentre.y = int32_t(s[1] / n);
    groupCentre.z = int32_t(s[2] / n);
    groupYaw = float(yaw / n);
}

// Places a side's arriving units. The order matters: the old placement is withdrawn first so that
// it neither sways the facing nor blocks slots, then the formation is turned, and only then are
// slots near other units struck out, since turning moves them.
void SpwC::felallit(int side) {
    if (side < 0 || side > 18 || !urhajok) return;
    oldaltipus& oldal = oldalak[side];
    // A unit placed before is taken off the field and out of the count it was brought in with: placing it again
    // counts it anew, and a formation chosen before the battle brings no ship in twice.
    for (int i = 0; i < oldal.belepoHajoDarab; ++i) {
        const hajolistatipus& e = oldal.belepoHajok[i];
        // An entry outside 0..119 has not been placed, so there is nothing to take back.
        if (e.listSlot < 0 || e.listSlot >= 120) continue;
        urhajok[e.listSlot].hasznalt = false;
        if (e.listOwner >= 1 && e.listOwner <= 18) {
            oldaltipus& o = oldalak[e.listOwner];
            // A negative listShip marks a base, which has its own count. The design number is
            // checked before its strength is subtracted.
            --(e.listShip < 0 ? o.basesIn : o.shipsIn);
            if (Tervek[e.listOwner] && e.listDesign >= 1 && e.listDesign <= OsszHanyTerv[e.listOwner])
                o.strengthIn -= Tervek[e.listOwner][e.listDesign].tEro;
        }
    }

    // The groups already on the field, each as the unit vector from the grid centre to its centre.
    std::vector<PONTTYPE> csoportok;
    for (int e = 1; e <= 18; ++e) {
        int32_t lista[120];
        int n = 0;
        for (int i = 0; i < shipSlots(); ++i)
            if (urhajok[i].hasznalt && urhajok[i].tulaj == e) lista[n++] = i;
        if (n == 0) continue;
        gethajokcenter(lista, n);
        PONTTYPE g = {float(groupCentre.x - gridCells[0] / 2), float(groupCentre.y - gridCells[1] / 2), 0, 0};
        const float l = std::sqrt(g.x * g.x + g.y * g.y);
        // A group right at the centre keeps a zero vector but still counts in the mean.
        if (l > 0) g = {g.x / l, g.y / l, 0, 0};
        csoportok.push_back(g);
    }
    // With nobody else on the field this becomes (0, 1) after the sign change below, which leaves
    // the formation as drawn.
    PONTTYPE d = {0, -1, 0, 0};
    if (csoportok.size() == 1) {
        d = {-csoportok[0].x, -csoportok[0].y, -csoportok[0].z, 0};
    } else if (!csoportok.empty()) {
        // Two groups face their mean; with more the facing was left undefined: the negated mean of all of them.
        PONTTYPE m = {};
        for (const PONTTYPE& g : csoportok) m = {m.x + g.x, m.y + g.y, m.z + g.z, 0};
        const float n = float(csoportok.size());
        m = {m.x / n, m.y / n, m.z / n, 0};
        // Groups that cancel out, such as two on opposite sides, give no mean direction. The
        // formation then faces at right angles to the first: for (1, 0) the final direction is (0,
        // 1).
        if (std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z) == 0.0f)
            d = {csoportok[0].y, -csoportok[0].x, csoportok[0].z, 0};
        else
            d = {-m.x, -m.y, -m.z, 0};
    }
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (l > 0) d = {d.x / l, d.y / l, d.z / l, 0};
    // Up to here d points away from the groups, while felallasforgat wants the way the front
    // should face.
    d.x = -d.x;
    d.y = -d.y;
    felallasforgat(&aktfelallas, &d);

    for (int i = 0; i < shipSlots(); ++i) {
        const urhajotipus& h = urhajok[i];
        if (!h.hasznalt) continue;
        for (int k = 0; aktfelallas.slots && k < aktfelallas.slotCount; ++k) {
            RACSPONTTYPE& p = aktfelallas.slots[k].pont;
            if (p.w < 0) continue;
            PONTTYPE hely;
            racspos2pos(&p, &hely);
            // Same clearance rule as in helykeres, but measured from the unit's real position,
            // which may lie between cells.
            const float dx = h.pos.x - hely.x, dy = h.pos.y - hely.y, dz = h.pos.z - hely.z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < 1024.0f * (skala(h.faj, h.tipus) + skala(h.faj, p.w)))
                p.w = -1;
        }
    }

    for (int i = 0; i < oldal.belepoHajoDarab; ++i) {
        hajolistatipus& e = oldal.belepoHajok[i];
        // The index is kept so that a later call can withdraw the unit; a negative one is skipped
        // there.
        e.listSlot = AddUjUrhajo(e.listFamily, e.listDesign, e.listOwner, e.listShip, e.listColour, -1,
                                 e.listExperience);
    }
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt || h.tulaj != side) continue;
        befeleNez(h);
        if (h.utpontDarab > 1) nextwaypoint(i);
    }
    if (latszik) flottafelallit();
}

// Selects the player's units that are not flagged visszavonul, and the planet's guns too if the
// planet is the player's. The old selection is cleared first because the counters are only
// incremented here.
void SpwC::flottafelallit() {
    kijelolesleszed(false);
    for (int i = 0; i < shipSlots(); ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt || h.visszavonul || h.tulaj != jatekos) continue;
        h.kijelolt = true;
        ++kijeloltDarab;
        ++kijeloltHajoDarab;
        ++sajatKijelolt;
        kijeloltHajo = i;
        kijeloltFajta = 1;
    }
    if (bolygoTulaj != jatekos) return;
    for (int i = 0; bolygoFegyverek && i < bolygoFegyverDarab; ++i) {
        bolygoFegyverek[i].kijelolt = true;
        ++kijeloltDarab;
        ++kijeloltAgyuDarab;
        ++sajatKijelolt;
        // The last item selected remains the current one. kijeloltFajta tells which array
        // kijeloltHajo indexes: 1 for units, 2 for guns.
        kijeloltHajo = i;
        kijeloltFajta = 2;
    }
}

// The new array is complete before the old table is freed, so a failed load leaves aktfelallas as
// it was.
bool SpwC::FelallasLoad(const char* name) {
    std::vector<felallashely> hely;
    if (!felallasFajlOlvas(name, hely)) return false;
    // An empty formation still gets one record of storage, while its slotCount stays 0.
    felallashely* slots = new (std::nothrow) felallashely[hely.size() ? hely.size() : 1];
    if (!slots) return false;
    std::copy(hely.begin(), hely.end(), slots);
    felallasFree();
    aktfelallas.slots = slots;
    aktfelallas.slotCount = int32_t(hely.size());
    return true;
}

bool SpwC::loadfelallas(const char* name) {
    if (!spacewareditormode) {
        // A player with no arriving units needs no formation, so this counts as success without
        // opening a file.
        if (jatekos < 0 || jatekos > 18 || oldalak[jatekos].belepoHajoDarab == 0) return true;
        felallasFree();
        if (!FelallasLoad(name)) return false;
        felallit(jatekos);
        // The slots have been turned and struck out by now and cannot serve a second placement;
        // the next load reads the file afresh.
        felallasFree();
        return true;
    }
    std::vector<felallashely> hely;
    // The file is read before the field is cleared, so a bad one leaves the editor's units in
    // place.
    if (!felallasFajlOlvas(name, hely) || !urhajok) return false;
    kijelolesleszed(false);
    for (int i = 0; i < 120; ++i) urhajok[i].hasznalt = false;
    urhajoDarab = 0;
    int elso = -1;
    for (const felallashely& h : hely) {
        // A marker's class comes from the file: kept within the twelve classes.
        const int idx = AddUjUrhajo(18, 0x8000 + std::clamp(h.pont.w, 0, 11), 0, 0, 0, -1, -1);
        if (idx < 0) continue;
        // This has to come before the way points are copied, because setshippos overwrites the
        // first of them.
        setshippos(0, &h.pont, idx);
        urhajok[idx].utpontDarab = h.waypointCount;
        std::copy(h.slotWaypoints, h.slotWaypoints + 4, urhajok[idx].utpontok);
        if (elso < 0) elso = idx;
    }
    if (elso >= 0) {
        urhajok[elso].kijelolt = true;
        kijeloltDarab = kijeloltHajoDarab = 1;
        kijeloltHajo = elso;
        kijeloltFajta = 1;
    }
    return true;
}

bool SpwC::savefelallas(const char* name) {
    if (!felallasNevJo(name) || !urhajok) return false;
    const std::string path = sajatFelallasFajl(name);
    if (path.empty()) {
        SDL_Log("formation %s: no user data folder to save it in", name);
        return false;
    }
    // With an error code the call does not throw; a folder that could not be made shows up as a
    // failed fopen.
    std::error_code hiba;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), hiba);
    // Written beside the file and moved over it once whole, so a failed save leaves the old formation as it was.
    const std::string ideiglenes = path + ".tmp";
    FILE* f = std::fopen(ideiglenes.c_str(), "wb");
    if (!f) {
        SDL_Log("formation %s: cannot be created", path.c_str());
        return false;
    }
    int32_t n = 0;
    // The count stands ahead of the records, so it is taken in a pass of its own. Both passes must
    // use the same test, or the count would not match what follows.
    for (int i = 0; i < shipSlots(); ++i) n += urhajok[i].hasznalt ? 1 : 0;
    bool jo = std::fwrite(&n, 4, 1, f) == 1;
    for (int i = 0; i < shipSlots() && jo; ++i) {
        urhajotipus& h = urhajok[i];
        if (!h.hasznalt) continue;
        // Saves where the unit stands now, and updates its own racsPos on the way. The class goes
        // into w, from which loadfelallas builds the marker again.
        pos2racspos(&h.pos, &h.racsPos);
        h.racsPos.w = h.tipus;
        // 16 + 4 + 64 = 84 bytes, the record size the loader expects.
        static_assert(sizeof h.racsPos == 16 && sizeof h.utpontDarab == 4 && sizeof h.utpontok == 64);
        jo = std::fwrite(&h.racsPos, 16, 1, f) == 1 && std::fwrite(&h.utpontDarab, 4, 1, f) == 1 &&
             std::fwrite(h.utpontok, 64, 1, f) == 1;
    }
    // fclose comes first in the condition so that it runs after a failed write too. It flushes the
    // buffer, so a full disk may only be noticed here, before the rename.
    jo = std::fclose(f) == 0 && jo;
    if (jo) jo = std::rename(ideiglenes.c_str(), path.c_str()) == 0;
    if (!jo) {
        SDL_Log("formation %s: could not be written whole", path.c_str());
        std::remove(ideiglenes.c_str());
    }
    return jo;
}

// The editor opens with one marker of class 0 on the field. aktiv is set last, so a failed
// InitSpaceWar does not activate it.
void SpwC::initeditor() {
    if (!InitSpaceWar()) return;
    szerkesztoPont = forgaspont;
    szerkesztoPont.x = 0;
    AddUjUrhajo(18, 0x8000 + 0, 0, 0, 0, -1, -1);
    aktiv = true;
}

// Builds the grid overlay, three segments to a grid line, in the plane at X. Filling starts at
// entry 1, so entry 0 is left untouched.
void SpwC::initracs() {
    if (!gridLines || gridLineCount < 1) return;
    const float s = sceneScale;
    const PONTTYPE o = kozeppont;
    const float X = gridPlane * s + o.x;
    int slot = 1;
    for (int tengely = 0; tengely < 2; ++tengely) {
        const int D = gridCells[tengely], fel = D / 2;
        // Lines of axis 0 run along world z at a y; lines of axis 1 along world y at a z.
        const float lo = tengely == 0 ? bounds[2] * s + o.z : bounds[0] * s + o.y;
        const float hi = tengely == 0 ? bounds[3] * s + o.z : bounds[1] * s + o.y;
        const float eltolas = tengely == 0 ? o.y : o.z;
        for (int m = 0; m < D && slot + 2 < gridLineCount + 120; ++m) {
            uint32_t alfa = 64;
            if (!spacewareditormode) {
                const float h = D / 4 ? float(fel - std::abs(m - fel)) / float(D / 4) : 0.0f;
                alfa = h > 1 ? 192 : uint32_t(255.0f - 63.0f * h);
            }
            const uint32_t szin = (alfa << 24) | 0x402000u;
            // In battle the outer segments run out to colour 0; the editor keeps the line's colour
            // up to the edge.
            const uint32_t kulso = spacewareditormode ? szin : 0;
            // Half a cell is added so that lines run between cell centres: with cells of 3, the
            // line for the middle cell lies at 1.5, not 0.
            const float c = (float(m - fel) * cellSize[tengely] + cellSize[tengely] / 2) * s + eltolas;
            const auto szakasz = [&](float a, uint32_t ca, float b, uint32_t cb) {
                spwvonal& v = gridLines[slot++];
                if (tengely == 0)
                    v = {X, c, a, ca, X, c, b, cb};
                else
                    v = {X, a, c, ca, X, b, c, cb};
            };
            szakasz(lo / 2, szin, lo, kulso);
            szakasz(lo / 2, szin, hi / 2, szin);
            szakasz(hi / 2, szin, hi, kulso);
        }
    }
}

// Arranges a group in a built-in formation about its own centre. A fleet other than -1 chooses the
// members; failing that, side -1 means the selected units and another side its owner's units. For
// a fleet, only a unit's first ship is looked at.
void SpwC::felallas(int side, int fleet, int formation, bool place) {
    if (formation < 0 || formation >= 5 || !urhajok) return;
    std::vector<int32_t> halmaz;
    for (int i = 0; i < shipSlots(); ++i) {
        const urhajotipus& h = urhajok[i];
        if (!h.hasznalt) continue;
        const bool tag = fleet != -1 ? (h.hajok && h.darab > 0 && Hajok && h.hajok[0] >= 1 &&
                                         h.hajok[0] <= OsszHanyHajo && Hajok[h.hajok[0]].hFlotta == fleet)
                         : side == -1 ? h.kijelolt
                                      : h.tulaj == side;
        if (tag) halmaz.push_back(i);
    }
    if (halmaz.empty()) return;
    gethajokcenter(halmaz.data(), int(halmaz.size()));
    // Rounds the mean yaw to the nearest quarter turn: 2.0 becomes 1.5708.
    groupYaw = std::floor(groupYaw / (PI_F / 2) + 0.5f) * (PI_F / 2);
    const RACSPONTTYPE kozep = {groupCentre.x, groupCentre.y, 0, 0};
    PONTTYPE v;
    racspos2pos(&kozep, &v);
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (l > 0) v = {v.x / l, v.y / l, v.z / l, 0};
    // Reduces the direction from the grid centre to -1, 0 or 1 on each axis, so whole-cell offsets
    // can be turned without fractions; on a diagonal both are nonzero.
    const auto elojel = [](float c) { return c < -0.5f ? -1 : c > 0.5f ? 1 : 0; };
    const int sy = elojel(v.y), sz = elojel(v.z);
    // The clamp guards asin against a value rounded just past 1. After the cases below, v.z = 1
    // gives yaw 0, v.y = 1 gives -PI_F / 2, and v.z = -1 gives PI_F.
    float a = std::asin(std::clamp(v.y, -1.0f, 1.0f));
    if (v.z > 0)
        a = PI_F - a;
    else if (!(v.y > 0))
        a = 2 * PI_F + a;
    a -= PI_F;
    for (const felallaspont& p : felallasok[formation]) {
        // With sz = 1 and sy = 0 the offset is used as it stands; with sy = 1 and sz = 0 it
        // becomes (p.y, -p.x), a quarter turn.
        const RACSPONTTYPE cel = {groupCentre.x + sz * p.x + sy * p.y, groupCentre.y + sz * p.y - sy * p.x,
                                  groupCentre.z + p.z, 0};
        int legjobb = -1;
        float legkisebb = 100000.0f;
        for (size_t k = 0; k < halmaz.size(); ++k) {
            const urhajotipus& h = urhajok[halmaz[k]];
            // maszk has one bit for each class, so class 3 needs bit value 8. The range test keeps
            // the shift within 32 bits.
            if (h.tipus < 0 || h.tipus > 31 || !(p.maszk & (1 << h.tipus))) continue;
            const float t = racstav(&h.racsPos, &cel);
            if (t < legkisebb) {
                legkisebb = t;
                legjobb = int(k);
            }
        }
        // A point that no remaining unit fits stays empty.
        if (legjobb < 0) continue;
        const int hajo = halmaz[size_t(legjobb)];
        if (place)
            setshippos(a, &cel, hajo);
        else
            moveshiptoracspont(&cel, hajo);
        // Removing the unit keeps a later point from claiming it. Points are served in table
        // order, so earlier ones get first choice, and units left over stay where they are.
        halmaz.erase(halmaz.begin() + legjobb);
    }
}

// Splits a triangle at the first point found inside it and repeats for the three parts. A triangle
// with no point inside adds one entry: its centroid in x and y and the terulet2 value in z. One
// inner point thus gives three entries. outCount is not reset here, so the caller sets it before
// the first call.
void teruletkeres(float ax, float ay, float bx, float by, float cx, float cy, const PONTTYPE* points, int n,
                  PONTTYPE* out, int* outCount) {
    for (int i = 0; i < n; ++i) {
        const float px = points[i].x, py = points[i].y;
        // Corners are skipped by exact comparison. The splitting point is a corner of the three
        // parts, and if benne accepted it again the recursion would not end.
        if ((px == ax && py == ay) || (px == bx && py == by) || (px == cx && py == cy)) continue;
        if (benne(ax, ay, bx, by, cx, cy, px, py)) {
            teruletkeres(ax, ay, bx, by, px, py, points, n, out, outCount);
            teruletkeres(ax, ay, cx, cy, px, py, points, n, out, outCount);
            teruletkeres(bx, by, cx, cy, px, py, points, n, out, outCount);
            return;
        }
    }
    // out must have room for 128 entries; triangles beyond that are dropped without notice.
    if (*outCount >= 128) return;
    out[*outCount] = {(ax + bx + cx) / 3, (ay + by + cy) / 3, terulet2(ax, ay, bx, by, cx, cy), 0};
    ++*outCount;
}
