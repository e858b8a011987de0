// The factory list, the set of live named resources and reloading in place.
#include "kxlib/kxres/resource.h"

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/stdh/clock.h"

#include <SDL.h>

// Constant-initialised, so factories constructed during static initialisation in any order find it ready.
constinit factory_base_t* factory_base_t::m_first = nullptr;

// Each factory puts itself at the head, so the list runs from the last constructed to the first.
// The name pointer is kept without a copy and must outlive the factory.
factory_base_t::factory_base_t(const char* type_name)
    : m_type_hash(type_name), m_type_name(type_name), m_next(m_first) {
    m_first = this;
}

// The walk starts at this factory, so a type counts as derived from itself. It follows parents,
// not m_derived, and so works before initialise has run.
bool factory_base_t::is_derived_from(const string_hash_t& type) const {
    for (const factory_base_t* f = this; f; f = f->get_parent_factory())
        if (unsigned(f->m_type_hash) == unsigned(type)) return true;
    return false;
}

factory_base_t* factory_base_t::get_factory(const string_hash_t& type) {
    for (factory_base_t* f = m_first; f; f = f->m_next)
        if (unsigned(f->m_type_hash) == unsigned(type)) return f;
    return nullptr;
}

std::vector<std::string> factory_base_t::get_type_names(const string_hash_t& type) {
    std::vector<std::string> names;
    for (factory_base_t* f = m_first; f; f = f->m_next)
        if (f->is_derived_from(type)) names.emplace_back(f->m_type_name);
    return names;
}

void factory_base_t::initialise() {
    // All lists are emptied before the first is filled; clearing a parent in the second loop could
    // discard children already added to it.
    for (factory_base_t* f = m_first; f; f = f->m_next) f->m_derived.clear();
    for (factory_base_t* f = m_first; f; f = f->m_next)
        if (factory_base_t* parent = f->get_parent_factory()) parent->m_derived.push_back(f);
}

resource_base_t::factory_t::factory_t() : factory_base_t("resource_base_t") {}

resptr<resource_base_t> resource_base_t::factory_t::create() const {
    resptr<resource_base_t> r;
    r.create();
    return r;
}

resource_base_t::factory_t resource_base_t::m_factory;

void resource_base_t::clear() { clear_in_place(this); }

// The count is a plain integer, so references to one object must not be changed from several
// threads at once. r must not be null.
void resptr_release(resource_base_t* r) {
    if (--r->m_ref_count == 0) delete r;
}

meta_data_t::meta_data_t(const std::string& full_name) : name(full_name) {
    // For "a/b/c.txt" the last separator is at 3, so path becomes "a/b/"; a name without a
    // separator leaves it empty.
    const size_t slash = full_name.find_last_of("/\\");
    if (slash != std::string::npos) path = full_name.substr(0, slash + 1);
}

std::unordered_set<resource_t*> resource_t::m_all_resources;

KXRES_RESOURCE_IMPL(resource_t, resource_base_t)
KXRES_RESOURCE_IMPL(resource_single_t, resource_t)
KXRES_RESOURCE_IMPL(resource_base_single_t, resource_base_t)

resource_t::resource_t() { m_all_resources.insert(this); }

resource_t::resource_t(const resource_t& o) : resource_base_t(o), m_name(o.m_name), m_flags(o.m_flags) {
    m_all_resources.insert(this);
}

// clear_in_place runs this and then the constructor, so clear() removes the object from the set
// and inserts it again. A loop over the set must therefore not clear or reload its elements.
resource_t::~resource_t() { m_all_resources.erase(this); }

void resource_t::load_from(SDL_RWops*, meta_data_t*) { clear(); }

void resource_t::save_to(SDL_RWops*) const {}

void resource_t::reload(bool retry) {
    // The text is copied because load_from resets the object, m_name included, while the context
    // is in use.
    const std::string text = m_name.c_str() ? m_name.c_str() : "";
    SDL_RWops* rw = AssetHelper::OpenFile(text, "rb", 0);
    // A file being rewritten is waited for, but one that is gone must not hold the main thread for ever;
    // a resource without a name text has no file to wait for.
    for (int attempt = 0; retry && !rw && !text.empty() && attempt < reload_retries; ++attempt) {
        // This blocks the calling thread, for at most 10 x 200 ms = 2 s in total.
        kxclock::delay(reload_retry_ms);
        rw = AssetHelper::OpenFile(text, "rb", 0);
    }
    if (rw) {
        meta_data_t context(text);
        load_from(rw, &context);
        SDL_RWclose(rw);
    } else if (retry) {
        AssetHelper::ReportFileProblem(text, nullptr, "the resource keeps its contents");
    } else {
        // Without retry, a file that cannot be opened resets the resource to its default, keeping
        // count, name and flags.
        clear();
    }
}
