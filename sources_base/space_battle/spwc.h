// The space battle's record: the ten battle slots spw, each the whole state of one real-time battle (sides with
// their tactics groups, ships, fighters, planet guns, fleets, war matrix, grid geometry, the shown battle's view,
// panels, selection and effects), with the computer tactics of a side (spwc_mi), the retreat and the release of
// the projectiles' sounds. Not part of saved games. Legacy thread only; battle rules draw on random stream 6 in
// slot order, so every peer computes the same battle.
#pragma once

#include "sources_base/colony/colony_elements.h"
#include "sources_base/space_battle/Spwartab.h"
#include "sources_base/world/scene_handle.h"
#include "sources_base/world/vec3.h"

#include <cstdint>
#include <memory>

struct textureDescriptor_;
struct PARTICLETYPE;
struct XVBStruct;
struct XVMStruct;
class villam;
struct lovedektipus;

// A unit waiting to be placed (a side's place list): model family, design, owner, ship-table index (-k: the k-th
// space base of the planet), name colour, the ship slot it was placed into (-1 before) and its experience.
struct hajolistatipus {
    int32_t listFamily, listDesign, listOwner, listShip, listColour, listSlot, listExperience;
};
static_assert(sizeof(hajolistatipus) == 28);

// One tactics group of a side.
struct csapattipus {
    int32_t darab;      // member ships
    int32_t allapot;    // 0 not yet sent towards the enemy; 1 sent, the members choose targets
    PONTTYPE kozeppont; // centre of the live members
    int32_t* tagok;     // the members' ship indices (std::realloc'd)
};

// The side of one empire in a battle.
struct oldaltipus {
    bool tulerobenVolt = false; // fought an empire at least three times as strong
    int32_t csapatDarab = 0;
    csapattipus* csapatok = nullptr; // grown with OldReallocate
    float belepoPont[3] = {};
    float irany[3] = {};
    int32_t vadaszMod = 0; // fighters: defend (0) to attack (100)
    int32_t miFazis = 0;   // 0 until the tactics groups are formed
    bool gepi = false;     // the computer conducts this side
    int32_t ero = 0;       // current fighting strength
    int32_t veszteseg = 0; // fighting strength lost
    // What the empire brought into the battle and lost in it, ships and space bases by their original owner,
    // fighter craft, the planet's armed guns, and their strength (each unit's design strength once, a gun its
    // invention's): the result the player reads at the end.
    int32_t shipsIn = 0, shipsLost = 0, fightersIn = 0, fightersLost = 0;
    int32_t basesIn = 0, basesLost = 0, gunsIn = 0, gunsLost = 0, strengthIn = 0, strengthLost = 0;
    hajolistatipus* belepoHajok = nullptr; // the place list (new[])
    int32_t belepoHajoDarab = 0;
    int32_t belepoVadaszDarab = 0;
    bool visszavonulhat = false; // has a unit that can still leave
};

// One ship slot; one record may stand for several identical ships of a fleet.
struct urhajotipus {
    bool hasznalt = false;
    int32_t faj = 0;
    int32_t tipus = 0; // 0..11; below 8 ordinary ship classes
    int32_t terv = 0;  // design index, or 0x8000 + type for a unit without a design
    int32_t tervAzon = 0;
    int32_t tulaj = 0; // owner now
    int32_t serules = 0;
    int32_t hp = 0;
    int32_t pajzsFogyott = 0;
    int32_t pajzs = 0;
    int32_t* hajok = nullptr; // the fleet ships this record stands for
    int32_t utpontDarab = 0;
    struct meshid meshid;
    PONTTYPE pos = {};
    RACSPONTTYPE racsPos = {};
    PONTTYPE cel = {};
    RACSPONTTYPE utpontok[4] = {};
    PONTTYPE celVeg = {};         // end of the current leg
    RACSPONTTYPE celVegRacs = {}; // its cell
    float sebesseg[3] = {};
    float matrix[9] = {};
    float sebessegNagysag = 0;
    PONTTYPE iranyPont = {};
    float iranyVektor[3] = {};
    float utolsoTervPos[3] = {};
    int32_t utolsoTervLepes = 0;
    float forgasSeb = 0;
    float forgas[3] = {};
    void* celpont = nullptr;  // urhajotipus when celpontTipus is 1, bolygofegyvertipus when 2
    int32_t celpontTipus = 0; // 0 none, 1 ship, 2 planet gun
    int32_t parancs = 0;      // 0 none, 1 move, 3 attack
    float forgasErtekek[4] = {};
    float minLotav = 0; // shortest weapon range; 0 without weapons
    float maxLotav = 0;
    float gombSugar = 0;
    float varakozas = 0;
    int32_t halalIdo = 0;
    bool utolsoSzakasz = false;
    bool kijelolt = false;
    bool kijelolesAnim = false;
    int32_t kijelolesAnimErtek[3] = {};
    void* kijelolesAnimAdat = nullptr;
    float mitamadjaErtek = 0;
    int32_t mitamadja = 0;
    int32_t index = 0;
    int32_t tapasztalat = 0;
    uint32_t felszereles = 0;
    int32_t veletlen = 0;
    int32_t darab = 0;
    int32_t kezdoDarab = 0;
    int32_t csapat = 0;
    int32_t fegyverKapcsolo = 0; // weapon on/off bits, -1 all on
    int32_t benultIdo = 0;       // paralysed while nonzero
    int32_t atallitasIdo = 0;    // taken over while nonzero
    int32_t eredetiTulaj = 0;
    int32_t halalAllapot = 0;
    int32_t visszavonulIrany = 0;
    bool visszavonul = false;
    bool podAllapot[2] = {};
    bool pod = false; // a special pod: no enemy of the tactics
    int32_t podIdo = 0;
    tipusnevtipus* tipusnev = nullptr;
    int32_t fegyverDarab = 0;
    hajofegyvertipus* fegyverek = nullptr;
    float mozgasErtek = 0;
    int32_t modellValtozat = 0;
    struct lightid lightid;
    float fenyErtekek[3] = {};
    class villam* villam = nullptr; // lightning attached to the ship
    void* villamAdat = nullptr;
    int32_t villamIdo = 0;
    int32_t infoErtek = 0;
    int32_t celKozelSzamlalo = 0;
    // Set-up, pose and end test.
    int32_t nameColour = 0;        // the design's name colour
    urhajotipus* lookAt = nullptr; // the nearest ship that fires at this one
    float lookAtDist = 0;          // its squared distance
    bool cloaked = false;
    int32_t moveFlag = 0;
    float bank[3] = {};
    float turnDelta = 0;
    float extraAngles[3] = {};
    // Movement, firing and damage.
    int32_t idleTicks = 0;    // ticks standing still: the phase of the idle bob
    bool jammed = false;      // weapons 9..12 silenced until the next equipment step
    int32_t revealTimer = 0;  // equipment steps before a cloaking device may hide the ship again
    int32_t retreatTimer = 0; // ticks since the retreat began
    // Presentation: the plate under the ship and the marker timers (ms, at most 1000) of the overlay.
    struct meshid plate;
    bool shownSelected = false; // the selection state the timers last saw
    int32_t selectTime = 0, deselectTime = 0, targetTime = 0;
};

// One fleet taking part.
struct spwsflotta {
    char nev[24];
    int32_t tulaj;
    int32_t allapot; // 3 fighting, 2 retreated
    int32_t flotta;  // index in Flottak
    int32_t flottaErtek;
    int32_t eroKezdet, ero;
};
static_assert(sizeof(spwsflotta) == 48);

struct vadasztipus {
    bool hasznalt = false;
    PONTTYPE pos = {};
    float cel[3] = {};
    float sebesseg[3] = {};
    void* celpont = nullptr;  // urhajotipus when celpontTipus is 1, vadasztipus when 2
    int32_t celpontTipus = 0; // 0 none, 1 ship, 2 fighter record
    float forgas[3] = {};
    float sebessegNagysag = 0;
    int32_t allapot = 0; // 3 leaving
    int32_t tulaj = 0;
    int32_t hp = 0;
    bool visszavonul = false;
    bool visszavonulValtozat = false;
    int32_t visszavonulIdo = 0;
    class villam* villam = nullptr;
    float fighterHeading[3] = {};
    int32_t fighterDesign = 0, fighterFamily = 0, fighterType = 0, fighterFleet = 0;
    int32_t units = 0; // craft this record stands for
    int32_t fighterAttack = 0;
    int32_t particleGroup = 0, particleIndex = 0;
    // Presentation: the particle of the shown battle that draws the record, in the set of its owner's colour.
    int32_t shownSet = -1, shownIndex = -1;
    // Attack cycle.
    float fighterTurn = 0;                          // squared size of the last heading correction
    float fighterAimDist = 0, fighterPrevAimDist = 0; // distance to the chased point, this tick and the last
    int32_t fighterReload = 0;                      // fires below 1
    lovedektipus* lightningSource = nullptr;        // the lightning gun shot the hanging bolt comes from
    int32_t lightningPoint = 0;                     // the point of that shot's first bolt it starts at
};

struct bolygofegyvertipus {
    float pos[3] = {};
    int32_t el = 0; // works while nonzero
    bool kijelolt = false;
    int32_t celpont = -1; // ship index
    int32_t reveal = 0;
    hajofegyvertipus mount; // weapon -1: a shield generator
    int32_t building = 0;   // building slot on the planet
    uint8_t flags[2] = {};
    int32_t timers[2] = {};
    urhajotipus* gunAttacker = nullptr;
    float gunScale = 1;
    int32_t gunIndex = 0;
    int32_t strength = 0; // its invention's strength, for the battle's result
    // Presentation: marker timers as on ships, and the selection before a drag selection.
    bool shownSelected = false, savedGunSelected = false;
    int32_t selectTime = 0, deselectTime = 0, targetTime = 0;
};

// One segment of the grid overlay: two vertices with their colour words.
struct spwvonal {
    float x1, y1, z1;
    uint32_t c1;
    float x2, y2, z2;
    uint32_t c2;
};

// A slot's pool of the projectiles of one shape.
struct lovedekpool {
    int32_t darab = 0;
    lovedektipus* lovedekek = nullptr; // new[]
};

struct lovedektipus {
    int32_t fegyver = 0;
    int32_t tulaj = 0;
    int32_t param = 0;
    float szorzo = 0;
    int32_t kor = 0;
    void* lovo = nullptr;    // ship, fighter record or planet gun by loboTipus; null: a free slot
    void* celpont = nullptr; // ship, planet gun or fighter record by loboTipus
    int32_t loboTipus = 0;   // 0 ship at ship, 1 fighter at ship, 2 gun at ship, 3 ship at gun, 4 ship at fighter,
                             // 5 fighter at fighter
    PONTTYPE pos = {};
    float sebesseg[3] = {};
    PONTTYPE irany = {};
    float sebessegNagysag = 0;
    bool talal = false;
    bool hangSzol[3] = {};
    int32_t hangok[3] = {-1, -1, -1}; // sound engine handles, -1 none
    void* fegyverRekord = nullptr;
    bool kovet = false;
    villam* villamok[7] = {};
    float projTurn = 0;        // squared size of the last homing correction
    bool projAttached = false; // stays on its target
    bool projDecoyed = false;  // diverted by anti-missile equipment
    int32_t projAttachTick = 0;
    bool projUnguided = false; // does not home
    bool justFired = false;
    int32_t volume1 = 0, volume2 = 0; // levels (percent) of the looping voices hangok[0] and hangok[1]
};

// A projectile shape, a row of fegyveralakok: its built-in fields, then the loaded model. Every battle slot keeps
// its own projectiles of the shape (SpwC::lovedekPoolok).
struct alaktipus {
    char nev[16] = {}; // model of the shot; empty: a row without a shape
    float meret = 0;
    int32_t darab = 0; // shots that can fly at once, plus one
    uint32_t propsOn = 0, propsOff = 0;
    int32_t atlatszosag = 0; // 0..255
    float param1 = 0, param2 = 0;
    int32_t tipus = 0; // special behaviour 0..8
    bool hasznalt = false;
    XVBStruct* xvb = nullptr;       // the loaded model of the shown battle
    meshid emitter; // draws the shape's emitter and its particles (fegyveralakEmitterek, spwc_gfx.h)
};

// A ring where a shot hit the planet.
struct karikatipus {
    meshid mesh;
    int32_t startTick = 0; // 0 free
};

struct paneltipus {
    meshid mesh;
    float x = 0, y = 0, w = 0, h = 0, fade = 0;
    int32_t zoneBase = 0; // the panel's first hot zone
};

struct darabtipus {
    meshid mesh;
    PONTTYPE pos = {};
    float sebesseg[3] = {};
    float forgas[3] = {};
    int32_t ido = 0;
};

// One of the ten weapon buttons: icon, readiness clock and the "not available" bar, placed in screen space.
struct fegyverpaneltipus {
    meshid iconMesh, clockMesh, barMesh;
    float buttonX = 0, buttonY = 0, buttonZ = 0;
    int32_t appear = 0; // 0..50: how far the button has slid in
    int32_t wanted = 0;
    lightid buttonLight;
    XVMStruct* savedMaterial = nullptr; // the icon's own material while the formation copy is on (SpwCScene's)
};

// The drawing records of a slot (its particle emitters and the weapon buttons' formation materials): the
// presentation's (spwc_gfx.h), held here so that they live and go with the slot.
struct SpwCScene;
struct SpwCSceneDelete {
    void operator()(SpwCScene* scene) const;
};

// Everything of a slot that SpwC::Init gives its defaults; the scene records, the effect list and the methods are
// SpwC's own.
struct SpwCAdat {
    oldaltipus oldalak[19];
    float cellSize[3] = {};
    int32_t gridCells[3] = {32, 32, 16};
    float bounds[6] = {};
    float extent[3] = {};
    float gridPlane = 0;
    int32_t gridLineCount = 0;
    int32_t bolygoPos[3] = {1200, 200, 1200};
    int32_t bolygoMeret = 1;
    int32_t hajoTipusDarab[19][12] = {};
    spwvonal* gridLines = nullptr; // gridLineCount + 120 (new[])
    urhajotipus* urhajok = nullptr; // 120 slots (new[]), allocated at the battle start
    vadasztipus* vadaszok = nullptr; // vadaszKapacitas slots (new[])
    int32_t urhajoDarab = 0;
    int32_t vadaszDarab = 0;
    int32_t vadaszKapacitas = 0;
    int32_t jatekos = 0; // the local player's empire
    float miVisszaszamlalo = 0;
    int32_t iranyitasVisszaszamlalo = 0;
    int32_t gyoztes = 0;
    int32_t lepesSzamlalo = 0;
    int32_t vegeVisszaszamlalo = 0;
    int32_t serulesTiltas = 0;
    int32_t vegeKeslelteto = 100;
    PONTTYPE kameraForgaspont = {};
    float forgaspontCel[3] = {};
    float radarSzog = 0;
    float kameraSzog[2] = {0.0f, -0.8f};
    float kameraTav = 200.0f;
    int32_t bolygoTulaj = 0;
    int32_t bolygoFegyverDarab = 0;
    bolygofegyvertipus* bolygoFegyverek = nullptr; // new[]
    uint8_t haboru[19][19] = {}; // 1 at war, 2 not, 0 on the diagonal and for empire 0
    uint8_t resztvevok[19] = {};
    int32_t resztvevoSzamlalok[5] = {};
    int32_t resztvevoDarab = 0;
    spwsflotta flottak[30] = {};
    int32_t flottaDarab = 0;
    int32_t miBirodalom = 0;
    uint8_t* miHaboru = nullptr; // haboru[miBirodalom]
    int32_t robbanasParameterek[9] = {};
    float endYaw = 0.0f, endPitch = -0.8f, endDistance = 200.0f, endCentreX = 320.0f;
    PONTTYPE endPivot = {0.0f, 0.0f, -30.0f, 0};
    float endMatrix[9] = {};
    PONTTYPE flottaKozeppont = {};
    int32_t kijeloltDarab = 0, kijeloltHajoDarab = 0, kijeloltAgyuDarab = 0, kijeloltHajo = 0, kijeloltFajta = 0,
            sajatKijelolt = 0;
    XVBStruct* vadaszModellek[7] = {};
    textureDescriptor_* texturak[8] = {};
    XVBStruct* xvb = nullptr;
    meshid sceneHandles[3];
    XVBStruct* hajoMeshek[19][12] = {};
    int32_t hajoVonalDarab = 0;
    karikatipus karikak[20];
    meshid sceneHandles2[4];
    meshid sceneHandles3[10];
    meshid sceneHandles4[7];
    XVBStruct* xvb2 = nullptr;
    lightid lights[4];
    void* munkaPuffer = nullptr; // the overlay vertices, 144,000 bytes (new[])
    bool boxSaved[120] = {};
    int32_t hover = 0, hoverKind = 0;
    bool rightDown = false, leftDown = false, rightPressed = false, rightReleased = false, leftPressed = false,
         leftReleased = false;
    bool rotating = false, heightMode = false, boxSelect = false, clickConsumed = false, pointerInBox = false;
    int32_t leftPressX = 0, leftPressY = 0, rightPressX = 0, rightPressY = 0;
    int32_t mouseX = 0, mouseY = 0;
    float heightBaseY = 0, heightBaseZ = 0;
    PONTTYPE heightPoint = {};
    bool viewAtRest = false, viewReturning = false, viewMoving = false;
    float startYaw = 0, startPitch = 0, startDistance = 0;
    uint32_t startTime = 0;
    float startCentreX = 0;
    PONTTYPE startPivot = {};
    float startMatrix[9] = {};
    int32_t followShip = 0;
    bool followSelection = false;
    uint32_t nowMs = 0;
    float zoomSpeed = 0;
    float zoomInput = 0, yawInput = 0, pitchInput = 0; // the keyboard's view inputs of the animation step
    // Keypad + (1) or - (-1) held: the view keeps zooming until the key is let go. A step a key event alone was a
    // twenty-fifth of the distance, too little to see, and a key held without the system's repeat gave one step.
    float zoomHeld = 0;
    paneltipus vadaszPanel, infoPanel, hajoInfoPanel, negyedikPanel;
    paneltipus* panelek[10] = {};
    int32_t bolygo = 0;   // planet of the battle, 0 open space
    bool latszik = false; // shown: graphics loaded, sounds, speech and particles made
    bool aktiv = false;   // the slot holds a running battle
    int32_t vegeBejelentve = 0;
    int32_t vegeIdo = 0;
    int32_t* visszaallitandoTipus = nullptr;
    int32_t directFireCategory = -1;
    int32_t directFireErtek = -1;
    int32_t parancsErtek = 0;
    float targetYaw = 0.0f, targetPitch = -0.8f, targetDistance = 200.0f;
    PONTTYPE targetPivot = {};
    PONTTYPE kozeppont = {}; // centre of the battle box
    PONTTYPE szerkesztoPont = {};
    int32_t podVisszaszamlalo = 1;
    float sceneScale = 0;
    int32_t nezetFade = 40;
    bool kameraKovet = true;
    bool vegeKepernyo = false; // the shown battle is over and its result waits for the player to go on
    // The ground battle that followed the shown battle on its planet waits on the colony screen: going on from the
    // result opens it.
    bool groundBattleNext = false;
    int32_t nagyInfoMod = 0;
    float infoFade = 0;
    float xKozep = 320.0f;
    int32_t infoDarab = 1, infoHajoDarab = 1, infoAgyuDarab = 0, infoUtolso = 0, infoFajta = 0, infoSajat = 1,
            infoKijeloltHajok = 0, infoSerules = 0, infoHp = 0, infoPajzsFogyott = 0, infoPajzs = 0, infoEro = 0,
            infoTapasztalat = 0;
    bool foldiHarcElott = false;
    bool foldiHarcIndult = false;
    darabtipus darabok[40];
    fegyverpaneltipus fegyverPanelek[10];
    int32_t weaponCategoryState[10] = {};
    int32_t birodalomEgysegek[19] = {};
    int32_t infoHajok[120] = {};
    int32_t infoHajokDarab = 0;
    bool aszteroidak = false;
    int32_t aszteroidaDarab[3] = {};
    float infoSkala = 1.0f;
    bool elsoLepes = true;
    bool felallasValasztas = false;
    bool masodikLepes = false;
    int32_t valasztottFelallas = 0;
    int32_t betoltottFelallas = -1;
    bool jatekosVisszavonult = false; // units of the local player's empire retreated
    bool masikVisszavonult = false;   // units of another empire retreated
    bool elsoInfo = true;
    // Set-up and lifecycle.
    uint8_t participantFlags[19] = {}; // 1 ships, 2 fighters, 4 planet guns
    int32_t fighterTotal = 0;
    int32_t fighterGroupCounts[4] = {}; // fighter records per particle group
    float galaxyPos[3] = {};
    bool battleOver = false;
    bool exitFlight = false, entryFlight = false, entryPending = false;
    int32_t statCountdown = 0;
    float planetShield = 0;
    RACSPONTTYPE groupCentre = {}; // grid centre of a set of ships (w unused)
    float groupYaw = 0;            // their average yaw
    lovedekpool lovedekPoolok[40]; // the slot's own projectiles, by shape
    // The weapon buttons of the selection: barrels, switched-on barrels and best readiness (0..170) per button.
    int32_t groupWeapons[10] = {}, groupEnabled[10] = {}, groupReady[10] = {};
    int32_t variantCounts[6] = {}; // the player's selected ships by model variant
    // Presentation: scene objects, effect particles and view state of the shown battle.
    int32_t effectNext[5] = {};            // the record each effect set's next particle overwrites
    // The fighter craft drawn in their owners' colours: a set of particles for each colour (the plating of the
    // race whose ships the owner's designs make), new[] at graphics build for the records of that colour.
    PARTICLETYPE* fighterParticles[SPW_FIGHTER_COLOURS] = {};
    int32_t fighterParticleCount[SPW_FIGHTER_COLOURS] = {};
    textureDescriptor_* effectTextures[5] = {};
    textureDescriptor_* barTexture = nullptr;
    XVBStruct* fighterMeshes[SPW_FIGHTER_COLOURS] = {};
    XVBStruct* shipContainer = nullptr;
    meshid planetMesh, cloudMesh1, cloudMesh2, shipContainerMesh, effectEmitter, lineBox, spareBox, radarBox;
    meshid fighterBoxes[SPW_FIGHTER_COLOURS], heightPlates[2];
    bool heightPlatesLoaded = false;
    PONTTYPE savedGalaxyPivot = {}; // the galaxy map's view the exit flight returns to
    float savedGalaxyYaw = 0, savedGalaxyPitch = 0, savedGalaxyDistance = 0;
    // The frame clock of the drawing (SDL ms) and the drag timers.
    uint32_t frameLast = 0;
    int32_t frameDelta = 0;
    float frameDeltaScaled = 0;
    int32_t leftDragTime = 0, rightDragTime = 0;
    int32_t panelColour = 0;
    int32_t lastPointerX = 0, lastPointerY = 0;
    int32_t savedPointerType = 0; // the pointer type direct fire returns to
};

class SpwC : public SpwCAdat {
public:
    // Builds the slot and gives it its defaults: inactive, not shown, empty.
    SpwC();
    // Deletes the effect elements and frees the battle's arrays.
    ~SpwC();
    SpwC(const SpwC&) = delete;
    SpwC& operator=(const SpwC&) = delete;

    // Every field to its default (the war matrix 1 but on the diagonal, row 0 and column 0; bolygoTulaj = EN);
    // answers 1.
    int Init();
    // Does nothing.
    void release();
    // The ship slots to walk: urhajoDarab, never beyond the 120 allocated; 0 without ships.
    int shipSlots() const { return urhajok ? (urhajoDarab < 0 ? 0 : urhajoDarab > 120 ? 120 : urhajoDarab) : 0; }

    // --- Tactics (spwc_mi) ----------------------------------------------------------------------------------------
    // One tactics pass of the empire: the first forms its groups, every later one tests for retreat and leads them.
    void SpaceWarMI(int empire);
    // empire fights the owner of the ship.
    bool spwmiellensegcs(int empire, int ship);
    // The running tactics empire fights the owner of the ship.
    bool spwmiellenseg(int ship);
    // The ship slots in use owned by the empire, in slot order (list holds 120); answers their number.
    int csoportkigyujt(int32_t* list, int empire);
    // The enemy ships of the running empire: in use, owned, no pod, miHaboru[owner] = 1.
    int ellensegkigyujt(int32_t* list);
    // Position in the list of the ship to attack (distance truncated, raised to minLotav); -1 for none.
    int legtamadhatobb(int ship, const int32_t* list, int count);
    // The ship index of the enemy to attack, -1 when there is none.
    int MIlegtamadhatobbellenseg(int ship);
    // The average position of the listed ships into out (nothing written for none); answers its z.
    float MIcsapatkozeppont(const int32_t* list, int count, PONTTYPE* out);
    // Position in the list of the ship nearest to (farthest from) the point; -1 for an empty list.
    int MIcsapatlegkozelebbi(const int32_t* list, int count, const PONTTYPE* point);
    int MIcsapatlegtavolabbi(const int32_t* list, int count, const PONTTYPE* point);
    // Splits the empire's ships into at most `groups` groups of (n - 1) / groups + 1.
    void MIcsapatokraoszt2(int empire, int groups);
    // The average position of the running empire's group's members in use; (0, 0, 0) for none.
    void Micsapatkozeppont(int group, PONTTYPE* out);
    // Leads the running empire's groups: spread, then attack.
    void MIellensegmegtamad();
    // The running empire's retreat test; switches its ships' weapons all on.
    void MIvisszavonulasvizsgalat();

    // --- Retreat and sounds -------------------------------------------------------------------------------------
    // Marks every unit of the empire that can still move as leaving and pushes its fleets off the battle position.
    void retreat(int empire);
    // Stops the sounds of every live projectile of the shape table.
    void lovedekfreesound();
    // Releases the projectile's sound handles (when sound is on).
    void lovedeksoundend(lovedektipus* lovedek);

    // --- Set-up (spwc_setup) ---------------------------------------------------------------------------------------
    // Turns the fleets of the start list, the planet's guns and space bases and the asteroids into battle units.
    void AddFleet();
    // A unit in a formation slot, a stack it joins, or a slot of its own; answers the ship slot, -1 when none is free.
    int AddUjUrhajo(int family, int design, int owner, int shipIndex, int colour, int slot, int experience);
    // A weapon mount, or barrels added to the ship's mount of that weapon.
    void fegyverhozzaad(urhajotipus* ship, int weapon, int barrels, int shipIndex);
    // `records` fighter records sharing `units` craft.
    void AddUjVadasz(int family, int typeRow, int owner, int fleet, int design, int units, int records);
    // One planet gun or shield generator; nothing beyond 50.
    void bolygofegyverhozzaad(int invention, int barrels, int mountArg, int building);
    // The slot's projectile pools, one per named shape; false when memory runs out (nothing is kept then).
    bool Lovedekinit();
    void lovedekfree();
    int hanyashajo(const urhajotipus* ship) const { return int(ship - urhajok); }
    // The average position of the owner's living ships; false when it has none.
    bool getcsoportcenter(int owner, PONTTYPE* point);
    // The last participant hostile to the empire that fields ships or fighters; -1 when none.
    int ellensegescsoport(int empire);
    void DeleteUrhajo() {}
    // Rebuilds the participants and their flags from the living units.
    void resztvevobirodalmakujraszamol();

    // --- Lifecycle (spwc_csata) -----------------------------------------------------------------------------------
    // Resets the slot for a new battle; false when its arrays cannot be allocated (the slot stays free).
    bool InitSpaceWar();
    // The slot's game step: IdoSpeedSzorzoBattle ticks.
    void frissit();
    // One tick.
    void SpaceWarFrissit();
    void SpaceWarMIinit(int side) { oldalak[side].miFazis = 0; }
    // Who attacks whom: each ship's nearest attacker, each planet gun's.
    void mitamadjabeallit();
    // The end test; true when the battle is over.
    bool vegevizsgal();
    // Ends the battle: the winner to the story, the slot freed.
    void SpaceWarVege();
    // Frees everything the slot holds; nothing for a free slot.
    void EndSpaceWar();
    static bool masik(bool b) { return !b; }

    // --- Formations and the grid (spwc_felallas) ------------------------------------------------------------------
    void racspos2pos(const RACSPONTTYPE* grid, PONTTYPE* point) const;
    void pos2racspos(const PONTTYPE* point, RACSPONTTYPE* grid) const;
    static float racstav(const RACSPONTTYPE* a, const RACSPONTTYPE* b);
    void setshippos(float yaw, const RACSPONTTYPE* grid, int ship);
    void moveshiptoracspont(const RACSPONTTYPE* grid, int ship);
    void gethajokcenter(const int32_t* ships, int n);
    // Places the side's place list into aktfelallas.
    void felallit(int side);
    // Selects the local player's units.
    void flottafelallit();
    // Reads "SPACEWAR/<name>.bin" into aktfelallas; false when it cannot be opened or is damaged.
    bool FelallasLoad(const char* name);
    bool loadfelallas(const char* name);
    // Writes the living ships as "SPACEWAR/<name>.bin".
    bool savefelallas(const char* name);
    void initracs();
    // Re-forms a group into a built-in relative formation.
    void felallas(int side, int fleet, int formation, bool place);

    // --- Pose (spwc_pose) -----------------------------------------------------------------------------------------
    // Brings a ship's heading, bank and orientation (and its scene object) up to date.
    void seturhajopos(int index);
    // The presentation half of seturhajopos: visibility, place and orientation, the heading left as it is. A
    // graphics load poses ships with it, since what a peer shows must not turn a ship.
    void poseShip(int index);

    // --- Movement (spwc_mozgas) -------------------------------------------------------------------------------------
    // The ship step: timers and firing, movement, exhaust, debris.
    void SpaceWarHajok();
    // Moves every ship record once: retreats, path searches and steering, asteroid spin, idle bob, hanging bolts.
    void Mozgatas();
    // One tick of steering; true when the ship has reached a step that ends its path.
    bool setvector22(urhajotipus* ship, bool fast);
    // Move order (command 112, the tactics, the next way point); the editor places markers instead.
    void moveship(float x, float y, float z, int ship);
    // The formation editor's move order: a marker of the selected one's class at the point's cell, appended,
    // inserted after the selected marker (Shift) or a way point added to it (Ctrl).
    void szerkesztoJelolo(float x, float y, float z);
    // Starts the ship's way to its next way point.
    void nextwaypoint(int ship);
    // The point kept two cells inside the battle box on every side.
    PONTTYPE dobozban(PONTTYPE p) const;
    // Engine exhaust and debris of the shown battle: nothing without graphics.
    void Hajtomu() {}
    void Darabok() {}

    // --- Firing (spwc_tuz) ---------------------------------------------------------------------------------------
    // Timers and firing of every living ship for one tick.
    void Iranyitas();
    // The ready mounts of a ship at a ship, at a planet gun drawn from the living ones, at a given gun, at a fighter.
    void Lov(urhajotipus* ship, urhajotipus* target, float distance);
    void Lov2(urhajotipus* ship);
    void Lov3(urhajotipus* ship, bolygofegyvertipus* gun);
    void Lov4(urhajotipus* ship, vadasztipus* fighter);
    // One shot of a ship at a ship, a fighter at a ship, a fighter at a fighter.
    void Loves(urhajotipus* ship, urhajotipus* target, int weapon, int barrels);
    void vadaszlovedek(vadasztipus* fighter, urhajotipus* target, int weapon);
    void vadaszlovedek2(vadasztipus* fighter, vadasztipus* target, int weapon);
    // The shot: a projectile of the weapon's shape from the point; shooter and target of the kind's records.
    void Loves2(int owner, const PONTTYPE* from, int shooterKind, void* shooter, void* target, int weapon, int barrels);
    // Orders; an index of -1 or outside the running battle does nothing.
    void attack(int ship, int target);
    void shipattackscolonygun(int ship, int gun);
    void colonygunattacksship(int gun, int ship);
    // Command 1102: the mount fires at the ship at once (reload drawn anew); nothing for a planet weapon or a dead
    // target.
    void DirectFire(int ship, int target, int mount);
    // Command 1103: a living ship's weapon rows switched by (mask & andMask) | orMask.
    void FegyverKibeKapcsol(int ship, int andMask, int orMask);
    // Reload countdown of every ship; a living ship's bounding radius from its model.
    void initgombsugar();
    // a fights b.
    bool spwmiellensegcscs(int a, int b) const {
        return a >= 0 && a <= 18 && b >= 0 && b <= 18 && haboru[a][b] == 1;
    }
    // Selection bookkeeping.
    void kijelol(int ship);
    void kijelolinvert(int ship);
    void kijelolesleszedurhajo(urhajotipus* ship);
    void kijelolesleszedagyu(bolygofegyvertipus* gun);
    void kijelolesleszed(bool keep);
    void kijelolesujraszamol();

    // --- Projectiles (spwc_lovedek) ------------------------------------------------------------------------------
    void SpaceWarLovedekek();
    void SpaceWarLovedekMozgat(int shape, urhajotipus** asteroids, int asteroidCount);
    void setlovedekrotate(lovedektipus* p);
    void setlovedekspeed(lovedektipus* p);
    void setlovedekvector(lovedektipus* p);
    // Ends a projectile: its sound, its bolts, its slot freed.
    void lovedekvege(lovedektipus* p);
    // The anti-matter ray's size in world units, the shape's size of the given row until it sticks, then growing
    // toward 80 and shrinking as its life runs out; the drawing scales it to the scene.
    float antianyagmeret(const lovedektipus& p, float shapeSize) const;
    // The ray's area effect of one tick: every living ship within a third of its size takes the ray's damage per
    // member.
    void antianyagsebzes(lovedektipus* p, int shape);

    // --- Hits, damage and destruction (spwc_talalat) ----------------------------------------------------------------
    void Talalat(lovedektipus* p);
    void dechp(urhajotipus* ship, int member, int damage, urhajotipus* attacker);
    void felrobban(urhajotipus* ship, int member, urhajotipus* attacker, bool showDeath, bool real);
    void clearship(urhajotipus* ship, int member);
    void FoldTalalat(lovedektipus* p);
    void urhajomeghalas();
    // A line of the battle speech about the ship (events of the speech table), only in the shown battle.
    void csatabeszed(const urhajotipus* ship, int event);
    // The value of a ship record: its members' design strengths, a space base's mounts against class 4.
    int32_t hajoertek(const urhajotipus* ship) const;
    // The design strength of one member of a ship record (a space base's by the planet's list), for the result.
    int32_t memberStrength(const urhajotipus* ship, int member) const;

    // --- Fighters (spwc_vadasz) ----------------------------------------------------------------------------------
    void SpaceVadaszok();
    void SpaceVadaszMozgat();
    void setvadasztarget(vadasztipus* f);
    void setvadaszrotate(vadasztipus* f);
    void setvadaszspeed(vadasztipus* f, int i);
    void setvadaszvector(vadasztipus* f);
    bool vadasznagyhajottamad(vadasztipus* f, const oldaltipus* settings);
    bool vadaszvadaszttamad(vadasztipus* f, const oldaltipus* settings);
    urhajotipus* vadsszhajotvalaszt(int empire, vadasztipus* f);
    vadasztipus* vadszvadasztvalaszt(int empire);
    void vadaszattacknagyhajo(vadasztipus* f, urhajotipus* ship);
    void vadaszloves(vadasztipus* f);
    void VadaszTalalat(lovedektipus* p);
    void DecVadaszHp(vadasztipus* f, int damage);
    void VadaszRobban(vadasztipus* f, int n, bool effect, bool real);
    void vadaszmeghalas();

    // --- Planet guns, equipment and statistics (spwc_bolygo) ------------------------------------------------------
    void SpaceWarBolygo();
    // The ships a gun of the empire may fire at, in index order (list holds 120); answers their number.
    int ellensegkigyujtcs(int empire, int32_t* list);
    void SpaceWarSpecialpodfrissit();
    // Strengths, the info figures, who can still retreat and the first run's experience bonus.
    void infoszamol();
    void kijelolesinfo(); // the selection's summary for the panels and weapon buttons (the view's alone)

    // --- Effects and particles (spwc_effekt) ------------------------------------------------------------------------
    // The five effect sets' records for the battle (at its reset); the records live until the battle is freed.
    void initefektparticles();
    void freeefektparticles();
    // Emitters: n particles of a kind at p (battle units) into an effect set; see spwc_effekt.cpp.
    void particlerobbanas(int n, float size, float f1, float f2, const PONTTYPE* p);
    void particlerobbanas2(int n, float size, const PONTTYPE* p);
    void particlerobbanas3(int n, float size, const PONTTYPE* p);
    void particlerobbanas4(int n, float size, const PONTTYPE* p);
    void particlerobbanas5(int n, float size, const PONTTYPE* p);
    void particlerobbanas6(int n, float size, const PONTTYPE* p, int c);
    void particlerobbanas7(int n, float size, const PONTTYPE* p, const PONTTYPE* d);
    void particlerobbanas8(int n, float size, const PONTTYPE* p, int c);
    // One flash into set k; only in the shown battle.
    void ujparticlerobbanas(int k, float size, const PONTTYPE* p);
    // Launches a free debris piece; only in the shown battle, nothing while all 40 fly.
    void robbanasdarabok(const PONTTYPE* p, float size, float speed);
    // The per-tick step of every effect particle.
    void Particlefrissites();

    // --- Drawing that the tick drives (spwc_rajz) ------------------------------------------------------------------
    // Per-tick visuals: rings, turning stations and cloud shells; then the equipment step.
    void frissit2();
    // The visuals of frissit2 alone. Building the graphics runs them without the equipment step, a rule: what a
    // peer shows must not change its battle (nor turn a ship, which the step's poses do).
    void frissit2Visuals();
    // The particles of one shape from its projectiles, with their trails.
    void SpaceWarLovedekKirajzol(alaktipus* shape, int shapeindex);
    // Every fighter into its particle, seen from the camera point (when given) no smaller than FIGHTER_MIN_PIXELS:
    // every drawn frame, at the graphics' build and at a rescale.
    void SpaceVadaszKirajzol(const PONTTYPE* kamera = nullptr);
    // The lines tying every ship to the side of the grid, after the grid lines.
    void SpaceWarhajovonalkirajzol();
    // Starts a ring where a shot hit the planet; nothing when all 20 are in use.
    void karikakirak(const PONTTYPE* impact, const PONTTYPE* centre);
    // Advances the rings: frames 0..30 over 30 ticks, then free.
    void karikafrissit(int now);

    // --- Sounds (spwc_hang) ----------------------------------------------------------------------------------------
    // Once per drawn frame: the sound step of every projectile in flight.
    void setsounds();
    void lovedeksound(lovedektipus* p);
    // The hit sound of a projectile.
    void lovedeksoundtalalat(lovedektipus* p);

    // --- Graphics (spwc_gfx) ---------------------------------------------------------------------------------------
    void loadurhajogfx(int i);
    XVBStruct* LoadUrhajoMesh(int family, int shipClass);
    void karikaload();
    static void Lovedekload();
    void initpanelek();
    static void savestarmapparticles();
    static void restorestarmapparticles() {}

    // --- The galaxy map around the shown battle (spwc_starmap) ------------------------------------------------------
    void starmapszarok();
    void starmaphalvanyit(float b);

    // --- View, camera and input (spwc_nezet) ------------------------------------------------------------------------
    void kamerabeallit();
    void NezetVisszaAllitSet();
    void NezetVisszaAllitas();
    float bezoomolasztav() const;
    void kijelolesanim(int ms);
    void magassagkirak();
    void sceneeltol(const PONTTYPE* v);
    void animracs() {}
    void KeretBeallit() {}
    // The per-frame pointer logic: drag selection, height mode, view rotation, clicks.
    void SpaceWarMouse();
    // The galaxy shift of this battle in scene units.
    PONTTYPE eltolasVektor() const;

    // --- The drawn frame (spwc_kep) ---------------------------------------------------------------------------------
    void fegyverpanelfrissit();
    void panelkiirsetszin(int c) { panelColour = c; }
    void selectkisinfourhajo();

    // --- The frame driver (spwc_vezerlo) --------------------------------------------------------------------------
    // The per-frame control step of this slot: the click latches, radar, view buttons, the info view, the
    // fighters' slider and the weapon panel.
    void main();

    // --- Selection, picking and orders (spwc_kijeloles) --------------------------------------------------------
    // A planet gun selected alone (-1: everything deselected only); a Shift-click on a gun.
    void kijelolagyu(int gun);
    void kijelolinvertagyu(int gun);
    // The left click, the unit under the pointer with the pointer type and the drag box, every frame.
    void BalClick();
    void SpaceWarMouseMove();
    // The ship's owner is at war with the local player.
    bool ellenseg(const urhajotipus* ship) const;
    // Ctrl + number: the selected ships join the group; number: the player's ships of the group selected.
    void csapatkijelol(int group);
    void csapat(int group);
    // The right click: move, attack or direct-fire orders as network commands; the height setting started.
    void JobbClick();
    void magassagbeallitas();

    // --- Camera and scene scale (spwc_kamera) ---------------------------------------------------------------------
    // Every size and position of the battle scene times s.
    void rescalescene(float s);
    // The info view switched on or off.
    void infomodeonoff();
    // The centre of the ships listed for the info view and a distance that shows them; true when none of them is
    // still in use and selected.
    bool kijelolescenter(PONTTYPE* pivot, float* distance);
    // The return flight from the info view to where the view was.
    void NezetVisszaAllitSet2();
    // The flight back to the galaxy map (the scene shrunk at once, the battle screen kept until it ends).
    void Starmapvisszaallit();

    // --- The information texts (spwc_info) --------------------------------------------------------------------------
    void kisinfokiir(int x, int y, int f);
    void nagyinfokiir(int x, int y);
    void nagyinfofader(float g);

    // --- Formation editor (spwc_felallas) ---------------------------------------------------------------------------
    void initeditor();

    // The graphics of the shown battle built and released (spwc_gfx); the frame drawn (spwc_kep); the animation
    // step (spwc_nezet).
    void initgfx();
    void unloadgfx();
    void screenfrissites();
    void SpaceWarFrissit2();

    // Made with the slot and cleared by every Init: the scene tree may still name their emitters, so they stay where
    // they are. Declared before the effect list, so that they outlive it.
    std::unique_ptr<SpwCScene, SpwCSceneDelete> scene;
    ElementList list; // the battle's effect elements

private:
    // Stretches a hanging bolt from the given point of the source shot's first bolt (the shooter without one).
    void villamPontra(villam* bolt, const lovedektipus* forras, int point, const PONTTYPE& to);
    // A ready mount fires: its reload drawn anew, one shot of its weapon and barrels.
    void tuzel(hajofegyvertipus& m, urhajotipus* ship, int shooterKind, void* target);
    // Frees the ship, fighter, planet-gun and group arrays; the pointers become null.
    void freeArrays();
    // Position in the list of the ship nearest to (farthest from) the point, squared distances truncated; the first
    // of equals.
    int szelso(const int32_t* list, int count, const PONTTYPE* point, bool legtavolabbi) const;
    friend void SpwC_ResetAll();
};

// The ten battle slots.
extern SpwC spw[10];
// The formation editor is on: the battles place, move and show units for editing formations.
extern bool spacewareditormode;
// The fighter order the player chose on the panel: percent of fighters sent at ships first.
extern int32_t gfxvadaszdefendattack;
// The info panel's figures of the shown battle: ships (stack members), fighter craft and firepower of the local
// player, of its enemies and of the others.
extern int32_t spihanysajathajo, spihanyellensegeshajo, spihanyegyebhajo;
extern int32_t spihanysajatvadasz, spihanyellensegesvadasz, spihanyegyebvadasz;
extern int32_t spisajatfirepower, spiellensegesfirepower, spiegyebfirepower;

// A slot of a formation (84 bytes in the files): its grid point with the slot kind in w (-1 taken), its way points.
struct felallashely {
    RACSPONTTYPE pont;
    int32_t waypointCount;
    RACSPONTTYPE slotWaypoints[4];
};
static_assert(sizeof(felallashely) == 84);
struct felallastipus {
    int32_t slotCount = 0;
    felallashely* slots = nullptr; // new[]
};
// The formation being placed; empty between placements.
extern felallastipus aktfelallas;
// Empties aktfelallas.
void felallasFree();
// The first slot of the smallest fitting kind for the class; marks the slots it covers taken. -1 when none.
int helykeres(felallastipus* formation, int tipus, int family);
// Turns every slot point and way point about the grid centre so that the formation's +y faces direction.
void felallasforgat(felallastipus* formation, const PONTTYPE* direction);
// Triangle subdivision over grid points; at most 128 centroids with their areas in out.
void teruletkeres(float ax, float ay, float bx, float by, float cx, float cy, const PONTTYPE* points, int n,
                  PONTTYPE* out, int* outCount);
// The grid sizes of the running battle.
extern int32_t SpWarAktXRange, SpWarAktYRange, SpWarAktZRange;
// The 40 projectile shapes, shared by all battles.
extern alaktipus fegyveralakok[40];

// The slots' part of the legacy reset: every slot emptied and back to its defaults, the shape table cleared.
void SpwC_ResetAll();
