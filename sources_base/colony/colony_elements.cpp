// Effect elements, the camera value interpolator, the building blink markers and small helpers; see the header.
#include "sources_base/colony/colony_elements.h"

#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"

#include <algorithm>
#include <cmath>

// --- Elements --------------------------------------------------------------------------------------------------

Element* ElementList::Add(Element* e) {
    // The old next of e is overwritten, so an element that is already in a list must not be added
    // again: the chain would be cut or closed into a loop.
    e->next = head;
    head = e;
    return e;
}

void ElementList::Refresh() {
    Element* elozo = nullptr;
    Element* e = head;
    while (e) {
        // Read before the refresh, because e may be deleted below and its next is then gone.
        Element* kovetkezo = e->next;
        // The link that led to e, either head or the predecessor's next, is turned to the
        // following element before the delete, so the chain stays whole.
        if (e->Refresh()) {
            (elozo ? elozo->next : head) = kovetkezo;
            delete e;
        } else {
            // Moves on only past survivors, so several finished elements in a row are all unlinked
            // from the same predecessor.
            elozo = e;
        }
        e = kovetkezo;
    }
}

void ElementList::Update() {
    for (Element* e = head; e; e = e->next) e->Update();
}

void ElementList::RemoveAll() {
    while (head) {
        Element* e = head;
        // head moves on before the delete, so it never points at a freed element; the list ends
        // empty and can be filled again.
        head = e->next;
        delete e;
    }
}

int ElementList::Count() const {
    int n = 0;
    for (const Element* e = head; e; e = e->next) ++n;
    return n;
}

// n counts down to 0 at the wanted element. A negative n skips the loop and fails the last test,
// which gives null as well.
Element* ElementList::Get(int n) const {
    Element* e = head;
    for (; e && n > 0; --n) e = e->next;
    return n == 0 ? e : nullptr;
}

// --- The value interpolator ------------------------------------------------------------------------------------

cValueInterpolator2::cValueInterpolator2(float maxSpeed_, float acceleration_, float deceleration_, float period_,
                                         float minimum_, float maximum_, float exponent_, float defaultValue_) {
    Setup(maxSpeed_, acceleration_, deceleration_, period_, minimum_, maximum_, exponent_, defaultValue_);
    // Setup leaves the motion state alone, so it is zeroed here; defaultValue takes effect only
    // with Reset.
    position = value = speed = 0.0f;
}

void cValueInterpolator2::Setup(float maxSpeed_, float acceleration_, float deceleration_, float period_,
                                float minimum_, float maximum_, float exponent_, float defaultValue_) {
    maxSpeed = maxSpeed_;
    acceleration = acceleration_;
    deceleration = deceleration_;
    period = period_;
    minimum = minimum_;
    range = maximum_ - minimum_;
    exponent = exponent_;
    defaultValue = defaultValue_;
}

// The inverse of the mapping in Refresh. With minimum 10, range 100, exponent 2 and value 35 the
// position is 0.25 to the power 1/2 = 0.5, and Refresh gets back 10 + 100 * 0.25 = 35.
void cValueInterpolator2::position_from_value() {
    if (exponent == 0.0f) {
        position = value;
        return;
    }
    if (value <= minimum) {
        position = 0.0f;
        return;
    }
    const float d = value - minimum;
    // The comparison also keeps a range of 0 away from the division: a value above the minimum
    // then gives 1.
    position = d >= range ? 1.0f : std::pow(d / range, 1.0f / exponent);
}

void cValueInterpolator2::Reset() {
    value = defaultValue;
    position_from_value();
    speed = 0.0f;
}

void cValueInterpolator2::SetValue(float v) {
    // Stored without limits; a value outside the range is pulled in only by the next Refresh that
    // runs with an exponent.
    value = v;
    position_from_value();
}

// d is added to the present speed: with maxSpeed 10, a speed of 8 and d of 5 give 10. maxSpeed
// must not be negative, since std::clamp needs ordered bounds.
void cValueInterpolator2::SetTargetSpeed(float d) { speed = std::clamp(speed + d, -maxSpeed, maxSpeed); }

void cValueInterpolator2::Refresh(float dt) {
    if (maxSpeed == 0.0f) return;
    const float s = speed;
    float a = 0.0f;
    if (s < 0.0f) {
        a = deceleration;
        // Held at 0, so that the slowdown cannot push the value back the other way.
        speed = std::min(s + a * dt, 0.0f);
    } else if (s > 0.0f) {
        a = -deceleration;
        speed = std::max(s + a * dt, 0.0f);
    }
    // The time really spent slowing down, shorter than dt when the speed reaches 0 early: speed
    // 10, deceleration 20 and dt 1 give -10 / -20 = 0.5. At rest a is 0 and must not divide.
    const float t = a != 0.0f ? (speed - s) / a : 0.0f;
    position += speed * dt + a * t * t * 0.5f;

    // fmod keeps the sign, so with a period of 360 a position of -370 becomes -10 and not 350.
    if (period > 0.0f) position = std::fmod(position, period);
    if (exponent != 0.0f) {
        // Clamped before the power, because a negative base with a fractional exponent gives no
        // number.
        position = std::clamp(position, 0.0f, 1.0f);
        value = minimum + range * std::pow(position, exponent);
    } else {
        value = position;
    }
}

// --- Blink markers ---------------------------------------------------------------------------------------------

EpuletVillogok EpuletekVillogok[60];

void EpuletVillogok::Add() {
    DeSelectAll();
    // A developer's marker is no game state: it draws from the presentation generator, so a network game keeps its
    // peers in step.
    const float x = float(presentation_random(121) - 60);
    const float y = float(presentation_random(121) - 60);
    ElementList::Add(new EpuletVillogo(x, y, -200.0f, true));
}

void EpuletVillogok::DeSelectAll() {
    // The casts in this class rely on the list holding EpuletVillogo objects only, although the
    // inherited Add accepts any Element.
    for (Element* e = head; e; e = e->next) static_cast<EpuletVillogo*>(e)->markerSelected = 0;
}

namespace {

// The last selected marker in list order and its index; null when none is selected.
EpuletVillogo* utolso_kijelolt(const ElementList& list, int& index) {
    EpuletVillogo* talalt = nullptr;
    int i = 0;
    for (Element* e = list.head; e; e = e->next, ++i) {
        auto* v = static_cast<EpuletVillogo*>(e);
        if (v->markerSelected) {
            talalt = v;
            index = i;
        }
    }
    return talalt;
}

} // namespace

void EpuletVillogok::SelectNext() {
    int k = 0;
    EpuletVillogo* v = utolso_kijelolt(*this, k);
    if (!v) return;
    // Cleared before the next one is set: with a single marker both are the same object, which has
    // to end up selected.
    v->markerSelected = 0;
    static_cast<EpuletVillogo*>(v->next ? v->next : head)->markerSelected = 1;
}

void EpuletVillogok::SelectPrev() {
    int k = 0;
    EpuletVillogo* v = utolso_kijelolt(*this, k);
    if (!v) return;
    v->markerSelected = 0;
    // A selected marker was found, so the list is not empty and Get finds an element for either
    // index.
    static_cast<EpuletVillogo*>(Get(k > 0 ? k - 1 : Count() - 1))->markerSelected = 1;
}

void EpuletVillogok::Save(SDL_RWops*) {}

void SaveBlinkMarkers() {
    // Every list's Save writes nothing: opening the file for writing would only empty what a developer stored in
    // it, so it is left alone.
}

namespace {
// The markers are heap objects in global lists, so a reset of the legacy state has to free them
// one list at a time.
QTV_AT_START(Legacy_RegisterReset([] {
    for (EpuletVillogok& list : EpuletekVillogok)
        list.RemoveAll();
}));
} // namespace

// --- Helpers ---------------------------------------------------------------------------------------------------

float sqrf(float x) { return x * x; }

double pow_(double a, double b) { return std::pow(a, b); }

namespace {
constexpr int language_hungarian = 4;
} // namespace

CString a2az(const char* text) { return Lang == language_hungarian ? Magyar_a2az_konverter(text) : CString(text); }
