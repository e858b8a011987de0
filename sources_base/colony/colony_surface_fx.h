// Short-lived effects of the colony view and its ground battle: the ruins of a destroyed building with their flash
// and fire lights, scorch decals, chimney smoke, the battle's machine-gun tracers and the geyser list. The elements
// live in the colony's effect lists, which refresh them once per battle tick and update (draw) them every frame.
// Their presentation draws come from this machine's own generator, so that no peer's synchronised streams move
// with what one player happens to watch. Legacy thread only.
#pragma once

#include "sources_base/colony/colony_elements.h"
#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>
#include <vector>

struct textureDescriptor_;

// The colony view's ruins (with their lights) and chimney smoke.
extern ElementList RomTarolo;
extern ElementList FustDoboz;

// The ruins of one building: the collapsing building model and the rubble fading in and out.
class Rom : public Element {
public:
    // Takes over the model of the building in `slot` of `planet` (the shown planet's); puts down the rubble, a
    // scorch decal in Villamok, and the flash and fire lights in RomTarolo.
    Rom(int planet, int slot);
    bool Refresh() override;
    void Update() override;

    meshid buildingmodel;
    meshid rubblemodel;
    float romz = 0, romx = 0, romy = 0;
    int32_t romcellx = 0, romcelly = 0;
    float romframe = -2;
    uint8_t fadeout = 0;
    uint8_t fadein = 1;
    uint8_t collapsing = 1;
    float rubbletransparency = 1.0f;
    float collapsefactor = 0.01f; // the building's transparency is its square
    int32_t romtype = 0;
    int32_t romplanet = 0;
};

// A light of the ruins: kind 0 a white flash, 1 an orange fire glow. It weakens to 0.9 of itself each tick and is
// removed once at 2000 or below.
class Feny : public Element {
public:
    Feny(float z, float x, float y, int kind);
    bool Refresh() override;

    PONTTYPE pos;
    int32_t strength = 50000;
    int32_t kind = 0;
    lightid light;
};

// A scorch decal on the ground; it darkens and fades by single steps of a tenth's chance per tick until gone.
class Koszfolt : public Element {
public:
    Koszfolt(float x, float y, float z, textureDescriptor_* texture, float width, float depth);
    bool Refresh() override;
    void Update() override;

    float x, y, z; // centre and ground height
    float width, depth;
    textureDescriptor_* texture;
    int32_t fade = 0; // 0 to 255
};

// Chimney smoke of a building of the shown planet: one puff per tick while the building works.
class KemenyFust : public Element {
public:
    KemenyFust(float z, float x, float y, int slot);
    bool Refresh() override;

    PONTTYPE pos;
    int32_t slot = 0;
};

// A line effect; kind 2 is a tracer that stays hidden for `timer` refreshes and shows for one.
struct LineParticle {
    LineParticle(float z0, float x0, float y0, float z1, float x1, float y1, int red, int green, int blue, int value,
                 int kind);
    float start[3], end[3]; // (vertical, x, y)
    int32_t red, green, blue;
    int32_t value, kind, timer;
    // Counts a tracer down; true when its timer had already run out.
    bool Refresh();
    // A tracer whose timer has run out: a white-hot third fading to orange, then to nothing.
    void Draw() const;
};

// A growable list of line effects; a null entry is a free place.
class Lines {
public:
    Lines() = default;
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;
    ~Lines() { RemoveAllLine(); }
    // A tracer: a random piece, around its middle, of the line from the target end a to the muzzle end e, hidden
    // for `delay` refreshes.
    void AddMachineGunLine(const PONTTYPE* a, const PONTTYPE* e, int delay);
    // A line into the first free place.
    void Add(LineParticle* line);
    void Refresh();
    void Draw() const;
    void RemoveAllLine();
    int Count() const;

    std::vector<LineParticle*> lines;
};
// The colony's line effects ("class": the 3D engine's line function Lines hides the type where both are declared).
extern class Lines Vonalak;
// Refreshes of the line lists since start-up.
extern int32_t LinesRefreshCount;

// A geyser of the colony surface: it plays for `active` ticks, rests for `pause`, and so on.
class Geyser {
public:
    Geyser(float z, float x, float y, int planet);
    void Refresh();

    PONTTYPE pos;
    int32_t planet = 0;
    int32_t active = 50, pause = 50;
    int32_t counter = 0;
};

class Geysers {
public:
    Geysers() = default;
    Geysers(const Geysers&) = delete;
    Geysers& operator=(const Geysers&) = delete;
    ~Geysers() { RemoveAllGeyser(); }
    void Add(Geyser* g);
    void Refresh();
    void RemoveAllGeyser();

    std::vector<Geyser*> geysers;
};
extern Geysers Gejzirek;
