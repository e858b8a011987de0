// The shown space battle's presentation: its scene under the galaxy map's battle root, the star field, the 2D
// overlay and radar callbacks, the rings, explosions and debris, the weapon buttons, the small info model, the view
// with its flights and camera, the retreat window, the battle's sounds and speech table, and the galaxy map faded
// around the battle. Drawing draws from the presentation generator, never from the rules' C generator. Legacy
// thread only.
#pragma once

#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/particle_types.h"
#include "sources_base/space_battle/Spwartab.h"

#include <cstdint>
#include <string>

struct XVBStruct;
struct textureDescriptor_;
struct sGestureData;
class SpwC;
struct urhajotipus;
struct vadasztipus;

// --- Graphics (spwc_gfx) -----------------------------------------------------------------------------------------
// The drawing records of a battle slot, beside its record (SpwC::scene) so that the battle rules hold no emitters.
struct SpwCScene {
    PARTICLESTYPE effectSets[5] = {};      // explosions and smoke; records live with the battle
    PARTICLESTYPE fighterEmitters[SPW_FIGHTER_COLOURS] = {}; // one per owner's colour
    XVMStruct formationMaterials[10] = {}; // a weapon button's icon material with the formation texture
};
// The emitter of each projectile shape (indexed like fegyveralakok), drawn by the shape's emitter child; its
// particles (one per pool slot, new[] of the shape's darab) live while a battle is shown.
extern PARTICLESTYPE fegyveralakEmitterek[40];
// The battle's own star field: 1000 grey points on a sphere of radius 700, the same in every battle.
constexpr int SPW_STARS = 1000;
extern PARTICLETYPE particlep[SPW_STARS];
extern PARTICLESTYPE particles;
// Builds the star field into particlep.
void spwcsillagmezo();
// Effect set capacities.
extern const int32_t maxhanyefektparticle[5];
// The fade-in level of the battle's 3D scene, 0.001 .. 1.
extern float spacewarelfade;
extern textureDescriptor_* felallastexture;
// The unit kind the small info model shows (-1 none, 5000 a fighter, family x 12 + class a ship, 50000 + building a
// planet gun) and the kind loaded.
extern int32_t kisinfotipus, elozokisinfotipus;
extern meshid kisinfomeshid;
extern XVBStruct* kisinfoobject;
extern float kisinfomatrix[9];
extern int32_t spwradarcounter;          // 0..100, the radar's appear counter
extern float visszaallitasidoszorzo;     // view flight speed factor
extern bool initkamera;                  // the next camera jumps to its goal
extern bool SPWRetreatWindow;            // the retreat window is open
extern int32_t RetreatWindowXSize;       // its width in cells of 6 pixels
extern float infoelmegy;
extern int32_t spwvillogas;              // blink counter of the drawing
extern float elozomennyire;              // the brightness of the last galaxy fade
extern PONTTYPE lastcs[4];               // the radar's view outline while the view flies out
extern uint32_t spwckezdotimer;          // SDL ms at the start of the entry flight
extern int32_t spwoldkep;                // the screen the battle screen was entered from
extern int32_t animtick;
// The camera.
extern int32_t spwcameramode;            // 0 free, 1 riding on a fighter
extern bool vadaszlinked;
extern int32_t aktvadasz, elozovadasz;
extern PONTTYPE tkamerapont, tforgaspont;   // the camera's goal
extern PONTTYPE spwkamerapont, spwforgaspont; // the smoothed camera
extern int32_t xSpeed, ySpeed;           // edge scrolling speeds
// The pointer's kind on the battle screen: 0 normal, 2 attack, 3 move, 4 direct fire.
extern int32_t MousePointerType;
// The camera's offset from the pivot: the third column of the view rotation for the pitch and yaw, times distance.
PONTTYPE SpwKameraEltolas(float pitch, float yaw, float distance);

// --- Drawing callbacks (spwc_rajz, spwc_kep) -----------------------------------------------------------------------
// The planet-gun brackets (render callback of the outer cloud shell).
void agyukirak();
// The battle's 2D overlay: bars, brackets, crosses, counts and way-point arrows (render callback of the effect
// emitter).
void lovedekekkirak();
// Every active lightning bolt of the addressed slot.
void villamfrissit();
// Twinkles the battle star field with the battle's share of the view.
void pulzaljspacewarcsillag();
// The radar (render callback of the radar child).
void RadarFrissit();
// Keeps the small info model in step with kisinfotipus.
void kisinfogfxfrissit();
// Overlay rectangles queued by the drawing this frame (all lists), and the draw calls made: the overlay keeps within
// three calls and 1800 rectangles.
extern int32_t spwOverlayRects, spwOverlayCalls;
constexpr int SPW_OVERLAY_RECTS = 1800;

// The galaxy's brightness behind the battle for a camera distance: 0 close in, 1 at the galaxy's scale.
float SpwCGalaxisFenyesseg(float distance);
// The radar point of a ship for the radar's appear level e; false when the ship is not drawn (a cloaked ship of
// another empire, or outside the radar).
bool SpwRadarPont(const SpwC& s, const urhajotipus& h, float e, float* x, float* y);

// The words beside each button of the column, in this font and cell width, this gap left of the button's ring: a
// formation's name while they are offered (the chosen formation's in its own colour), a weapon group's name and
// whether the selection's weapons of it hold their fire, or the retreat. A button's hot zone reaches
// ButtonWordsWidth left of its ring to take them in, since the player reads and clicks them.
constexpr int BUTTON_WORDS_FONT = 3, BUTTON_WORDS_CELL = 8, BUTTON_WORDS_GAP = 4;
constexpr int FORMATION_CHOSEN_COLOUR = 33;
// The colours of a weapon button's words: all its weapons fire, some hold their fire, all hold it.
constexpr int WEAPON_FIRE_COLOUR = 1, WEAPON_SOME_HOLD_COLOUR = 33, WEAPON_HOLD_COLOUR = 6;
int ButtonWordsWidth(const std::string& words);
// The words beside button i (0 to 9) of the column as the slot offers it now, and their colour.
std::string SpwButtonWords(const SpwC& s, int i);
int SpwButtonWordsColour(const SpwC& s, int i);
// The caption of a running battle in which the player has no ship to move, items of text group 11/1: 50 when his
// planet's guns fight, 51 otherwise; 0 while he has ships there, once the battle is over, or in a battle he does
// not fight in. Item 52 follows it: how to watch the battle run.
int SpwNothingToCommand(const SpwC& s);
// The tooltip of weapon button i: what a click does (its words name it), the retreat's name for the tenth.
std::string SpwButtonTooltip(int i);
// Where the tooltip of the button under the pointer stands: right-aligned to the ring, on the line under its words
// (at the pointer it came up under the ring); other zones' tooltips are left where the pointer put them.
void SpwButtonTooltipPlace(const SpwC& s);

// The colour a fighter record is drawn in (0 to SPW_FIGHTER_COLOURS - 1): the plating of the race whose models
// its design's family wears, as its owner's ships of that family wear it; and the model of that colour.
int SpwFighterColour(const vadasztipus& v);
std::string SpwFighterModel(int colour);

// The least scale a fighter's model is drawn at, in pixels of the logical screen a unit of the model (the generated
// craft shows some nine pixels long): at its make's size, a few hundredths of a ship's, it was a speck of two or
// three pixels where a battle is framed whole.
constexpr float FIGHTER_MIN_PIXELS = 10.0f;

// --- Retreat window (spwc_kep) -------------------------------------------------------------------------------------
void ShowRetreatWindow();
void WriteRetreatWindow();
void HandleRetreatWindow();
// The choice under a pointer: 0 none, 1 retreat, 2 stay; as the window acts on it and as it is drawn.
int RetreatWindowChoice(int x, int y, int width);
int RetreatWindowChoiceDrawn(int x, int y, int titleLength);

// --- Sounds and speech (spwc_hang) ---------------------------------------------------------------------------------
// Loads entry i of the battle's sound table when it is not loaded.
void verifysound(int i);
// Registers the 606 lines of the battle speech table with SpaceWarSpeaker.
void InitSpaceWarSpeech();
// The shown battle's animation counter and its value at the last battle speech (speech at most every 30 counts).
extern int32_t acttick2;
extern int32_t beszedlasttick;

// --- Input and view (spwc_nezet) -----------------------------------------------------------------------------------
void SpaceWar_MouseInit();
void SpaceWar_MouseInit2();
void SpaceWar_Autoscroll();
// The edge scrolling's goal speeds for a pointer at (x, y) in a window of w x h.
void SpaceWar_AutoscrollCel(int x, int y, int w, int h, int* a, int* b);
// Pans the shown battle's view.
void SpaceWar_Move(float dx, float dy);
bool SpaceWar_Move0(float dx, float dy);
void SpaceWar_ZoomFinished();
void SpaceWarKeyboardHandler(int vk, int ch, bool pressed);
void SpaceWarGestureHandler(const sGestureData& gesture);
// A unit-group button of the toolbar in the space battle (screen 11 only).
void spacewar_group_callback(bool pressed, bool store, int group);

// --- Picking and orders (spwc_kijeloles) ----------------------------------------------------------------------------
// How the battle screen sees its units on the screen; the engine's projection unless a test puts its own in (the
// legacy reset puts the engine's back).
struct SpwVetitesTipus {
    // A ship's bounding-sphere centre on the screen; z its camera depth (below 0: in front of the camera).
    void (*hajo)(const SpwC& s, urhajotipus& ship, PONTTYPE* out);
    // A point of the battle (battle units) on the screen; z its camera depth.
    void (*pont)(const SpwC& s, const float* p, PONTTYPE* out);
    // The on-screen length of a distance d at depth z.
    float (*hossz)(float d, float z);
    // The scene point where the view ray through the screen point meets the plane whose first coordinate is value.
    void (*sik)(const PONTTYPE* screen, float value, PONTTYPE* out);
};
extern SpwVetitesTipus SpwVetites;
// The interface clicks the battle screen's controls and orders have played.
extern int32_t SpwKattintasok;
// Plays the interface click and counts it.
void SpwKattint();

// --- Information texts (spwc_info) --------------------------------------------------------------------------------
// Text entry `entry` of the battle's captions used as a format: 5 and 13 take the number twice, 11 the number and
// the text, 14 the number. A format whose conversions do not take these is replaced by the program's own.
std::string SpwInfoFormaz(int entry, const char* format, int number, const char* text);
// The overview's firepower figures: all three divided by 1000 ("K") or 1000000 ("M") when the largest needs it.
void SpwInfoTuzero(const int32_t values[3], char out[3][16]);
// The text entry of the experience rank for an average experience.
int SpwInfoRangBejegyzes(int average);
