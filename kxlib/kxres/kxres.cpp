// The resource registry: (name hash, type hash) -> one shared instance, watched and reloaded in place.
#include "kxlib/kxres/kxres.h"

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/stdh/stdh.h"

#include <SDL.h>

#include <map>
#include <utility>

namespace kxres {

namespace {
// Each entry holds one counted reference, so a count of 1 means that no resptr outside the
// registry holds the object. The name hash fills the high 32 bits of the key, so entries of one
// name sit side by side, ordered by type hash.
std::map<uint64_t, resptr<resource_t>> m_resources;
}

void initialise() { factory_base_t::initialise(); }

void terminate() {
    update(0xFFFFFFFF);
    AssetHelper::UnregisterFileMonitoringCallback(&filechangecallback);
    drop_all();
}

void update(unsigned int) {}

void drop_all() {
    // The registry is already empty while the old entries are destroyed.
    auto old = std::exchange(m_resources, {});
    old.clear();
}

// Passes repeat until one erases nothing, because destroying a resource may release others it
// refers to. If A has count 1 and holds B, whose count is 2, erasing A leaves B at 1 and a later
// pass takes it.
void drop_unused(bool include_protected) {
    bool erased = true;
    while (erased) {
        erased = false;
        for (auto it = m_resources.begin(); it != m_resources.end(); ++it) {
            resource_t* r = it->second;
            if (r->get_ref_count() == 1 && (include_protected || !r->is_protected())) {
                m_resources.erase(it);
                erased = true;
                // The erase invalidates the iterator, and the destructor may have lowered the
                // count of an entry already passed, so the scan restarts from the beginning.
                break;
            }
        }
    }
}

// Counts are ignored here, unlike in drop_unused: an outside holder keeps its object alive, but
// the next get_resource for that key misses.
void drop_all_but_protected() {
    auto it = m_resources.begin();
    while (it != m_resources.end()) {
        if (it->second->is_protected()) {
            ++it;
            continue;
        }
        auto run_end = it;
        while (run_end != m_resources.end() && !run_end->second->is_protected()) ++run_end;
        it = m_resources.erase(it, run_end);
    }
}

void filechangecallback(const std::string& file_name, void* data) {
    // The key is rebuilt from the reported file name and the type hash carried in data, so the
    // file name must hash to the same value as the resource's name.
    const string_hash_t name(file_name);
    auto it = m_resources.find(make_key(name, unsigned(reinterpret_cast<uintptr_t>(data))));
    if (it == m_resources.end()) return;
    // The entry may be dropped while loading; keep the object alive until the reload ends.
    resptr<resource_t> r = it->second;
    r->reload(true);
}

namespace detail {

resource_t* find(uint64_t key) {
    auto it = m_resources.find(key);
    return it == m_resources.end() ? nullptr : static_cast<resource_t*>(it->second);
}

resptr<resource_t> load(const string_hash_t& name, unsigned flags, const string_hash_t& type,
                        resptr<resource_t> (*create)()) {
    push_memory_context(get_global_memory_context());
    resptr<resource_t> r;
    const char* text = name.c_str();
    if ((flags & flag_load) && !text) {
        // The text names the file; a bare number cannot be opened.
        SDL_Log("get_resource: name %u has no text, not loaded\n", unsigned(name));
    } else if (flags & flag_load) {
        // A self-opening resource is created before its source is known to exist, so r is set here
        // even without flag_create_empty.
        if (flags & flag_self_open) {
            r = create();
            meta_data_t context(text);
            r->load_from(nullptr, &context);
        } else if (SDL_RWops* rw = AssetHelper::OpenFile(text, "rb", 0)) {
            r = create();
            meta_data_t context(text);
            r->load_from(rw, &context);
            SDL_RWclose(rw);
        }
    }
    if (!r && (flags & flag_create_empty)) r = create();
    if (r) {
        // The name arrives only after load_from, so a first load must take it from the context.
        r->set_name(name);
        if (!(flags & flag_no_register)) {
            // This replaces an entry that a nested load may have made under the same key.
            m_resources[make_key(name, r->get_type_hash())] = r;
            if (!(flags & flag_no_watch) && text)
                AssetHelper::RegisterFileMonitoringCallback(
                    text, &filechangecallback, reinterpret_cast<void*>(uintptr_t(unsigned(type))));
        }
    }
    pop_memory_context();
    return r;
}

std::vector<resource_t*> list(const string_hash_t& type) {
    std::vector<resource_t*> out;
    for (auto& [key, r] : m_resources)
        if (r->is_derived_from(type)) out.push_back(r);
    return out;
}

} // namespace detail

} // namespace kxres
