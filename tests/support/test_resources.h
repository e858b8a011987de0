// Resource types for tests of the shared resources, the registry and the loaders: a text resource that
// records its loads and a small type hierarchy for type tests.
#pragma once

#include "kxlib/kxres/resource.h"

#include <string>

namespace testsupport {

// Counts its destructions (a clear runs the destructor too).
class probe_t : public resource_base_t {
    KXRES_RESOURCE()
public:
    ~probe_t() override { ++destroyed; }
    int value = 0;
    static int destroyed;
};

// Reads its whole stream as text.
class text_resource_t : public resource_t {
    KXRES_RESOURCE()
public:
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    std::string text;
    int number = 0;
    bool loaded = false;
    resptr<resource_t> link; // a dependency, for chains of resources
    // Every load_from call, with the context it was given.
    static int loads;
    static std::string last_name;
    static std::string last_path;
    static bool last_stream_null;
};

// A second type with the same loader, to register one name under two types.
class other_text_t : public text_resource_t {
    KXRES_RESOURCE()
};

// Marks itself protected, like the renderer's materials and shader programs.
class protected_text_t : public text_resource_t {
    KXRES_RESOURCE()
public:
    protected_text_t() { set_protected(); }
};

// A family shaped like the renderer's render objects.
class node_t : public resource_t {
    KXRES_RESOURCE()
};
class mesh_node_t : public node_t {
    KXRES_RESOURCE()
};
class camera_node_t : public node_t {
    KXRES_RESOURCE()
};

} // namespace testsupport
