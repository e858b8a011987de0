// The ground battle: one battlefield per planet with its units, projectiles, transporters, way points, air-strike
// fighters and statistics, their defaults and save flags; the operations on unit groups that the rearrangement after
// reinforcement and the refit of designs use; the terrain geometry of ground units (grid, world and height-map
// coordinates, ground heights, the tilt of a unit on the slope, angles and the ballistic solution); the roster
// (adding tanks, turrets and their equipment, removing them, the unit queries); the battle's lifecycle (landing,
// start, the per-tick driver, the end); the battle step with its verdict and mines; and each unit's own step.
// Legacy thread only.
#pragma once

#include "sources_base/world/inter_records.h"
#include "sources_base/world/scene_handle.h"
#include "sources_base/world/vec3.h"

#include "sources_base/colony/colony_elements.h"

#include <cstdint>
#include <memory>
#include <vector>

struct EpuletTipus;
struct Hang;
struct XVBStruct;
struct textureDescriptor_;

// Chassis kinds: 0 wheeled, 1 medium, 2 hovering, 3 heavy, 4 mine layer (a design's hull type minus 19).
extern const int32_t TankAlapHP[5];
extern const float TankAlapSpeed[5];
extern const float TankAlapFordulas[5];
// The colony view's texture of each chassis kind.
extern const char* const TankAlapTextura[5];

// The weapon kinds 0 to 13: their bits in WF_Tank::weaponkinds, and the three weapon tables (minimum and maximum
// damage, reload in ticks, range in grid cells; -1 none): mobile units and mines in a played-out battle, turrets of
// defence buildings, and the unseen resolution.
extern const uint32_t WF_WeaponBit[14];
struct WF_WeaponRow {
    int32_t mindamage, maxdamage, reload, range;
};
extern const WF_WeaponRow WF_NonSimulateWeapons[14];
extern const WF_WeaponRow WF_FortressWeapons[14];
extern const WF_WeaponRow WF_Weapons[14];

// A side may field this many mobile units.
constexpr int WF_MAX_GROUPS = 20;
// A unit-slot field that names no unit.
constexpr int WF_NONE = 10000;

// Bits of WF_Tank::tankflags.
enum : uint32_t {
    TF_CONSTRUCTED = 0x1,
    TF_UNPLACED = 0x2,
    TF_MADNESS = 0x4,
    TF_SELECTED = 0x8,
    TF_INSCENE = 0x10,
    TF_HIDDEN = 0x20,
    TF_MOVED = 0x40,
    TF_DRIVING = 0x80,
    TF_TARGET = 0x100,
    TF_HEADING = 0x200,
    TF_GRIDMOVE = 0x400,
    TF_ATTACKMOVE = 0x800,
    TF_TURNING = 0x1000,
    TF_TURRETTURNING = 0x2000,
    TF_TURRETTURNED = 0x4000,
    TF_HOLOGRAM = 0x8000,
    TF_PARALYSED = 0x10000,
    TF_MINE = 0x20000,
    TF_POD150 = 0x40000,
    TF_POD151 = 0x80000,
    TF_POD152 = 0x100000,
    TF_HOVER = 0x200000,
    TF_POD159 = 0x400000,
    TF_RADAR = 0x800000,
    TF_MANIPULATED = 0x1000000,
    TF_TURRET = 0x4000000,
    TF_WAITING = 0x8000000,
    TF_RETREATED = 0x20000000,
    TF_OFFFIELD = 0x40000000,
    TF_RETREATING = 0x80000000,
};
// Bits of WF_Tank::tankflags2.
enum : uint32_t {
    TF2_JUSTPLACED = 0x2,
    TF2_OUT = 0x4,
};

class WF;

// Bits of WF_Hordozo::state.
enum : uint32_t {
    HORDOZO_AWAY = 0x1,       // up in the sky, hidden; nothing moves
    HORDOZO_DESCENDING = 0x2,
    HORDOZO_ASCENDING = 0x4,
    HORDOZO_CARRYING = 0x8,   // the unit rides with it
    HORDOZO_DELIVER = 0x10,   // at touchdown: release the unit and go up
    HORDOZO_COLLECT = 0x20,   // at touchdown: take the unit in and go up
    HORDOZO_EVACUATE = 0x40,  // at touchdown: take a retreating unit away and go up
};

// The transporter that lands and lifts a unit; saved whole.
struct WF_Hordozo {
    // Offset from its unit (vertical first; negative is above). The start height, -1650 .. -1151, comes from the
    // rules generator: it decides when a delivered unit touches down, so every peer draws it alike.
    float height, x, y;
    meshid model;
    uint32_t state;
    WF_Hordozo();
    // Brings the transporter down to its unit; takes it up again.
    void ArriveTransporter();
    void DepartTransporter();
    // One 50 ms step of the flight of the unit in the slot (the position arguments are not read: the unit's own
    // are); 1 when the unit was destroyed on evacuation.
    int Refresh2(WF* field, float ux, float uy, float uz, int slot);
    // Places the transporter's object over the unit's point, hidden while away.
    void Update(float ux, float uy, float uz);
};
static_assert(sizeof(WF_Hordozo) == 24);

// Projectiles; positions and velocities are (height, x, y).
struct WF_Rocket {
    meshid model;
    float vel[3], pos[3];
    int32_t life = 80;
    int32_t target = 0;
    float speed = 2.0f;
    int32_t damage = 0, shooter = 0;
    uint8_t flag = 0;
    WF_Rocket();
};
static_assert(sizeof(WF_Rocket) == 56);

// For kinds 1 and 2 `target` is the vertical level at which the beam bursts; `damage` of a manipulator ray packs
// 100 x strength + 2 x side + 1.
struct WF_Laser {
    meshid model;
    float vel[3], pos[3], targetpos[3];
    int32_t life = 300;
    int32_t damage = 0, target = 0;
    int32_t kind = 0; // 0 laser, 1 capital-ship beam, 2 fighter beam, 3 manipulator ray, 4 to 6 gun shots, 7 shrapnel
    float fade = 0;   // shrapnel's transparency; 0 for every other kind
    int32_t shooter = 0;
    WF_Laser();
};
static_assert(sizeof(WF_Laser) == 68);

struct WF_Paralyzer {
    meshid model;
    float vel[3], pos[3], targetpos[3];
    int32_t life = 300;
    int32_t target = 0, power = 0;
    WF_Paralyzer();
};
static_assert(sizeof(WF_Paralyzer) == 56);

// One fighter of an air strike; saved whole.
struct WF_Fighter {
    meshid model;
    float height = 0, x = 0, y = 0;
    float climb = 0;
    float vx = 0, vy = 0;
    float dir[3] = {};  // vertical, x, y
    int32_t timer = 0;  // the strike is over once a fighter's timer passes 199
    float groundheight = 0;
    int32_t spare[2] = {};
    int32_t firecounter = 0;
};
static_assert(sizeof(WF_Fighter) == 64);

// The way points still to drive to.
struct WT_WayPoint {
    int32_t count = 0, cursor = 0;
    std::vector<int32_t> cells; // x, y pairs
    void Add(int x, int y);
    // The cell under the cursor, advancing it; false when none is left.
    bool Take(int* x, int* y);
    void Empty();
};

// Events of the battle for the statistics panel: a list, newest first, of counters keyed by event kind (0
// destroyed, 1 building hit, 2 building turret destroyed), player, and design (a turret's weapon invention; 0 or
// more) or minus a building type.
struct WF_StatElement {
    WF_StatElement* next = nullptr;
    int32_t kind = 0, player = 0, what = 0;
    int32_t count = 0;
};

struct WF_Statistics {
    WF_StatElement* first = nullptr;
    WF_Statistics() = default;
    WF_Statistics(const WF_Statistics&) = delete;
    WF_Statistics& operator=(const WF_Statistics&) = delete;
    ~WF_Statistics() { ResetAll(); }
    void AddValue(int kind, int player, int what);
    void ResetAll();
    // The statistics panel: losses by player with their bars, then the list of destroyed buildings and units.
    void DrawStatistics();
};

class WF;

// One unit: one or more tanks of one design, side and chassis that move and fight together.
class WF_Tank {
public:
    WF_Tank();
    WF_Tank(const WF_Tank&) = delete;
    WF_Tank& operator=(const WF_Tank&) = delete;

    lightid light;
    float destx = 0, desty = 0;
    int32_t spare = 0;
    float aimangle = 0;
    float bodymatrix[3][3], groundmatrix[3][3], turretmatrix[3][3];
    float groundpoint[3] = {}; // height, x, y
    float dirx = 0, diry = 0;
    float reload[14];
    float turnspeed = 0, turretturnspeed = 0;
    int32_t selectflash = 0;
    float selringsize = 40;
    int32_t selringfade = 128, selringstep = 0;
    float markersize = 50;
    int32_t markerfade = 128, markerstep = 0;
    uint8_t turnfirst = 0;
    float maxspeedfactor = 3, speedfactor = 0, accel = 0.25f, decel = 0.5f;
    int32_t steptimer = 0;
    int32_t weaponmulti = 0;
    int32_t minesleft = 0;
    uint8_t overlaymark = 0;
    uint8_t alivevalid = 0;
    int32_t alivecount = 0;
    float wantheading = 0;
    uint8_t turretshown = 0;
    int32_t melyikalap = 0;
    int32_t pinned = -1;
    uint8_t selgroups[10] = {};
    uint8_t sparebyte = 0;
    float firerange = 1;
    float targetrange = 0;
    float speed = 0;
    std::vector<int32_t> hp; // per tank; below 1 is dead
    int32_t fullhp = 0;
    int32_t terv = 0;
    meshid chassismodel, turretmodel, paralysedmarker, manipulatedmarker;
    uint32_t tankflags = TF_CONSTRUCTED;
    uint32_t tankflags2 = 0;
    int32_t mennyi = 0;
    int32_t side = 0, origside = 0;
    std::vector<int32_t> origin; // per tank: a fleet, minus the planet for the planet's own, -1 none
    int32_t gridx = 0, gridy = 0;
    int32_t nextgridx = 0, nextgridy = 0;
    int32_t destgridx = 0, destgridy = 0;
    int32_t searchcount = 0;
    int32_t goalradius = -1;
    float heading = 0, turretangle = 0, elevation = 0;
    int32_t regen = 0;
    uint32_t weaponkinds = 0;
    float worldx = 0, worldy = 0, worldz = 0;
    int32_t holoowner = 0;
    int32_t holounit = -1;
    int32_t paralysedtime = 0, manipulatedtime = 0;
    float reloadtime[14];
    float further = 0;
    WT_WayPoint waypoints;
    int32_t building = 0;
    int32_t target = WF_NONE;
    int32_t mode = 2;
    int32_t slot = 0;
    int32_t aigroup = 0, aigoal = 0;
    uint8_t layingmines = 0;
    int32_t lastminex = 0, lastminey = 0;
    int32_t hurttimer = 0;
    int32_t lastattacker = WF_NONE;
    WF_Hordozo transporter;
    int32_t followed = WF_NONE;
    int32_t planet = 0;
    uint8_t matrixreset = 1;
    uint8_t moved = 0;
    int32_t minelayers = 0;
    uint8_t visible = 1;

    // True while the unit drives to a cell or has a target.
    bool GetMoving() const { return tankflags & (TF_GRIDMOVE | TF_TARGET); }
    // What a loaded unit may not keep: the planet it stands on, a weapon count outside 0 to 2 (becomes 1), a turning
    // speed other than its chassis's; and the ground placement it is drawn from, which the stream does not carry.
    void AfterLoad(int planetnum);

    // Tank entries (13.202).
    int FirstFree();
    void Copy(int index, const WF_Tank& other, int otherindex);
    void CopyC(int index, const WF_Tank& other, int otherindex);
    void DecreaseNum();
    void DecreaseNumC();

    // The battle's best target for the unit; WF_NONE when there is none.
    int GetMITarget(const WF& field) const;

    // --- Roster ---------------------------------------------------------------------------------------------------
    int GetTerv() const { return terv; }
    void SetTerv(int design) { terv = design; }
    int GetSide() const { return side; }
    void SetSide(int s) { side = s; }
    int GetGroupSize() const { return mennyi; }
    // Appends one tank (1 hit point, no fleet).
    void IncGroupSize();
    // Tank i's hit points, which also become a whole tank's.
    void SetHP(int points, int i);
    void SetRot(float body, float turret);
    // The drive speed; the motion constants become those of a new unit.
    void SetSpeed(float s);
    // Raises the fire range (2 cells longer with the range extension); never lowers it.
    void SetFireRange(float range);
    void SetRotSpeed(float body, float turret);
    // Places the unit at the centre of the cell, stopped there.
    void SetPosG(int x, int y);
    // Takes over the bits 0x2, 0x4 and 0x8000000 of the argument (sets, never clears).
    void CheckFlagSetting(uint32_t flags);
    // Tanks with hit points above 0 (cached until the next change).
    int AliveTankNum();
    void GetPos(float* x, float* y) const;
    void GetGPos(int* x, int* y) const;
    bool GetSelection() const { return tankflags & TF_SELECTED; }
    void ForceSelectionAnim();
    void SetMadness(bool on);
    // The nearest visible unit of another side on the field, WF_NONE when none.
    int GetNearestEnemy(const WF& field) const;
    // Takes tank i out of the unit (not the last one).
    void MegHaltValamelyik(int i);
    // Frees the tank tables and the way points.
    void Free();

    // --- Terrain ----------------------------------------------------------------------------------------------------
    // Moves the unit's reference point (world coordinates) and its cell.
    void SetPos(float x, float y);
    // Sets the unit on the ground: contact point, orientations and the speed the slope gives (a building turret
    // keeps them).
    void SetTankPositionAndMatrix();
    // The ground point and matrices the last SetTankPositionAndMatrix left, taken again from the saved world point,
    // tilt and headings: a stream does not carry them, and a loaded unit that stands would be drawn from nothing.
    void RestoreGroundPlacement();
    void GetZPos(float* z) const { *z = worldz; }

    // --- The unit's step --------------------------------------------------------------------------------------------
    void Refresh(WF* field);
    // The per-frame smoke of a damaged unit and the selection ring's animation.
    void Refresh2(WF* field);
    void Retreat();
    void StopRetreat();

    // --- Models, landing zone, fire and damage ---------------------------------------------------------------------
    // Loads the unit's models into the colony scene.
    void LoadMesh();
    // Inside a landing zone of its planet (the zone is built on demand).
    bool CheckLandingZone() const;
    // Guard fire at a unit slot or a building (minus its slot): turns the turret towards it, or fires every due
    // weapon slot once it points there. False when the unit itself was destroyed on the way (a mine's chain).
    bool ShotOne(int target, WF* field);
    // Offers every due weapon slot, kinds 0 to 13, and restarts its timer; false when the unit was destroyed.
    bool FireDueWeapons(int target, WF* field);
    // Fires weapon kind w at the target when the unit may, carries it and reaches the target.
    void ShotWithSpecificWeapon(int target, WF* field, int w);
    // The damage of one shot of weapon kind w by one tank (0 for a holo unit, without a draw).
    int CalcDamage(int w);
    // Damage to the unit, tank by tank; true when no tank is left alive.
    bool Damage(int damage, int attacker);
    // Writes (2) or reads (1) the unit through the saved-game stream; false when the stream fails or a value read
    // is out of range.
    bool LoadSave(int direction, int version, int planetnum);
    // The range the unit fires at, in grid cells.
    float GetFireRange() const { return firerange; }

    // --- Orders and selection ---------------------------------------------------------------------------------------
    // Drops every order and stays on its cell (not while waiting to retreat).
    void Stop();
    // A move order to the cell, clamped to 10..190; ignored for cells off the grid and for units that cannot drive.
    void MoveG(int x, int y);
    // Drives towards the cell (unclamped) to bring a target into range.
    void AttackG(int x, int y);
    // An attack order at a unit slot or a building (minus its slot); WF_NONE, the unit itself, its own building and
    // a retreating unit are ignored.
    void SetTarget(int t);
    void NoTarget();
    int GetTarget() const { return (tankflags & TF_TARGET) ? target : WF_NONE; }
    // Selects or deselects (a unit that has left the field stays as it is).
    void SetSelection(bool on);
    // The pointer (logical pixels) is on the unit's centre as last drawn.
    bool MouseOver(float mx, float my) const;
    // The centre as last drawn on the screen; (5000, 5000) while hidden or not in front of the camera.
    void GetScreenPos(float* sx, float* sy) const;
    // The landing-zone cell nearest to the unit's cell; false (and (-1, -1)) when the planet has none.
    bool GetNearestLandingZone(int* x, int* y) const;
    // Sets off the unit's charge and removes it from its slot.
    void Detonate(int power, WF* field, int slot);

    // --- On the colony view -------------------------------------------------------------------------------------
    // Per frame: keeps the unit's objects in step with it (visibility, ground, turret, hover, holo, paralysis and
    // manipulation effects, its transporter).
    void Update();
    // Its shadow and, for a selected unit of the local player, its way-point crosses (the shadow texture bound).
    void Draw3d();
    void DrawShadow();
    // The shadow's four corners in world space (vertical, x, y), its colour and texture coordinates; false for a
    // unit that casts none (a mine, a turret, a chassis outside the table).
    bool ShadowQuad(struct _D3DTLVERTEX corners[4]) const;
    // The overlay of a selected unit: its ground square, its target's mark, its tank count and madness warning.
    void WriteStuff();
    void DrawSelection();
    void DrawTarget();
};

// The battle AI's working record of one side.
struct WF_AIState {
    int32_t plan;   // 0 not chosen, 1 to 6
    int32_t stance, phase;
    float ax, ay, bx, by;
    float strength[2];
    int32_t timer, counter;
    int32_t spare[5];
};
static_assert(sizeof(WF_AIState) == 64);

// The drawing records of a battlefield (its particle lists and descriptors): the colony view's (grwar_scene.h),
// held by the battlefield so that they live and go with it.
struct WF_Scene;
struct WF_SceneDelete {
    void operator()(WF_Scene* scene) const;
};

// The battlefield of one planet.
class WF {
public:
    WF();
    ~WF();
    WF(const WF&) = delete;
    WF& operator=(const WF&) = delete;

    int32_t groupmaxsize = 1;
    std::vector<WF_Rocket*> rockets;
    int32_t rocketnum = 0;
    std::vector<WF_Laser*> lasers;
    int32_t lasernum = 0;
    std::vector<WF_Paralyzer*> paralyzers;
    int32_t paralyzernum = 0;
    int32_t endcountdown = -1;
    int32_t hanytank = 0;
    uint8_t centreview = 1;
    std::vector<uint8_t> Used; // bit 0: the slot holds a unit
    int32_t planet = 0;
    uint8_t finished = 1;
    float viewcamera[5]; // x start, y start, zoom, pitch, rotation
    std::unique_ptr<WF_Scene, WF_SceneDelete> scene; // made with the battlefield; looks only, never saved
    WF_Fighter fighters[5];
    uint8_t fightersout = 0;
    std::vector<WF_Tank*> Tanks;
    int32_t selfdestruct = -1;
    int32_t attackerfleet = 0;
    WF_AIState aistate[19];
    int32_t strikecharge[18][2]; // per side 1 to 18 at side - 1: fighter strike (full at 200), capital ship (300)
    uint8_t simulating = 0;
    uint8_t notwatching[18] = {};
    uint8_t retreat[18] = {};
    uint8_t present[19] = {};
    WF_Statistics battlestat;
    int32_t winner = 0, winnerset = 0;
    int32_t weather = 0;    // 1 snowfall, 2 rain with lightning, else clear
    int32_t background = 0;
    uint8_t radarturret[19] = {};
    uint8_t localvisible = 0;

    // Shrapnel pieces (kind 7 records): a look only, kept apart from the shots so that a watching peer's pieces
    // never change the places of the real shots in `lasers`; never saved.
    std::vector<WF_Laser*> repeszek;

    // Scene resources while the colony view shows this battlefield (LoadMesh); never saved.
    meshid particleObject;
    textureDescriptor_* shadowTextures[5] = {};
    textureDescriptor_* friendTexture = nullptr;
    textureDescriptor_* enemyTexture = nullptr;
    textureDescriptor_* arrowTexture = nullptr;
    textureDescriptor_* buildingMarkTexture = nullptr;
    textureDescriptor_* buildingBaseTexture = nullptr;
    textureDescriptor_* lensFlareTextures[8] = {};
    textureDescriptor_* buildingScorchTexture = nullptr;
    textureDescriptor_* scorchTexture = nullptr;
    XVBStruct* rocketMesh = nullptr;
    XVBStruct* laserMesh = nullptr;
    XVBStruct* paralyzerMesh = nullptr;
    XVBStruct* bigLaserMeshes[5] = {};
    XVBStruct* fighterMesh = nullptr;
    XVBStruct* manipulatorMesh = nullptr;
    XVBStruct* lightShotMesh = nullptr;
    XVBStruct* heavyShotMesh = nullptr;
    XVBStruct* megaShotMesh = nullptr;
    XVBStruct* fragmentMeshes[3] = {};
    XVBStruct* cageMesh = nullptr;
    XVBStruct* mineMesh = nullptr;
    XVBStruct* haloMesh = nullptr;
    XVBStruct* transporterMesh = nullptr;

    // --- On the colony view -------------------------------------------------------------------------------------
    // Loads the shared textures, template models and particle descriptors, and gives the live projectiles and
    // fighters their objects (the colony view of this planet is being built).
    void LoadMesh();
    // The scene object of a projectile made while the battlefield is shown (by its kind, as LoadMesh does).
    void GiveRocketObject(WF_Rocket* r);
    void GiveLaserObject(WF_Laser* l);
    void GiveParalyzerObject(WF_Paralyzer* p);
    // Takes the units' chassis and turret objects out of the scene (the colony view closes).
    void RemoveTankMesh();
    // Per frame, after the units: the explosion sprites into their descriptor, projectiles and fighters placed.
    void Update();
    // Render callback: shadows and way-point crosses of the units, then the line effects and the frame's lines.
    void Draw3d();
    // Per frame: the overlays of the selected units.
    void WriteStuff();
    // One 10 ms animation step (the colony refresher's, on every screen).
    void Refresh2();
    // One game tick of the flight of every transporter on the field, whatever is shown.
    void TransporterFlights();

    // The unit in slot s when the slot holds one, else null.
    WF_Tank* Unit(int s) const;
    // A free unit slot (the first cleared Used bit, or a new one at the end), holding a new unit.
    int NewUnitSlot();
    // Frees every unit, projectile and particle; the counts become 0.
    void FreeLists();

    // Unit groups (13.202).
    void RakjAt(int from, int to, int n);
    void RakjAtC(int from, int to, int n);
    void JoinGroups(int from, int to);
    bool JoinTwoSmallestGroup(int side);
    int GetFreeGroupSpaceC(int side) const;
    int GreatestGroupSizeC(int side) const;
    int GetRealGreatestGroupC(int side) const;
    int GetGreatestGroupC(int side, int design) const;
    int GetSmallestGroupC(int side, int design) const;
    bool AtlagoldC(int from, int to);
    void EqualizeC(int side);
    void HalveGroupC(int slot);
    void UpgradeTanks(int side, int olddesign, int newdesign);
    bool AnyMovementInSelection() const;

    // Computer group tactics (13.203).
    void CsoportbaRendezestKitorol();
    void CsoportbaRendez();
    void CsoportFelallit(int side, int group, float cx, float cy, float tx, float ty, int flag);
    void CsoportFelallit2(int side, int group, float ax, float ay, float bx, float by, float angle, float distance,
                          float tx, float ty, int flag);
    void CsoportMozgat2(int side, int group);
    void CsoportTamad(int side, int group, int target);
    int CsoportSerultE(int side, int group, int decay);
    int CsoportKilotte(int side, int group, int decay);
    bool CsoportVanBenneTurret(int side, int group) const;
    bool CsoportTudjaELoniAzEllenseg(int side, int group, int enemy, int margin, bool turretsonly) const;

    // --- Roster -----------------------------------------------------------------------------------------------------
    // Adds one tank of the design (hit points 0x8000: a holo unit of 1 hit point), merged into a unit of the same
    // design, side and full hit points when asked; the unit's slot.
    int AddTank(int design, int hp, int side, int origin, bool join, int x, int y, uint32_t flags = 0);
    // Adds one turret of a defence building (waiting for its building); its slot.
    int AddTurret(int invention, int hp, int side, int building, float x, float y, float z);
    // The turrets of a defence building of the type (28 to 35); other types add none.
    void AddBuildingTurrets(int type, int percent, int owner, int slot, int planet);
    // Recomputes the unit's equipment from its design.
    void CheckDesign(int slot);
    // Removes one tank of the design and side (from the last such unit that is no holo unit); false when none.
    bool RemoveTank(int design, int side);
    void RemoveHoloTank(int slot);
    void RemoveBuildingTurrets(int slot);
    // The building is finished: its turrets join the battle.
    void BuildingBuilt(int slot);
    // Clears every reference to the unit (or to a building, given as minus its slot); WF_NONE does nothing.
    void RemoveTarget(int target);
    // The slot holds a unit that is on the field: placed, not gone, not a turret waiting for its building.
    bool TankUsed(int slot) const;
    int TankNum() const { return hanytank; }
    // Used slots holding neither a turret nor a mine.
    int RealTankNum() const;
    bool OnlyOneFortressSelected() const;
    int SaveSelection(int group);
    int LoadSelection(int group);
    void SetGroupMaxSize(int n) { groupmaxsize = n; }
    // Rebalances the side's mobile units after tanks were added.
    void RearrangeTankGroups(int side);
    // Frees the projectiles, the field's own particles and every unit.
    void Free();

    // --- Lifecycle and step ----------------------------------------------------------------------------------------
    // Trims the tables after their last used entries.
    void Collapse();
    // Every tank alive of every unit that is no turret is whole again.
    void RepairAllTanks();
    // One battle step.
    void Refresh();
    // The verdict: the side alone on the field, -1 undecided (or held back), -10 nobody left.
    int GetStatus();
    // Lays one mine on the cell; its slot, -1 when a mine lies there already.
    int AddMine(int x, int y, int side, int hp, uint32_t kinds);
    // Removes every mine and refills the mine and strike stocks.
    void InitMineSystem();
    // Whether the colony screen shows this battlefield steadily.
    bool Shown() const;

    // --- Removal of destroyed units ------------------------------------------------------------------------------
    // Removes a destroyed unit (a destroyed turret keeps its slot, marked) and sets off a mine's chain explosion.
    void RemoveTankGroup(int slot);

    // --- Selection, picking and orders ----------------------------------------------------------------------------
    // The first selected unit at or after the slot, WF_NONE none.
    int GetSelected(int from) const;
    // The first unit slot under the pointer (Mouse_x, Mouse_y), -1 none.
    int MouseOver() const;
    // The pickable unit under the point nearest to it (the lower slot on a tie), -1 none.
    int CheckTanks(float mx, float my) const;
    void DeSelectAll(int except);
    int GetSelNum() const;
    // 1 when a selected unit on the field is the local player's.
    int IsOwnTankSelected() const;
    // The senders: one command of the turn per qualifying selected unit, in the unit's side's name.
    void MoveSelectedG(int gx, int gy);
    void AddWayPointSelectedGrid(int gx, int gy);
    void AttackWithSelected(int target);
    void StopSelected();
    void SwitchSelectedMineLayers(int empire, bool on);
    void DetonateSelected(int empire, int charge);
    // 1 when a selected unit of the empire carries one of the weapon bits.
    int CheckWeaponSelected(int empire, uint32_t bits) const;
    // Of the empire's selected mine layers: bit 0 one lays no mines, bit 1 one does.
    int CheckSelectedMine(int empire) const;

    // --- Placement ------------------------------------------------------------------------------------------------
    // 0 while a unit of the side (-1 any) waits in its transporter, else 1.
    int CheckPlacing(int side) const;
    // The first slot of the side still waiting in its transporter, -1 none.
    int GetFirstUnPlacedTank(int side) const;
    // The slot of the side's set-down unit on the cell, -2 when another side's stands there, -1 none.
    int UsedPosition(int x, int y, int side) const;
    // Sets the side's first waiting unit down on the cell when it is free and in the landing zone.
    void PlaceTank(int x, int y, int side);
    // Sets every waiting unit of the side (with all: every mobile unit of it) down around the cell.
    void PlaceAllTanks(int x, int y, int side, bool all);
    // Sends the transporter to take a placed unit back.
    void UnplaceTank(int slot);
    // Writes (2) or reads (1) the battlefield through the saved-game stream of the version; reading expects a freed
    // battlefield. False when the stream fails or a count or index read is out of range (the field is then freed).
    bool LoadSave(int direction, int version);
    // The battle AI of every computer side.
    void MI();
    // Enemy pickers of the battle AI and the unseen resolution: unit slots fighting against the side, WF_NONE none.
    int GetEnemyNJ(int side) const;
    int GetEnemy(int side) const;
    int GetSecondEnemy(int side) const;
    int GetThirdEnemy(int side) const;
    // The flights of the fighter strike, rockets, beams and shots, paralyser shots, and the ageing of the
    // battlefield's own particles, one sub-step each.
    void RefreshFighters();
    void RefreshRockets();
    void RefreshLasers();
    void RefreshParalyzers();
    void RefreshParticles();
    // A sound or a soldier's speech of the battle; silent unless the battlefield is shown and not resolved unseen.
    void PlaySoundGrWar(Hang* sound);
    void PlaySpeechGrWar(int speaker, int event);
    // Spreads a building's damage (amount > 0) or repair (< 0) over its turrets (defence types 28 to 35).
    void DamageBuilding(int planet, int slot, int amount, int source);
    // Damage to a unit slot or a building (minus its slot); true when it was destroyed.
    bool Damage(int target, int damage, int attacker);
    // One piece of shrapnel.
    void AddRepesz(float z, float x, float y, float vz, float vx, float vy);
    // An air strike on the cell: kind 0 fighters, 1 capital-ship lasers.
    void ShotSpecWeapon(int x, int y, int kind, int player);
    void AddFighters(float z, float x, float y, float ground);
    bool CheckFighterAttack(int player) const;
    bool CheckBigShipAttack(int player) const;
    bool CheckRadarJammer(int player) const;
    bool CheckRadarTurret(int player) const;
    // The invention of one special weapon of the selected units (one after the other every 120 colony refreshes).
    void GiveOneTankWeaponName(int* invention) const;
    // Projectile creators; points are (vertical, x, y).
    void AddSimpleGun(const PONTTYPE* start, int life, int target, int damage, int kind, int shooter);
    void AddRocket(const PONTTYPE* start, int life, int target, float steer, int damage, int shooter, bool deflectable);
    void AddLaser(const PONTTYPE* start, int life, int target, int damage, int shooter);
    void AddManipulator(const PONTTYPE* start, int life, int target, int power, int shooter);
    void AddParalyzer(const PONTTYPE* start, int life, int target, int power);
    void AddFighterLaser(const PONTTYPE* start, int ax, int ay, int az, int life, int power, int level);
    void AddBigLaser(const PONTTYPE* start, int ax, int ay, int az, int life, int power, int level);
    // The point of a unit slot (lifted by `lift`) or of a building (its height, its cell whole or as stored);
    // false when the target does not exist.
    bool TargetPoint(int target, float lift, bool wholeCell, PONTTYPE* p) const;
    // Where the line from `from` through `to` meets the target's model; without the model, `to`.
    void GetIntersectionPoint(int target, const PONTTYPE* from, const PONTTYPE* to, PONTTYPE* out) const;
    // Resolves the field's battle unseen until it is decided and reports it to GroundWarFinished.
    void Simulate();

private:
    void SetDefaults();
    friend void WF_ResetAll();
};

// The battlefields; planet p's is Warfare[p - 1].
extern WF Warfare[200];

// --- Terrain geometry ---------------------------------------------------------------------------------------------
// The grid is 200 x 200 cells; a cell is 41.79 world units. World x runs against grid x (grid x 0 at world +4096),
// world y with grid y (grid y 0 at world -4096). Height-map points are 0 to 49 on both axes. 3D points are
// (vertical, x, y) in x, y, z of PONTTYPE, the vertical growing downward. Planet indices are the planet minus 1.
void Grid2Real(float gx, float gy, float* x, float* y);
void Real2Grid(float x, float y, int* gx, int* gy);
void Real2GridF(float x, float y, float* gx, float* gy);
void Real2GridHM(float x, float y, float* hx, float* hy);
// The ground height at a height-map point, held on the map's edge; 0 for a planet without a terrain descriptor.
float GetHeightFloat(float hx, float hy, int planetIndex);
// The same, 0 beyond 200 on either axis.
float GetHeight(float hx, float hy, int planetIndex);
// The height at a grid point.
float GetRHeight(float gx, float gy, int planetIndex);
// The vertical offset that sets a model on the ground at world (x, y): the largest lift any of its bottom vertices
// needs (vertices as (vertical, x, y) relative to the model); 0 for none.
float getbottomvertex(const PONTTYPE* vertices, int count, float x, float y, int planetIndex);
// The same over the model just dumped into the engine's scene vertex list.
float getbottomvertex(float x, float y, int planetIndex);
// The ground height at world (x, y) by a vertical line test against the colony view's terrain, its terrain
// objects (trees, lakes and the like) left out; 0 where the line meets nothing.
float GetHeight2(float x, float y);
// The same with the terrain objects included; they stay marked for line tests (GetHeight2 clears them again).
float GetHeightTerepTargyakkal(float x, float y);
// The orientation (heading included) and the contact point the ground gives at (x, y).
void gettankmatrix(float x, float y, float heading, int planetIndex, matrix33* m, PONTTYPE* point);
// Smooths the tilt of m toward the ground's by steps of 0.3 per row (at once with snap), keeping the heading.
void ModifyTankMatrix(matrix33* m, float heading, matrix33* tilt, bool snap);
// The turret's orientation on the tilted body.
void ModifyTankMatrixToTorony(matrix33* out, float turretheading, float bodyheading, const matrix33* m);
// v := m x v.
void GetTankSpeed(PONTTYPE* v, const matrix33* m);
void Forgasd(float* x, float* y, float* z, const matrix33* m);
// The signed shortest turn (at most half a circle) from heading a to heading b.
float KetSzogAltalBezartSzog(float a, float b);
// The ground offset at the distance behind a heading.
void Hatrebb(float distance, float heading, float* dx, float* dy);
// The launch velocity for a shot at speed 5 over the horizontal distance and height difference; false, the outputs
// untouched, when out of reach (or for no distance at all).
bool GetVelocityVector(float distance, float height, float* horizontal, float* vertical);

// --- Lifecycle ----------------------------------------------------------------------------------------------------
extern int32_t gvalue;            // ticks of the driver since start-up
extern int32_t GrWarOldKep;       // the screen to return to after a shown battle, 0 none
extern int32_t GrWarOldPlanet;
extern bool GrWarOldIdoPause;
extern int32_t TamadasSzovegCounter; // the colony screen's attack notice
extern int32_t TankHozzaadas;     // 1 while a rearrangement runs (vanishing units are not announced)
extern int32_t RemoveBuilding;    // 1 while a building's turrets are removed outright

// Lands every tank of the fleet on the planet (at cell (100, 100) when unseen).
void AddTanksToPlanet(int fleet, int planet, bool unseen);
// A newly built tank of the planet's owner.
void AddOwnTankToPlanet(int design, int planet);
void RemoveTankFromPlanet(int design, int planet, int side);
// At galaxy generation: the defenders placed on every battlefield.
void InitGrWar();
// 1 while the planet's ground battle is undecided.
int GetWarfareStatus(int planet);
// Refreshes the planets' and fleets' ground-battle flags.
void GroundWarSetBattleStatus();
// Opens a shown battle after a landing.
void StartGrWar(int planet);
// The per-tick driver.
void FRISSIT_Grwar();
// Ends the battle with the result (a side; -10 nobody left); quiet when the unseen resolution reports it.
void GroundWarFinished(int planet, int result, bool quiet);

// Passes the table's presence block, one item of n 32-bit flags (1 = not null), through the saved-game stream;
// loading sets each entry to a marker or to null, and the caller allocates a record for each marked entry. False
// when the stream fails or n is out of range.
bool loadsave_ptr(std::vector<WF_Rocket*>& table, int n, int mode);
bool loadsave_ptr(std::vector<WF_Paralyzer*>& table, int n, int mode);
bool loadsave_ptr(std::vector<WF_Laser*>& table, int n, int mode);
bool loadsave_ptr(std::vector<WF_Tank*>& table, int n, int mode);

// Computer group tactics' geometry (13.203): the point at the distance from b toward a, turned by the angle
// (degrees); and a vector scaled so that its larger component has the length.
void PontMeghatarozas(float ax, float ay, float bx, float by, float angle, float distance, float* outx,
                      float* outy);
void VektorNormalizal(float x, float y, float length, float* outx, float* outy);

// The side of the unit selected last (the colony screen allows adding to a selection only among one side's units).
extern int32_t LastSelectedTank;

// The square-ring search: the first cell around (x, y), ring by ring and from the middle of each side outwards, for
// which test(x, y, w, h) answers false (usable), into *outX, *outY; false for a start outside 10..189 or when no
// cell is usable (the outputs untouched).
bool LocatePos(bool (*test)(int, int, int, int), int x, int y, int* outX, int* outY, int w, int h);
// The search test of the landing zone last chosen by GetNearestLandingZone: true when the cell is outside the zone.
bool CheckLandingZonePos(int x, int y, int w, int h);
// A free cell for a unit on the planet: near (nearx, neary) and inside the landing zone, or near the planet's
// buildings when nearx is -1. Terrain, buildings with their rings and the units on the field block cells.
bool LocateTankSuitablePosition(int planet, int* x, int* y, int nearx, int neary);

// --- Combat -------------------------------------------------------------------------------------------------------
// The building b (from 1) of the planet when it stands, else null.
EpuletTipus* GrWarBuilding(int planet, int b);

// The ground battle's sounds: blasts, guns, rockets, lasers, mines, strikes.
extern Hang Gr_Hangok[44];
// Armour by chassis kind and the side hit (front, flank, rear): damage is divided by the entry.
extern const float TankACSide[5][3];
// The side of a unit with the heading that a shot in direction (dx, dy) hits: 0 front, 1 flank, 2 rear.
int GetDamageSide(float heading, float dx, float dy);
// Scales the damage of a shot at the unit slot of the planet's battlefield by the side hit; (d0, d1, d2) is the
// shot's direction (vertical, x, y). Turrets, mines and unknown slots keep it.
void SetRealDamage(int slot, int* damage, float d0, float d1, float d2, int planet);
// Area damage of strength to the planet's buildings around the point.
void DamageBuildings(int planet, float z, float x, float y, int strength);
// Every building and unit of the planet is destroyed.
void SelfDestruct(int planet);
// 1 when the planet has a working self-destruct building.
int CheckSelfDestructBuilding(int planet);

// The pass counter of the unseen resolution.
extern int32_t timing;
// Passes after which the unseen resolution stops with the defence holding the planet: units that cannot hurt each
// other and regenerate faster than they wear would fight for ever. Far beyond any battle that ends (a unit of 50 of
// the strongest tanks, worn down without regeneration, takes 350000).
constexpr int32_t GRWAR_SIMULATE_PASS_CAP = 1000000;
extern int32_t GrWarSimulatePassCap;

// --- On the colony view ---------------------------------------------------------------------------------------------
// Chassis table rows (model, folder code) and turret table rows; the per-chassis numbers of the drawing.
struct TankModelRow {
    char name[52];
    int32_t folder; // 0 transfer, 1 space battle, 2 inventions, 3 colony
};
static_assert(sizeof(TankModelRow) == 56);
extern const TankModelRow TankAlap[5];
extern const TankModelRow TankTorony[19];
extern const float TankMeret[5], TankPivotAdder[5], TankShadowSize[5], TankShadowTransl[5];
extern const char* const TankBor[5]; // skin texture of each chassis, %d the side (at most 10)
extern const float TankToronySize[5][9];
extern const float TankToronyMeret[8];
// Sets VectorDir and TextureDir by a folder code (0 to 3; any other leaves them).
void GrWarSetModelFolders(int code);
// The turret row of a mobile unit of the design, -1 when the design names no turret model.
int GrWarTankTurretRow(int owner, int design);
// The turret row of a building turret of the invention (161 to 168), -1 for any other.
int GrWarBuildingTurretRow(int invention);
// The model file name of turret row i (0 to 18), null for any other.
const char* TankToronyModelNev(int i);
// The factors a unit's objects are added with (AddToSceneGenesis, on the model's extents): the chassis (0 to 4) and
// the turret of row r (0 to 8, 17 or 18) on a chassis; 0 outside the tables.
float GrWarChassisFactor(int chassis);
float GrWarTankTurretFactor(int chassis, int row);
// A building turret of the invention (161 to 168); 0 for any other.
float GrWarBuildingTurretFactor(int invention);
// Where a mobile unit's turret stands on its chassis, in the chassis's own axes (x across, y forward, z up) from
// the chassis's origin, which stands TankPivotAdder above the ground.
inline constexpr float GrWarTurretSeat[3] = {0, -10, 12};
// The size a unit's transporter is added at (AddToScene).
inline constexpr float GrWarTransporterSize = 0.04f;

// The render callback of the battlefield's particle object: its three lists drawn.
void DrawParticles();

// The frame's queued 3D lines: a 41st replaces one at random; DrawLines draws and empties them.
struct LineBufferRecord {
    PONTTYPE start, end;
    uint32_t color;
};
extern LineBufferRecord LineBuffer[40];
extern int32_t acthanyline;
void AddLine(const PONTTYPE* start, const PONTTYPE* end, uint32_t colour);
void DrawLines();

// The seven tables of pre-drawn numbers of the building fire, filled once at start-up; each read cycles through
// entries 1 .. 999, 0, 1 ...
void GenerateSpecFXRandoms();
// Fire and smoke of the damaged buildings (and of burning type 10) of the planet, every fifth colony step.
void SetBuildingSpecialEffects(int planet);
// The next number of a table (index as above).
struct GrWarFxTable {
    float values[1000];
    int32_t index;
    float Next();
};
extern GrWarFxTable rnd20, rnd10p10, rnd20p10, rnd100, rnd50, rnd10p2, rnd130;

// Overlays of the colony view.
extern bool GroundWarStats; // the statistics panel is shown
// The square under a building footprint (the caller binds the texture).
void DrawBuildingBase(int gx, int gy, int w, int h);
// The frame around the colony's selected building.
void DrawBuildingSelection();
// A hit-point stripe: black, then green, yellow or red by the share left; nothing of the bar for a maximum of 0.
void DrawHpStripe(int hp, int maximum, int x, int y, int width, int alpha);
void ShowSelfDestruct(int unused);
void WriteSelfDestruct(int timer);
// Takes a projectile's scene object out of the scene when it has one (the record is going).
void GrWarDropModel(meshid* model);
template <typename T>
void GrWarDropObject(T* record) {
    if (record) GrWarDropModel(&record->model);
}
// An explosion sprite of the size and `pieces` shrapnel pieces at the point, their speed divided by slow
// (presentation draws only).
void GrWarExplosion(WF& field, float z, float x, float y, float size, int pieces, float slow);

// --- Save ---------------------------------------------------------------------------------------------------------
// The save version written today.
constexpr int WF_SAVE_VERSION = 106;

// A unit that moves on the ground: neither a turret nor a mine.
inline bool MozgoEgyseg(const WF_Tank& t) {
    return !(t.tankflags & (TF_TURRET | TF_MINE));
}
