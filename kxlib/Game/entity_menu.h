// The interactive entity: a sensitive area that follows its rendered transform, an active and an inactive
// look switched on hover or click, optional rotation, snapping and padding against the visible window, and
// the dispatch of pointer records over a whole tree into an event queue the screen reads. Main thread only.
#pragma once

#include "kxlib/Game/entity.h"
#include "kxlib/Game/pointer.h"

#include <functional>
#include <string>
#include <vector>

class menuentity : public entity {
  public:
    enum menueventtype : int32_t {
        MENUEVENT_NONE = 0,
        MENUEVENT_CLICK = 1,
        MENUEVENT_VALUECHANGED = 4,
    };
    struct menuevent {
        menueventtype type;
        menuentity* entity;
    };
    enum edgesnap_t : int32_t {
        EDGE_SNAP_NONE = 0,
        EDGE_SNAP_TOPLEFT = 1,
        EDGE_SNAP_TOP = 2,
        EDGE_SNAP_TOPRIGHT = 3,
        EDGE_SNAP_LEFT = 4,
        EDGE_SNAP_RIGHT = 5,
        EDGE_SNAP_BOTTOMLEFT = 6,
        EDGE_SNAP_BOTTOM = 7,
        EDGE_SNAP_BOTTOMRIGHT = 8,
    };

    static EntityClassItem EntityClass;
    static entity* Create();

    menuentity();
    menuentity(const std::string& name, const float2& pos, const float2& size, kx3d::color8u color,
               const std::string& texturename);
    ~menuentity() override;

    bool isInstanceOf(EntityClassItem& entityclass) override;
    void load(map* members) override;
    void update(float seconds) override;
    // Renders (with the subtree) only when the active state allows it.
    void render(const float2& pos, const float2& scale, float angle, float opacity) override;
    void clear() override;

    // Snapping, padding and stretching against the area visible through the alignment.
    virtual void recalculateEdgePosition(bool recurse, const float2& spacescale, entity::align_t mode,
                                         const float2& refsize);
    // Pointer handlers of this entity alone: the event type they report, or 0.
    virtual int onTouch(const pointer_t& p);
    virtual int onRelease(const pointer_t& p);
    virtual int onMove(const pointer_t& p);
    virtual void reset();

    // Hit test of a point in logical pixels against the last render.
    bool intersect(const int2& p);
    void setActive(bool state);
    // Offers one pointer record to every taking-part entity of this root's tree; fills events. Handlers must
    // not dispatch again on the same root.
    void handleTouchEvents(const pointer_t& p);
    void buildEntityList(std::vector<menuentity*>& list);
    // reset() of each entity of the list (of this tree when null); the root lets go of the pointer.
    void resetControls(std::vector<menuentity*>* list);
    void insertEvent(menueventtype type, menuentity* reporter);

    float angleaccum = 0;
    float2 anglespeed{0, 0}; // radians per second; step in radians (0: smooth)
    float2 sensext{0, 0};
    std::string texturename_active;
    kx3d::color8u color_active;
    kx3d::color8u inactivecolor;
    std::string meta;
    float sensradius = 0;
    resptr<kx3d::texture_t> texture_active;
    resptr<kx3d::texture_t> texture_inactive;
    int32_t enabled = 1; // above 0 takes part; 0 only the descendants; below 0 none of the subtree
    bool managechildren = false;
    bool renderifactive = true;
    bool renderifinactive = true;
    bool activateonhover = false;
    bool activateonclick = false;
    bool deactivateonclick = false;
    int2 touchpos{0, 0};
    float3 anglecache{0, 0, 1}; // angle, sine, cosine
    int32_t edgesnap = EDGE_SNAP_NONE;
    int32_t stretchpos = 0;
    int32_t screenwidthalign = 0;
    float4 screenpadding{0, 0, 0, 0}; // left, right, top, bottom
    bool activestatus = false;
    bool inactivetexturepending = false;
    bool captured = false;
    bool capturespointer = false;
    bool touchedinside = false;
    menuentity* capturedentity = nullptr;
    std::vector<menuevent> events;
    std::vector<std::function<void()>> clicklisteners;
    std::vector<std::function<void(bool)>> activationlisteners;

  private:
    std::vector<menuentity*> entitylist; // reused by every dispatch of this root
};
