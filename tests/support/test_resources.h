// Resource types for tests of the shared resources, the registry and the loaders: a text resource that
// records its loads, a small type hierarchy for type tests, and stand-ins for the sound module's resource
// types, which exercise the same families of the resource road as the real ones.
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

namespace kxsnd {

// Like the sound object: no factory of its own, and clear() detaches instead of resetting.
class sound_t : public resource_base_t {
public:
    sound_t() = default;
    sound_t(std::string name, int a, int b, int c, string_hash_t category)
        : name(std::move(name)), a(a), b(b), c(c), category(category) {}
    void clear() override { detached = true; }
    std::string name;
    int a = 0, b = 0, c = 0;
    string_hash_t category;
    bool detached = false;
};

// Like the sample chunk: decodes the given stream, or opens the file by the context's name when it is null.
class sound_chunk_t : public resource_t {
    KXRES_RESOURCE()
public:
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    std::string samples;
};

// Like the platform sounds: a factory-less base and two self-opening types parented to resource_single_t.
class sound_minav_t : public resource_single_t {
public:
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    int handle = 0;
    bool stream_was_null = false;
    std::string opened_name;
    std::string opened_path;
};
class sound_minav_stream_t : public sound_minav_t {
    KXRES_RESOURCE()
};
class sound_minav_chunk_t : public sound_minav_t {
    KXRES_RESOURCE()
};

} // namespace kxsnd

} // namespace testsupport
