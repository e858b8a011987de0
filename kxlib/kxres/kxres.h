// kxres: the process-wide resource registry. One shared instance per (name, type), loaded through the asset
// layer as the flags ask, watched for file changes and reloaded in place. Main thread only.
#pragma once

#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kxres {

// Flags of get_resource; other bits are ignored.
enum : unsigned {
    flag_load = 0x01,         // if not registered, load the resource from its file
    flag_create_empty = 0x02, // if there is still no resource, make a default one
    flag_no_watch = 0x04,     // register, but do not ask for change reports of the file
    flag_no_register = 0x10,  // neither register nor watch
    flag_self_open = 0x20,    // with flag_load: load_from gets a null stream and opens its own source by name
};

// Links the factories into their parents' derived lists. Called once by kxmain_initialise.
void initialise();
// Removes the registry's file watches and drops every registered resource. Called by kxmain_terminate.
void terminate();
// Called once per frame; resources change only through file-change reports.
void update(unsigned int mask);

void drop_all();
void drop_unused(bool include_protected);
void drop_all_but_protected();

// The callback registered with the asset layer for each watched file; data holds the type hash.
void filechangecallback(const std::string& file_name, void* data);

inline uint64_t make_key(unsigned name_hash, unsigned type_hash) {
    return (uint64_t(name_hash) << 32) | type_hash;
}

namespace detail {
// The registered resource under key, or null. Allocates nothing.
resource_t* find(uint64_t key);
// Steps 2 to 6 of a lookup that missed: load, create, register and watch as the flags ask.
resptr<resource_t> load(const string_hash_t& name, unsigned flags, const string_hash_t& type,
                        resptr<resource_t> (*create)());
// Every registered resource whose type derives from type, in key order.
std::vector<resource_t*> list(const string_hash_t& type);
} // namespace detail

template <class T>
resptr<T> get_resource(const string_hash_t& name, unsigned int flags) {
    if (resource_t* r = detail::find(make_key(name, T::get_static_type_hash())))
        return resptr<T>(r->template cast<T>());
    resptr<resource_t> r = detail::load(name, flags, T::get_static_type_hash(), [] {
        resptr<T> t;
        t.create();
        return resptr<resource_t>(t);
    });
    return r.template cast<T>();
}

template <class T>
std::vector<resptr<T>> get_resource_list() {
    std::vector<resptr<T>> out;
    for (resource_t* r : detail::list(T::get_static_type_hash())) out.emplace_back(static_cast<T*>(r));
    return out;
}

} // namespace kxres
