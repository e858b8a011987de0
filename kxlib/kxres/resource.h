// Shared objects with an intrusive reference count (resource_base_t, held by resptr), named loadable
// resources (resource_t) and the static per-type factories that give them run-time type identity by name hash.
#pragma once

#include "kxlib/String/string_hash.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

struct SDL_RWops;
class resource_base_t;

// Drops one count and deletes the object at zero (out of line: one copy of the release path).
void resptr_release(resource_base_t* r);

// A counted reference: one pointer; the count lives in the object, so any raw pointer to a live resource can
// be wrapped again at any time.
template <class T>
class resptr {
public:
    resptr() = default;
    resptr(T* p) { set(p); }
    resptr(const resptr& o) { set(o.m_ptr); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    resptr(const resptr<U>& o) {
        set(static_cast<U*>(o));
    }
    resptr(resptr&& o) noexcept { std::swap(m_ptr, o.m_ptr); }
    ~resptr() { set(nullptr); }

    // The one place where counts change: the new object is counted before the old one is released.
    void set(T* p) {
        T* const q = m_ptr;
        if (p == q) return;
        if (p) ++p->m_ref_count;
        m_ptr = p;
        if (q) resptr_release(q);
    }

    resptr& operator=(T* p) {
        set(p);
        return *this;
    }
    resptr& operator=(const resptr& o) {
        set(o.m_ptr);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    resptr& operator=(const resptr<U>& o) {
        set(static_cast<U*>(o));
        return *this;
    }
    // Swaps: this one takes o's object, o releases this one's former object when it goes.
    resptr& operator=(resptr&& o) noexcept {
        if (this != &o) std::swap(m_ptr, o.m_ptr);
        return *this;
    }

    T* operator->() const { return m_ptr; }
    operator T*() const { return m_ptr; }

    template <class... A>
    const resptr& create(A&&... args) {
        set(new T(std::forward<A>(args)...));
        return *this;
    }

    // Empty unless the object's type derives from U.
    template <class U>
    resptr<U> cast() const {
        return m_ptr ? resptr<U>(m_ptr->template cast<U>()) : resptr<U>();
    }

private:
    T* m_ptr = nullptr;
};

// One static instance per resource type; the instances form a process-wide list headed by m_first.
class factory_base_t {
public:
    explicit factory_base_t(const char* type_name);
    virtual ~factory_base_t() = default;
    factory_base_t(const factory_base_t&) = delete;
    factory_base_t& operator=(const factory_base_t&) = delete;

    virtual resptr<resource_base_t> create() const = 0;
    virtual factory_base_t* get_parent_factory() const = 0;

    const string_hash_t& get_type_hash() const { return m_type_hash; }
    const char* get_type_name() const { return m_type_name; }
    const std::vector<factory_base_t*>& get_derived() const { return m_derived; }
    bool is_derived_from(const string_hash_t& type) const;

    static factory_base_t* get_factory(const string_hash_t& type);
    // Names of every factory whose type derives from type (itself included), in list order.
    static std::vector<std::string> get_type_names(const string_hash_t& type);
    // Rebuilds every factory's list of derived factories; safe to call again.
    static void initialise();

    static factory_base_t* m_first;

private:
    string_hash_t m_type_hash;
    const char* m_type_name;
    factory_base_t* m_next;
    std::vector<factory_base_t*> m_derived;
};

// Resets an object to a default T in place, keeping what its clear bag holds (count; name and flags for
// named resources). T must be the object's dynamic type: each concrete type's clear() calls this for itself.
template <class T>
void clear_in_place(T* self) {
    auto bag = self->take_clear_bag();
    self->T::~T();
    // Members without a constructor of their own start at zero, as in a value-initialised new object.
    std::memset(static_cast<void*>(self), 0, sizeof(T));
    ::new (static_cast<void*>(self)) T();
    self->put_clear_bag(bag);
}

// Declares the nested factory_t, the static m_factory, get_factory and clear for a resource type; pair with
// KXRES_RESOURCE_IMPL in one source file.
#define KXRES_RESOURCE()                                                                                      \
public:                                                                                                       \
    class factory_t : public factory_base_t {                                                                 \
    public:                                                                                                   \
        factory_t();                                                                                          \
        resptr<resource_base_t> create() const override;                                                      \
        factory_base_t* get_parent_factory() const override;                                                  \
    };                                                                                                        \
    static factory_t m_factory;                                                                               \
    factory_base_t* get_factory() const override { return &m_factory; }                                      \
    static const string_hash_t& get_static_type_hash() { return m_factory.get_type_hash(); }                  \
    void clear() override;

// T written with its namespace: that text is the factory's type name.
#define KXRES_RESOURCE_IMPL(T, Base)                                                                          \
    T::factory_t::factory_t() : factory_base_t(#T) {}                                                         \
    resptr<resource_base_t> T::factory_t::create() const {                                                    \
        resptr<T> r;                                                                                          \
        r.create();                                                                                           \
        return r;                                                                                             \
    }                                                                                                         \
    factory_base_t* T::factory_t::get_parent_factory() const { return &Base::m_factory; }                     \
    T::factory_t T::m_factory;                                                                                \
    void T::clear() { clear_in_place(this); }

// The root of every shared object.
class resource_base_t {
public:
    class factory_t : public factory_base_t {
    public:
        factory_t();
        resptr<resource_base_t> create() const override;
        factory_base_t* get_parent_factory() const override { return nullptr; }
    };
    static factory_t m_factory;
    static const string_hash_t& get_static_type_hash() { return m_factory.get_type_hash(); }

    resource_base_t() = default;
    // A count belongs to an object, never to its value.
    resource_base_t(const resource_base_t&) {}
    resource_base_t& operator=(const resource_base_t&) { return *this; }
    virtual ~resource_base_t() = default;

    virtual bool is_valid() const { return true; }
    virtual void clear();
    virtual factory_base_t* get_factory() const { return &m_factory; }

    int32_t get_ref_count() const { return m_ref_count; }
    const string_hash_t& get_type_hash() const { return get_factory()->get_type_hash(); }
    bool is_derived_from(const string_hash_t& type) const { return get_factory()->is_derived_from(type); }
    template <class U>
    bool is_derived_from_type() const {
        return is_derived_from(std::remove_const_t<U>::get_static_type_hash());
    }
    template <class U>
    U* cast() const {
        if (!is_derived_from_type<U>()) return nullptr;
        return static_cast<U*>(const_cast<resource_base_t*>(this));
    }

protected:
    struct clear_bag_t {
        int32_t ref_count;
    };
    clear_bag_t take_clear_bag() {
        clear_bag_t bag{m_ref_count};
        m_ref_count = 0;
        return bag;
    }
    void put_clear_bag(const clear_bag_t& bag) { m_ref_count = bag.ref_count; }

private:
    template <class>
    friend class resptr;
    template <class T>
    friend void clear_in_place(T*);

    friend void resptr_release(resource_base_t* r);

    int32_t m_ref_count = 0;
};

// The load context handed to load_from: the full name and its folder up to and including the last separator.
struct meta_data_t {
    meta_data_t() = default;
    explicit meta_data_t(const std::string& full_name);

    std::string name;
    std::string path;
};

// A named resource that the registry can load, watch and reload in place.
class resource_t : public resource_base_t {
    KXRES_RESOURCE()
public:
    resource_t();
    resource_t(const resource_t& o);
    resource_t& operator=(const resource_t&) = default;
    ~resource_t() override;

    // Every override begins with its base's load_from, which ends here in clear(): a load starts from default.
    virtual void load_from(SDL_RWops* stream, meta_data_t* context);
    virtual void save_to(SDL_RWops* stream) const;

    void set_protected() { m_flags |= protected_flag; }
    bool is_protected() const { return (m_flags & protected_flag) != 0; }
    const string_hash_t& get_name() const { return m_name; }
    void set_name(const string_hash_t& name) { m_name = name; }

    // Reads the resource again from the file its name names, in place.
    void reload(bool retry);

    // Every live named resource whose type derives from T, registered or not, in no particular order.
    template <class T>
    static std::vector<T*> get_resource_pointers() {
        std::vector<T*> out;
        for (resource_t* r : m_all_resources)
            if (r->is_derived_from_type<T>()) out.push_back(static_cast<T*>(r));
        return out;
    }

    static std::unordered_set<resource_t*> m_all_resources;

    static constexpr uint32_t protected_flag = 0x80000000u;
    // A file that stays missing while reloading with retry is waited for this many times, 200 ms apart.
    static constexpr int reload_retries = 10;
    static constexpr uint32_t reload_retry_ms = 200;

protected:
    struct clear_bag_t {
        resource_base_t::clear_bag_t base;
        string_hash_t name;
        uint32_t flags;
    };
    clear_bag_t take_clear_bag() { return {resource_base_t::take_clear_bag(), m_name, m_flags}; }
    void put_clear_bag(const clear_bag_t& bag) {
        resource_base_t::put_clear_bag(bag.base);
        m_name = bag.name;
        m_flags = bag.flags;
    }

private:
    template <class T>
    friend void clear_in_place(T*);

    string_hash_t m_name;
    uint32_t m_flags = 0;
};

// Intermediate bases with factories of their own and no fields.
class resource_single_t : public resource_t {
    KXRES_RESOURCE()
};

class resource_base_single_t : public resource_base_t {
    KXRES_RESOURCE()
};
