// The handles by which records of the world name their objects in the 3D scene: a container id and a slot index,
// plain numbers that only the drawing side resolves (draw3d/3dsystem.h), so that a record can hold them headless.
#pragma once

#include <cstdint>

struct XVBStruct;

// The id of a container, issued from 1 and never reused; 0 means none. Binding the null container gives it an id
// that resolves to null. A freed container's id is unbound and resolves to null from then on.
struct xvbp_id {
    uint32_t id;
    xvbp_id() : id(0) {}
    explicit xvbp_id(XVBStruct* container);
    xvbp_id& operator=(XVBStruct* container);
    XVBStruct* operator->() const;
    operator XVBStruct*() const;
};
// The handle of one child slot: a container id and the slot index (-1 after removal).
struct meshid {
    xvbp_id xvbp;
    int32_t mb = -1;
    meshid() = default;
};

// The handle of one light: the owning slot and the index in its list.
struct lightid {
    meshid mesh;
    int32_t index = 0;
    lightid() = default;
};
