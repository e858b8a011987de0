// The selector: a row (or column) of thumbnail entities that the pointer drags and flings. The row follows the
// pointer while held, keeps the release speed, slows by friction and settles on the nearest thumbnail by a
// spring; a bounded list resists passing its ends and springs back, a wrapping list cycles. A tap selects
// (MENUEVENT_CLICK). Positions are in thumbnails; speeds in thumbnails per ms, the position falling by
// speed x ms. Main thread only.
#pragma once

#include "kxlib/Game/entity_menu.h"

#include <cstdint>
#include <vector>

// The last few values of a series. Element 1 is the newest, element 2 the one before; element 0 is the slot
// the next add overwrites.
template <typename T>
class CircularBuffer {
  public:
    void setMaxSize(uint32_t n) {
        values.assign(n, T());
        clear();
    }
    // Forgets the count and writes from the first slot again; the values stay in their slots.
    void clear() {
        count = 0;
        next = 0;
    }
    void add(const T& v) {
        if (values.empty()) return;
        if (count < values.size()) ++count;
        values[next] = v;
        next = (next + 1) % uint32_t(values.size());
    }
    T operator[](uint32_t k) const {
        if (values.empty()) return T();
        const uint32_t n = uint32_t(values.size());
        return values[(next + n - k % n) % n];
    }
    uint32_t size() const { return count; }
    uint32_t capacity() const { return uint32_t(values.size()); }

  private:
    std::vector<T> values;
    uint32_t count = 0;
    uint32_t next = 0;
};

class selectorentity : public menuentity {
  public:
    static EntityClassItem EntityClass;
    static entity* Create();

    selectorentity();
    ~selectorentity() override;

    bool isInstanceOf(EntityClassItem& entityclass) override;
    void load(map* members) override;
    void update(float seconds) override;
    void render(const float2& pos, const float2& scale, float angle, float opacity) override;
    void clear() override;
    int onTouch(const pointer_t& p) override;
    int onRelease(const pointer_t& p) override;
    int onMove(const pointer_t& p) override;
    void reset() override;

    // Lets go of the children without deleting them; the caller owns them from then on.
    void clearSelectorThumbs();
    // Before index, or at the end when index is below 0 (or past the end); a thumbnail from the next update.
    void insertSelectorThumb(entity* e, int index);
    void stopMovement();
    void clampSelectorPos();
    void setSelectorSelected(unsigned child);
    float getSelectorPos() const { return selectorPos; }
    void setSelectorPos(float p);
    float getSelectorListMin() const { return selectorListMin; }
    float getSelectorListMax() const { return selectorListMax; }
    void setSelectorListMin(float v) { selectorListMin = v; }
    void setSelectorListMax(float v) { selectorListMax = v; }
    uint32_t getSelectorNumVisibleThumbs() const { return selectorNumVisibleThumbs; }
    float2& getSelectorSize() { return selectorSize; }

    // Compresses an overshoot past limit to at most 0.25 / 0.6; factor becomes the slope when it acts.
    static float softClamp(float x, float limit, float& factor);

    uint32_t selectorNumVisibleThumbs = 3;
    float2 selectorSize{100, 50}; // the pitch in layout units: x for a row, y for a column
    float selectorMaxSpeed = 5.0f;
    float selectorSlowDownFactor = 0.01f;
    float selectorQuantifyForce = 0.01f;
    float selectorQuantifySlowDownFactor = 0.002f;
    float selectorQuantifySlowDownRange = 0.15f;
    float selectorBoundForce = 0.01f;
    float selectorClickTolerance = 0.05f; // of a window side
    int32_t selectorSelectCenterOnly = 0;
    int32_t selectorBlockMovement = 0;
    float selectorListMin = 0;
    float selectorListMax = -1; // below selectorListMin: the list wraps
    float selectorStepLeftForce = 0;
    float selectorStepRightForce = 0;
    float selectorSelectionWidth = 0; // 0: one thumbnail
    float selectorStepDetectionWidth = 1024;
    int32_t vertical = 0;
    int32_t selectorScissor = 0;
    float selectorPos = 0;
    float speed = 0;
    uint32_t selected = 0;
    float2 thumbscreensize{1, 1}; // the pitch in pixels at the last render
    float dragstartpos = 0;
    int2 dragstartpointer{-1, -1};
    uint32_t lastmovetime = 0;
    CircularBuffer<float> velocities;
    int2 lastpointerpos{-1, -1};
    std::vector<entity*> thumbs; // children without status bit value 2, rebuilt by every update

  private:
    bool bounded() const { return selectorListMax >= selectorListMin; }
    void rebuildThumbs();
};
