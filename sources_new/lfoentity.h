// The oscillator entity: a menu entity whose position, size, angle and opacity are swung while it is drawn by
// low-frequency oscillators from its layout ("lfo"). Each render adds the outputs, draws and puts the layout
// values back. The waves run on frame time, their envelopes on the tick clock. Main thread only.
#pragma once

#include "kxlib/Game/entity_menu.h"

#include <cstdint>
#include <vector>

class lfoentity : public menuentity {
  public:
    struct lfo {
        lfo();
        // The envelope begins to fall envelopeStartTime ms after t (tick clock).
        void restartLfo(uint32_t t);

        int32_t type;          // 0 sine, 1 triangle, 2 sawtooth
        float phase;           // seconds added to the clock
        float frequency;       // cycles per second
        float amplitude;       // radians for an angle target
        float offset;          // added to the wave
        float* target;         // one of pos.x, pos.y, scale.x, scale.y, angle, opacity of the owner; null: none
        int32_t envelopeStartTime; // ms
        uint32_t starttime;    // tick count at which the envelope begins to fall
        float envelopeDecay;   // seconds from 1 to 0; 0: no envelope
        float value;           // output of the last update
        float envelope;        // 0 to 1, of the last update
        int32_t inherited;     // 0: the entity's own member; 1: the transform handed down; other: nothing
        int32_t copypos;       // 1 on a scale oscillator: a companion moves the position
    };

    static EntityClassItem EntityClass;
    static entity* Create();

    lfoentity();
    ~lfoentity() override;

    bool isInstanceOf(EntityClassItem& entityclass) override;
    void load(map* members) override;
    void update(float seconds) override;
    void render(const float2& pos, const float2& scale, float angle, float opacity) override;
    void clear() override;

    // t is a tick count in ms. The waves start over at the next update.
    void restartAllLfos(uint32_t t);
    // Every oscillator entity below e (e itself not included).
    static void restartSubentityLfos(entity* e, uint32_t t);
    void restartAllAndSubentityLfos(uint32_t t);

    float clock = 0; // seconds of oscillator time; 0 marks a fresh start
    std::vector<lfo> lfos;
};
