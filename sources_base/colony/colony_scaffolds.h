// Construction scaffolds of the colony view: pieces that stand on the footprint of a building under construction
// and grow with its progress, tip over and fade out when it is finished; and the finishing of a building (its
// turrets join the battlefield, its model takes the finished look). The colony view puts the pieces up while it
// draws, refreshes them every fifth 10 ms sub-tick and drops them all when it closes. Legacy thread only.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>
#include <vector>

// Per building type - 1: the height offset of its scaffold, of a ruin's effect point and of the marks drawn on the
// building; it starts as the building table's scaffold offset (the colony's developer keys move it, so the reset
// restores it).
extern float allvanypoziciok[60];
// The scale of each scaffold model 0 to 9 (placed at 0.038 times it).
extern const float allvanymeretszorzo[10];

// One scaffold piece on a cell of a building's footprint.
class EpuletAllvany {
public:
    EpuletAllvany() = default;
    EpuletAllvany(const EpuletAllvany&) = delete;
    EpuletAllvany& operator=(const EpuletAllvany&) = delete;
    // Takes the piece's model out of the scene.
    ~EpuletAllvany();

    // Gives the piece model `size` of the ten models on cell (x, y) of the building in `slot`; nothing when it
    // has that model already.
    void ModifyAllvany(XVBStruct* const* models, int slot, int size, int x, int y);

    meshid piecemodel;
    float piecez = 0, piecex = 0, piecey = 0; // height, x, y
    int32_t building = -1;
    int32_t piecesize = -1;
    int32_t cellx = 0, celly = 0;
    uint8_t falling = 0;
    uint8_t fallstarted = 0;
    int32_t falldelay = 0;    // refreshes to wait before tipping
    float fallaxis[3] = {};   // vertical, x, y
    float fallangle = 0;      // 0 down to -pi/2
    float fallspeed = 0;      // grows by 0.005 every refresh
};

// The scaffold set of the colony view.
class EpuletAllvanyok {
public:
    EpuletAllvanyok() = default;
    EpuletAllvanyok(const EpuletAllvanyok&) = delete;
    EpuletAllvanyok& operator=(const EpuletAllvanyok&) = delete;
    // Frees the table (the scene the pieces stood in is gone by then).
    ~EpuletAllvanyok();

    // Loads "allvany1.xvb" to "allvany10.xvb" and empties the table (on entering the colony view).
    void Init();
    // Deletes every piece, each taking its model out of the scene (on leaving it).
    void DeInit();
    // Puts up the pieces of the building in `slot` of the shown planet for construction level 0 to 10.
    void AddAllvanyok(int slot, int level);
    // The piece standing on cell (x, y) for the building, else a new piece in the first free place or at the end.
    int GetFirstFreePlace(int x, int y, int slot);
    // Every piece of the building falls.
    void DoljLe(int slot);
    bool CheckLedolo() const;
    // Visibility and the fall of the falling pieces (every fifth sub-tick).
    void Refresh();
    // Pieces in the table.
    int Count() const;

    XVBStruct* models[10] = {};
    std::vector<EpuletAllvany*> pieces; // a null entry is a free place
    uint8_t ledolo = 0;                 // some piece is falling

private:
    void free_table();
};

extern EpuletAllvanyok allvany;

// The scene object of the building in `slot` while `planet` is the planet the colony view shows and has built its
// objects; null otherwise.
meshid* ShownBuildingModel(int planet, int slot);

// The building in `slot` of `planet` is finished: its turrets join the battlefield and, while that planet's colony
// view is shown, its scaffold falls and its model takes the finished look.
void EpuletFelepult(int slot, int planet);
