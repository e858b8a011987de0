// Small shared types of the legacy game: short-lived visual effects and the list that owns them, the speed-driven
// camera value of the colony, galaxy map and battle cameras, the blink markers of buildings in the colony's
// developer mode, and a few helpers. Legacy thread only.
#pragma once

#include "sources_base/world/cstr.h"
#include "sources_base/world/vec2.h" // sqr

#include <cstdint>

// A visual effect. Refresh answers true when the effect has finished and may be deleted (the base always does);
// Update draws it (the base draws nothing). Elements live on the heap and belong to the list they are added to.
class Element {
public:
    Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    virtual ~Element() = default;
    virtual bool Refresh() { return true; }
    virtual void Update() {}

    Element* next = nullptr; // the next element of its list, null at the end
};

// The owning list of effects, newest first.
class ElementList {
public:
    ElementList() = default;
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;
    ~ElementList() { RemoveAll(); }

    // Makes e the new head; answers e.
    Element* Add(Element* e);
    // Refreshes every element from the head; one that has finished is unlinked and deleted at once, and the walk
    // goes on with the element after it.
    void Refresh();
    // Draws every element from the head to the end.
    void Update();
    // Deletes every element.
    void RemoveAll();
    int Count() const;
    // The n-th element from the head (0 the head); null when the list is shorter.
    Element* Get(int n) const;

    Element* head = nullptr;
};

// A camera value driven by a speed that decays towards 0; its position may wrap with a period and maps to the
// value through an exponent (0: the value is the position).
class cValueInterpolator2 {
public:
    cValueInterpolator2(float maxSpeed, float acceleration, float deceleration, float period, float minimum,
                        float maximum, float exponent, float defaultValue);

    // Stores the settings; position, value and speed stay as they are.
    void Setup(float maxSpeed, float acceleration, float deceleration, float period, float minimum, float maximum,
               float exponent, float defaultValue);
    // The default value, standing still.
    void Reset();
    void SetValue(float v);
    // Adds an impulse to the speed, held within -maxSpeed .. maxSpeed.
    void SetTargetSpeed(float d);
    // Advances by dt seconds; nothing moves while maxSpeed is 0.
    void Refresh(float dt);
    float GetValue() const { return value; }
    float GetSpeed() const { return speed; }

    float maxSpeed;
    float acceleration; // kept with the settings; no operation uses it
    float deceleration; // speed lost per second towards 0
    float period;       // wrap period of the position; 0 or less: no wrap
    float minimum;
    float range;        // maximum - minimum
    float exponent;
    float defaultValue;
    float position;     // in 0..1 while the exponent is not 0
    float value;
    float speed;        // of the position, per second

private:
    void position_from_value();
};

// A developer's blink marker of a building type: an offset from the building; it never finishes.
class EpuletVillogo : public Element {
public:
    EpuletVillogo(float x, float y, float z, bool selected)
        : markerX(x), markerY(y), markerZ(z), markerSelected(selected) {}
    bool Refresh() override { return false; }
    void Update() override {}

    float markerX, markerY, markerZ;
    uint8_t markerSelected;
};

struct SDL_RWops;

// The blink markers of one building type, one of them selected.
class EpuletVillogok : public ElementList {
public:
    using ElementList::Add;
    // A new selected marker at the head, at a random offset of -60..60 on two axes and -200 on the third; every
    // other marker is deselected. The offset is a presentation draw: it moves no synchronised stream.
    void Add();
    void DeSelectAll();
    // Moves the selection (the last selected marker in list order) to the next marker, from the last to the head.
    void SelectNext();
    // Moves it to the previous marker, from the head to the last.
    void SelectPrev();
    // Writes the list into the stream: nothing at all.
    void Save(SDL_RWops* stream);
};

// One marker list per building type (record t - 1 for type t).
extern EpuletVillogok EpuletekVillogok[60];

// The developer key that stores every type's markers in "colony/EpuletVillogoPos.dat". The lists write nothing, so
// the file is neither opened nor emptied.
void SaveBlinkMarkers();

float sqrf(float x);
double pow_(double a, double b);
// The text with the Hungarian article "a"/"az" fitted to the following word when the language is Hungarian (4),
// otherwise a plain copy.
CString a2az(const char* text);
