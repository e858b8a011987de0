// The rotary knob: a menu entity the pointer turns about its centre between two angles, freely or in evenly
// spaced levels; a turn that changes the shown angle reports MENUEVENT_VALUECHANGED. Main thread only.
#pragma once

#include "kxlib/Game/entity_menu.h"

#include <cstdint>

class potmeterentity : public menuentity {
  public:
    static EntityClassItem EntityClass;
    static entity* Create();

    potmeterentity();
    ~potmeterentity() override;

    bool isInstanceOf(EntityClassItem& entityclass) override;
    void load(map* members) override;
    int onTouch(const pointer_t& p) override;
    int onRelease(const pointer_t& p) override;
    int onMove(const pointer_t& p) override;
    void reset() override;

    void setLevel(int value);
    void setAngle(float value);

    float minangle = 0; // radians
    float maxangle = 0; // radians
    int32_t numlevels = 0; // 0 turns freely
    // Compared with squared pointer distances as it is: a dead zone of d pixels needs d * d / renderscale.y.
    float innerradius = 0;
    int32_t level = 0;
    float rawangle = 0; // the turn before quantisation, kept between levels
    int2 lastpointerpos{-1, -1}; // x below 0: no move recorded while captured
};
