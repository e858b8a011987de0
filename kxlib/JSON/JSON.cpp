// JSON values, the tolerant reader and the writer with its fixed object layout.
#include "kxlib/JSON/JSON.h"
#include "kxlib/JSON/JSONBlocks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include <sys/mman.h>

int JSON_level = 0;

// As KXRES_RESOURCE_IMPL, with a clear of its own: a value keeps its slot, and the arena its value lies in.
JSONValue::factory_t::factory_t() : factory_base_t("JSONValue") {}
resptr<resource_base_t> JSONValue::factory_t::create() const {
    resptr<JSONValue> r;
    r.create();
    return r;
}
factory_base_t* JSONValue::factory_t::get_parent_factory() const { return &resource_base_t::m_factory; }
JSONValue::factory_t JSONValue::m_factory;
void JSONValue::clear() { release(); }

// ---------------------------------------------------------------------------------------------------------
// Member names

namespace {

static_assert(std::is_standard_layout_v<json_key_t>, "a member's name finds its count from its text");
static_assert(sizeof(JSONMember) == 2 * sizeof(void*));

json_key_t& key_of(const std::string& text) {
    return *reinterpret_cast<json_key_t*>(const_cast<std::string*>(&text));
}

const std::string& new_key(std::string_view text) {
    return (new json_key_t{std::string(text), 1})->text;
}

void release_key(json_key_t& key) {
    if (key.count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete &key;
}

} // namespace

JSONMember::JSONMember(std::string_view key, resptr<JSONValue> value) : first(new_key(key)), second(std::move(value)) {}
JSONMember::JSONMember(const JSONMember& o) noexcept : first(o.first), second(o.second) {
    key_of(first).count.fetch_add(1, std::memory_order_relaxed);
}
JSONMember::JSONMember(json_key_t& key, JSONValue* value) : first(key.text), second(value) {}
JSONMember::~JSONMember() { release_key(key_of(first)); }

// ---------------------------------------------------------------------------------------------------------
// Lists

namespace {

// Elements and members hold a pointer or two each: they move as their bytes.
template <class T>
void relocate(T* to, const T* from, size_t n) {
    if (n) std::memmove(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(T));
}

// What a list in the arena takes on when it moves to the heap: its members count their names from then on.
void adopt(resptr<JSONValue>*, size_t) {}
void adopt(JSONMember* members, size_t n) {
    for (size_t i = 0; i < n; ++i) key_of(members[i].first).count.fetch_add(1, std::memory_order_relaxed);
}

// One entry of a list in the arena goes: a member's name stays the document's.
void destroy_in_arena(resptr<JSONValue>* item) { std::destroy_at(item); }
void destroy_in_arena(JSONMember* member) { std::destroy_at(&member->second); }

constexpr size_t max_list_size = 0x7FFFFFFF;

} // namespace

template <class T>
json_list<T>::json_list(const json_list& o) {
    reserve(o.size_);
    for (const T& item : o) new (data_ + size_++) T(item);
}

template <class T>
json_list<T>::json_list(json_list&& o) {
    if (o.in_arena()) {
        reserve(o.size_);
        relocate(data_, o.data_, o.size_);
        adopt(data_, o.size_);
        size_ = o.size_;
        o.size_ = 0;
        o.room_ = arena_bit;
    } else {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(room_, o.room_);
    }
}

template <class T>
json_list<T>& json_list<T>::operator=(const json_list& o) {
    if (this != &o) {
        json_list copy(o);
        swap(copy);
    }
    return *this;
}

template <class T>
json_list<T>& json_list<T>::operator=(json_list&& o) {
    if (this != &o) {
        json_list taken(std::move(o));
        swap(taken);
    }
    return *this;
}

template <class T>
void json_list<T>::reserve(size_t n) {
    if (n <= capacity() && !in_arena()) return;
    if (n > max_list_size) throw std::length_error("JSON list");
    n = std::max<size_t>(n, size_);
    T* const fresh = n ? static_cast<T*>(::operator new(n * sizeof(T))) : nullptr;
    relocate(fresh, data_, size_);
    if (in_arena())
        adopt(fresh, size_);
    else
        ::operator delete(data_);
    data_ = fresh;
    room_ = uint32_t(n);
}

template <class T>
void json_list<T>::shrink_to_fit() {
    if (in_arena() || room_ == size_) return;
    T* const fresh = size_ ? static_cast<T*>(::operator new(size_ * sizeof(T))) : nullptr;
    relocate(fresh, data_, size_);
    ::operator delete(data_);
    data_ = fresh;
    room_ = size_;
}

template <class T>
T* json_list<T>::open_gap(size_t at) {
    if (in_arena() || size_ == room_) {
        if (size_ >= max_list_size) throw std::length_error("JSON list");
        reserve(std::min(max_list_size, std::max<size_t>(2 * size_t(size_), 4)));
    }
    relocate(data_ + at + 1, data_ + at, size_ - at);
    ++size_;
    return data_ + at;
}

template <class T>
void json_list<T>::shrink_to(size_t n) {
    // The list is whole before the values go: a value's going may reach it again.
    const size_t old = size_;
    size_ = uint32_t(n);
    for (size_t i = n; i < old; ++i) {
        if (in_arena())
            destroy_in_arena(data_ + i);
        else
            std::destroy_at(data_ + i);
    }
}

template <class T>
typename json_list<T>::iterator json_list<T>::erase(const_iterator first, const_iterator last) {
    const size_t at = size_t(first - data_), n = size_t(last - first);
    if (n == 0) return data_ + at;
    // The erased ones are moved past the end first, so that the list is whole while they go.
    T* const gone = static_cast<T*>(::operator new(n * sizeof(T)));
    relocate(gone, data_ + at, n);
    relocate(data_ + at, data_ + at + n, size_ - at - n);
    size_ -= uint32_t(n);
    for (size_t i = 0; i < n; ++i) {
        if (in_arena())
            destroy_in_arena(gone + i);
        else
            std::destroy_at(gone + i);
    }
    ::operator delete(gone);
    return data_ + at;
}

template <class T>
void json_list<T>::swap(json_list& o) {
    if (in_arena()) reserve(size_);
    if (o.in_arena()) o.reserve(o.size_);
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(room_, o.room_);
}

template <class T>
void json_list<T>::destroy() {
    shrink_to(0);
    if (!in_arena()) ::operator delete(data_);
    data_ = nullptr;
    room_ = 0;
}

template class json_list<resptr<JSONValue>>;
template class json_list<JSONMember>;

JSONElements::JSONElements(std::initializer_list<resptr<JSONValue>> items) {
    reserve(items.size());
    for (const resptr<JSONValue>& item : items) new (data_ + size_++) resptr<JSONValue>(item);
}

JSONElements::JSONElements(const std::vector<resptr<JSONValue>>& items) {
    reserve(items.size());
    for (const resptr<JSONValue>& item : items) new (data_ + size_++) resptr<JSONValue>(item);
}

void JSONElements::push_back(const resptr<JSONValue>& item) {
    // item may be one of this list's, which growing moves.
    resptr<JSONValue> copy(item);
    new (open_gap(size_)) resptr<JSONValue>(std::move(copy));
}

void JSONElements::push_back(resptr<JSONValue>&& item) {
    resptr<JSONValue> taken(std::move(item));
    new (open_gap(size_)) resptr<JSONValue>(std::move(taken));
}

JSONElements::iterator JSONElements::insert(const_iterator at, resptr<JSONValue> item) {
    const size_t i = size_t(at - data_);
    new (open_gap(i)) resptr<JSONValue>(std::move(item));
    return data_ + i;
}

void JSONElements::resize(size_t n) {
    if (n < size_) return shrink_to(n);
    reserve(n);
    while (size_ < n) new (data_ + size_++) resptr<JSONValue>();
}

void JSONElements::resize(size_t n, const resptr<JSONValue>& item) {
    if (n < size_) return shrink_to(n);
    const resptr<JSONValue> copy(item);
    reserve(n);
    while (size_ < n) new (data_ + size_++) resptr<JSONValue>(copy);
}

bool JSONElements::operator==(const JSONElements& o) const {
    return std::equal(begin(), end(), o.begin(), o.end(),
                      [](const resptr<JSONValue>& a, const resptr<JSONValue>& b) { return a == b; });
}

JSONMembers::JSONMembers(std::initializer_list<JSONMember> members) {
    for (const JSONMember& m : members) insert(m);
}

JSONMembers::JSONMembers(const std::map<std::string, resptr<JSONValue>>& members) {
    reserve(members.size());
    for (const auto& [key, value] : members) new (data_ + size_++) JSONMember(key, value);
}

JSONMembers::iterator JSONMembers::lower_bound(std::string_view key) {
    return std::lower_bound(begin(), end(), key,
                            [](const JSONMember& m, std::string_view k) { return std::string_view(m.first) < k; });
}

JSONMembers::const_iterator JSONMembers::lower_bound(std::string_view key) const {
    return std::lower_bound(begin(), end(), key,
                            [](const JSONMember& m, std::string_view k) { return std::string_view(m.first) < k; });
}

JSONMembers::iterator JSONMembers::find(std::string_view key) {
    const iterator it = lower_bound(key);
    return it != end() && it->first == key ? it : end();
}

JSONMembers::const_iterator JSONMembers::find(std::string_view key) const {
    const const_iterator it = lower_bound(key);
    return it != end() && it->first == key ? it : end();
}

resptr<JSONValue>& JSONMembers::at(std::string_view key) {
    const iterator it = find(key);
    if (it == end()) throw std::out_of_range("JSONMembers::at");
    return it->second;
}

const resptr<JSONValue>& JSONMembers::at(std::string_view key) const {
    const const_iterator it = find(key);
    if (it == end()) throw std::out_of_range("JSONMembers::at");
    return it->second;
}

resptr<JSONValue>& JSONMembers::operator[](std::string_view key) {
    const iterator it = lower_bound(key);
    if (it != end() && it->first == key) return it->second;
    const size_t at = size_t(it - begin());
    JSONMember member(key, resptr<JSONValue>());
    return (new (open_gap(at)) JSONMember(member))->second;
}

std::pair<JSONMembers::iterator, bool> JSONMembers::insert(const JSONMember& member) {
    const iterator it = lower_bound(member.first);
    if (it != end() && it->first == member.first) return {it, false};
    const size_t at = size_t(it - begin());
    // member may be one of this list's, which growing moves.
    const JSONMember copy(member);
    return {new (open_gap(at)) JSONMember(copy), true};
}

size_t JSONMembers::erase(std::string_view key) {
    const const_iterator it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
}

bool JSONMembers::operator==(const JSONMembers& o) const {
    return std::equal(begin(), end(), o.begin(), o.end());
}


// ---------------------------------------------------------------------------------------------------------
// Blocks and arenas

namespace {

// The names of a document, found by their text: an open table of each name's index beside 32 bits of its text's
// hash, probed in turn from there and never more than half full. Made when the document's first object is handed
// out, for the members' counted names.
class name_table_t {
  public:
    // The slot of the text, hash its hash, among names: its own, or the free one it takes (0, which set gives
    // it), with room for one more name.
    uint64_t& slot_of(std::string_view text, uint32_t hash, const std::vector<json_key_t*>& names) {
        if (2 * (used_ + 1) > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            uint64_t& slot = slots_[i];
            if (slot == 0 || (uint32_t(slot >> 32) == hash && names[uint32_t(slot) - 1]->text == text))
                return slot;
        }
    }
    static uint32_t index_in(uint64_t slot) { return uint32_t(slot) - 1; }
    void set(uint64_t& slot, uint32_t hash, uint32_t index) {
        slot = uint64_t(hash) << 32 | (uint64_t(index) + 1);
        ++used_;
    }

  private:
    void grow() {
        std::vector<uint64_t> old(std::max<size_t>(64, 2 * slots_.size()));
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const uint64_t slot : old) {
            if (slot == 0) continue;
            size_t i = size_t(slot >> 32) & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<uint64_t> slots_;
    size_t used_ = 0;
};

// A lock held for a few hundred nanoseconds at most (the values of one list made): a thread that finds it taken
// spins a while and then gives way, where a mutex cost an atomic step more for every list handed out.
class brief_lock_t {
  public:
    void lock() {
        for (int tries = 0; taken_.test_and_set(std::memory_order_acquire); ++tries)
            if (tries >= 64) std::this_thread::yield();
    }
    void unlock() { taken_.clear(std::memory_order_release); }

  private:
    std::atomic_flag taken_;
};

} // namespace

// A document's compact form, the values made of it and their texts' and lists' storage, carved in turn from the
// blocks of one arena: the arena counts the values made of it that live, and goes whole, with its blocks, lists
// and its hold on the members' names, when the last of them does, whichever thread lets it go.
struct json_arena_t {
    std::atomic<size_t> live = 0;
    // Taken while values are made of the compact form: two threads may hand out one list, or two of one document.
    brief_lock_t hand_out_lock;
    char* next = nullptr;
    char* end = nullptr;
    char* last_block = nullptr;
    size_t next_block_size = 0;
    // The length of the text the document was read from.
    size_t source_size = 0;
    // Lists too long for a block, and the names of the members made so far with their table.
    std::vector<void*> big;
    std::vector<json_key_t*> keys;
    name_table_t key_table;
    // What the hand-out of small objects remembers (see json_rows_t).
    struct json_rows_t* rows = nullptr;
};

namespace {

// Every value lies in a block aligned to block_size, whose header tells its arena (none for the blocks of
// values made one by one), so that a value finds its arena from its address alone.
constexpr size_t block_size = size_t(64) << 10;
constexpr size_t slot_size = sizeof(JSONValue);
// Arenas start small, most documents being small, and double their blocks up to block_size.
constexpr size_t first_block_size = 4096;
constexpr int block_classes = 5;
static_assert(first_block_size << (block_classes - 1) == block_size);

struct block_header_t {
    // Blocks of values made one by one: their live slots, plus one for the thread that carves from them.
    std::atomic<uint32_t> live;
    uint32_t size;
    json_arena_t* arena;
    // The arena's block made before this one.
    char* previous;
};
constexpr size_t block_header = 32;
static_assert(sizeof(block_header_t) <= block_header && block_header % alignof(std::string) == 0);
static_assert(sizeof(JSONValue) == 24 && sizeof(JSONValue::JSONArray) == 16 && sizeof(JSONValue::JSONObject) == 16);

block_header_t& header_of(const void* p) {
    return *reinterpret_cast<block_header_t*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(block_size - 1));
}

// The blocks documents and values gave back, kept for the next ones up to a bound for each size: a program that
// reads one document after another takes no block from the heap after its first ones, where giving each back
// let the heap's top shrink and grow again every few documents. Every size has its own bound, as every document
// takes one block of each of the smaller ones. One store for the process, as a document's values may go on any
// thread.
class kept_blocks_t {
  public:
    // Bytes kept of each size at most: the smaller sizes' (one of each to an arena) and the largest's.
    static constexpr size_t small_limit = size_t(128) << 10, large_limit = size_t(512) << 10;

    char* take(size_t size) {
        const int c = class_of(size);
        {
            const std::lock_guard lock(lock_);
            if (char* const block = kept_[c]) {
                kept_[c] = next_of(block);
                bytes_[c] -= size;
                return block;
            }
            ++taken_;
        }
        void* block = nullptr;
        if (posix_memalign(&block, block_size, size) != 0) throw std::bad_alloc();
        return static_cast<char*>(block);
    }

    void give(char* block, size_t size) {
        {
            const std::lock_guard lock(lock_);
            const int c = class_of(size);
            if (bytes_[c] + size <= (size == block_size ? large_limit : small_limit)) {
                next_of(block) = kept_[c];
                kept_[c] = block;
                bytes_[c] += size;
                return;
            }
        }
        std::free(block);
    }

    void release() {
        char* blocks[block_classes];
        {
            const std::lock_guard lock(lock_);
            std::copy(std::begin(kept_), std::end(kept_), blocks);
            std::fill(std::begin(kept_), std::end(kept_), nullptr);
            std::fill(std::begin(bytes_), std::end(bytes_), 0);
        }
        for (char* block : blocks)
            while (block) {
                char* const next = next_of(block);
                std::free(block);
                block = next;
            }
    }

    size_t bytes() {
        const std::lock_guard lock(lock_);
        size_t all = 0;
        for (const size_t b : bytes_) all += b;
        return all;
    }
    uint64_t taken() {
        const std::lock_guard lock(lock_);
        return taken_;
    }

  private:
    // size: first_block_size times a power of two up to block_size.
    static int class_of(size_t size) { return std::min(std::countr_zero(size / first_block_size), block_classes - 1); }
    static char*& next_of(char* block) { return *reinterpret_cast<char**>(block); }

    std::mutex lock_;
    char* kept_[block_classes] = {};
    size_t bytes_[block_classes] = {};
    uint64_t taken_ = 0;
};

// Never destroyed: documents may go after the statics of the program do.
kept_blocks_t& kept_blocks() {
    static kept_blocks_t* const blocks = new kept_blocks_t();
    return *blocks;
}

// Values made one by one are carved in turn from blocks of 64 KiB, each counting its live slots plus one
// for the thread that carves from it; freed slots are not reused, and a block goes back when its last slot
// does and its thread has moved on.
constexpr uint32_t carving = uint32_t(1) << 31;

void release_block(char* block, uint32_t count) {
    block_header_t& header = *reinterpret_cast<block_header_t*>(block);
    if (header.live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        header.~block_header_t();
        kept_blocks().give(block, block_size);
    }
}

struct carver_t {
    char* block = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    uint32_t carved = 0;

    ~carver_t() { retire(); }
    void retire() {
        if (block) release_block(block, carving - carved);
        block = next = end = nullptr;
        carved = 0;
    }
};

thread_local carver_t carver;

void* carve_loose() {
    carver_t& c = carver;
    if (size_t(c.end - c.next) < slot_size) {
        c.retire();
        char* const block = kept_blocks().take(block_size);
        new (block) block_header_t{{carving}, uint32_t(block_size), nullptr, nullptr};
        c.block = block;
        c.next = block + block_header;
        c.end = block + block_size;
    }
    ++c.carved;
    void* p = c.next;
    c.next += slot_size;
    return p;
}

// Lists of more bytes come from the heap, each on its own.
constexpr size_t list_limit = 4096;

json_arena_t* new_arena() {
    char* const block = kept_blocks().take(first_block_size);
    auto* arena = new (block + block_header) json_arena_t();
    new (block) block_header_t{{0}, uint32_t(first_block_size), arena, nullptr};
    arena->last_block = block;
    arena->next = block + block_header + ((sizeof(json_arena_t) + 15) & ~size_t(15));
    arena->end = block + first_block_size;
    arena->next_block_size = 2 * first_block_size;
    return arena;
}

void free_arena(json_arena_t* arena) {
    for (json_key_t* key : arena->keys) release_key(*key);
    for (void* list : arena->big) std::free(list);
    char* block = arena->last_block;
    arena->~json_arena_t();
    while (block) {
        const block_header_t& header = *reinterpret_cast<block_header_t*>(block);
        char* const previous = header.previous;
        const size_t size = header.size;
        kept_blocks().give(block, size);
        block = previous;
    }
}

void add_block(json_arena_t& arena) {
    const size_t size = arena.next_block_size;
    char* const block = kept_blocks().take(size);
    new (block) block_header_t{{0}, uint32_t(size), &arena, arena.last_block};
    arena.last_block = block;
    arena.next = block + block_header;
    arena.end = block + size;
    arena.next_block_size = std::min(2 * size, block_size);
}

// bytes: a multiple of 8, at most list_limit.
inline void* carve(json_arena_t& arena, size_t bytes) {
    if (size_t(arena.end - arena.next) < bytes) add_block(arena);
    void* p = arena.next;
    arena.next += bytes;
    return p;
}

// Room for one more entry in a list of what the arena owns, the room doubling: the entry is made once the
// list can take it, so that it is never lost. (Room for exactly one more each time copied the list at every
// entry.)
template <class T>
void room_for_one(std::vector<T>& list) {
    if (list.size() == list.capacity()) list.reserve(std::max<size_t>(16, 2 * list.size()));
}

// bytes: a multiple of 8.
void* carve_list(json_arena_t& arena, size_t bytes) {
    if (bytes <= list_limit) return carve(arena, bytes);
    room_for_one(arena.big);
    void* list = std::malloc(bytes);
    if (!list) throw std::bad_alloc();
    arena.big.push_back(list);
    return list;
}

} // namespace

void* JSONValue::operator new(size_t) { return carve_loose(); }

void JSONValue::operator delete(void* p, size_t) {
    if (!p) return;
    block_header_t& header = header_of(p);
    if (json_arena_t* const arena = header.arena) {
        if (arena->live.fetch_sub(1, std::memory_order_acq_rel) == 1) free_arena(arena);
        return;
    }
    release_block(reinterpret_cast<char*>(&header), 1);
}

size_t json_blocks::kept_bytes() { return kept_blocks().bytes(); }
uint64_t json_blocks::taken_from_heap() { return kept_blocks().taken(); }
void json_blocks::release_kept() { kept_blocks().release(); }


// ---------------------------------------------------------------------------------------------------------
// The compact form

namespace {

// A value of a document as the reader keeps it, in 16 bytes, the last one its kind: a number or a bool in place,
// a text of up to 15 bytes in place (its length in the kind's upper half), a longer text as its bytes' place in
// the arena and their count, a container as its list's place and count. An array's list is its values in order;
// an object's, its slots (a name and a value) in reading order, repeated names included: the order of names and
// the last of a repeated name are found where they are needed (writing, handing out), never for an object that
// is only dropped.
struct json_node_t {
    unsigned char b[16];
};

// A member's name in the compact form: up to 15 bytes in place, padded with zeros, their count in the last byte;
// a longer one as its bytes' place in the arena and their count, the last byte long_name.
struct json_name_t {
    unsigned char b[16];
};

struct json_slot_t {
    json_name_t name;
    json_node_t value;
};
static_assert(sizeof(json_node_t) == 16 && sizeof(json_slot_t) == 32);

enum node_kind : uint8_t {
    node_null,
    node_false,
    node_true,
    node_number,
    node_short_text,
    node_text,
    node_array,
    node_object,
};
constexpr size_t short_limit = 15;
constexpr unsigned char long_name = 0xFF;

inline uint8_t kind_of(const json_node_t& n) { return n.b[15] & 7; }
inline size_t short_length(const json_node_t& n) { return n.b[15] >> 4; }

template <class P>
inline P* pointer_of(const unsigned char* b) {
    P* p;
    std::memcpy(&p, b, sizeof p);
    return p;
}
inline uint32_t count_of(const unsigned char* b) {
    uint32_t n;
    std::memcpy(&n, b + 8, sizeof n);
    return n;
}

inline json_node_t scalar_node(uint8_t kind) {
    json_node_t n = {};
    n.b[15] = kind;
    return n;
}

inline json_node_t number_node(double v) {
    json_node_t n = {};
    std::memcpy(n.b, &v, sizeof v);
    n.b[15] = node_number;
    return n;
}

// A long text, a long name or a list: where its bytes or entries are and how many.
inline void set_place(unsigned char* b, const void* place, size_t count, unsigned char last) {
    std::memset(b, 0, 16);
    std::memcpy(b, &place, sizeof place);
    const auto n = uint32_t(count);
    std::memcpy(b + 8, &n, sizeof n);
    b[15] = last;
}

// The n <= 15 bytes at from into b, padded with zeros up to b[15]; from has 16 bytes that may be read.
inline void copy_short(unsigned char* b, const char* from, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t low, high;
        std::memcpy(&low, from, 8);
        std::memcpy(&high, from + 8, 8);
        if (n < 8) {
            low &= (uint64_t(1) << (8 * n)) - 1;
            high = 0;
        } else {
            high &= (uint64_t(1) << (8 * (n - 8))) - 1;
        }
        std::memcpy(b, &low, 8);
        std::memcpy(b + 8, &high, 8);
    } else {
        std::memset(b, 0, 16);
        std::memcpy(b, from, n);
    }
}

inline std::string_view text_of(const json_node_t& n) {
    if (kind_of(n) == node_short_text) return {reinterpret_cast<const char*>(n.b), short_length(n)};
    return {pointer_of<const char>(n.b), count_of(n.b)};
}

inline bool is_short(const json_name_t& n) { return n.b[15] <= short_limit; }

inline std::string_view text_of(const json_name_t& n) {
    if (is_short(n)) return {reinterpret_cast<const char*>(n.b), n.b[15]};
    return {pointer_of<const char>(n.b), count_of(n.b)};
}

inline uint64_t big_endian_word(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
}

// Names compare as their bytes do, unsigned, a shorter one first where it begins the other. Two short names are
// two words each: the zeros that pad the shorter are below any byte, and the last byte, their lengths, decides
// where the rest is alike.
inline int compare_names(const json_name_t& a, const json_name_t& b) {
    if (is_short(a) && is_short(b)) {
        const uint64_t a0 = big_endian_word(a.b), b0 = big_endian_word(b.b);
        if (a0 != b0) return a0 < b0 ? -1 : 1;
        const uint64_t a1 = big_endian_word(a.b + 8), b1 = big_endian_word(b.b + 8);
        return a1 < b1 ? -1 : a1 > b1 ? 1 : 0;
    }
    return text_of(a).compare(text_of(b));
}

inline bool same_name(const json_name_t& a, const json_name_t& b) {
    if (is_short(a) || is_short(b)) return std::memcmp(a.b, b.b, 16) == 0;
    return text_of(a) == text_of(b);
}

inline size_t name_length(const json_name_t& n) { return is_short(n) ? n.b[15] : count_of(n.b); }

// The eight bytes of a name from byte `at` on, zeros past its end, as a number that sorts as they do.
inline uint64_t word_at(const json_name_t& n, size_t at) {
    // A short name's bytes are in place, padded with zeros up to its length in the last byte.
    if (is_short(n) && at <= 8) return big_endian_word(n.b + at) & (at == 8 ? ~uint64_t(0xFF) : ~uint64_t(0));
    const std::string_view text = text_of(n);
    if (at + 8 <= text.size()) return big_endian_word(reinterpret_cast<const unsigned char*>(text.data()) + at);
    unsigned char bytes[8] = {};
    if (at < text.size()) std::memcpy(bytes, text.data() + at, text.size() - at);
    return big_endian_word(bytes);
}

// How many bytes two names share from their first, up to limit, the first `from` known alike where both have them.
inline size_t shared_length(std::string_view a, std::string_view b, size_t from, size_t limit) {
    limit = std::min({limit, a.size(), b.size()});
    size_t i = std::min(from, limit);
    for (; i + 8 <= limit; i += 8) {
        const uint64_t x = big_endian_word(reinterpret_cast<const unsigned char*>(a.data()) + i);
        const uint64_t y = big_endian_word(reinterpret_cast<const unsigned char*>(b.data()) + i);
        if (x != y) return i + size_t(std::countl_zero(x ^ y) / 8);
    }
    while (i < limit && a[i] == b[i]) ++i;
    return i;
}

// Where an object's slots go in key order, the last of a repeated name only, as a map that each member in
// reading order replaces would hold them. Objects of up to `remembered` slots that repeat the names of the last
// one of their depth, as the rows of a table mostly do, take its order at once; a larger object's list has room
// behind its slots for its order, kept there once it is first found (see kept_order_of).
class key_sorter_t {
  public:
    static constexpr size_t remembered = 32;

    // The order of the n slots: in reading order (in_order), kept behind them (kept), into small
    // (n <= remembered) or on the sorter's stack from base.
    struct order_t {
        bool in_order;
        bool on_stack;
        size_t kept;
        size_t base;
        const uint32_t* kept_order;
        // Whether some names or texts lie apart from the slots (long ones), to be asked for ahead too.
        bool bytes_apart = false;
    };

    order_t order_of(const json_slot_t* slots, size_t n, size_t depth, uint8_t* small) {
        size_t rising = 1;
        while (rising < n && compare_names(slots[rising - 1].name, slots[rising].name) < 0) ++rising;
        if (rising >= n) return {true, false, n, 0, nullptr};
        if (n <= remembered) {
            remembered_t& last = last_[depth % std::size(last_)];
            bool same = last.n == n;
            for (size_t i = 0; same && i < n; ++i) same = same_name(last.names[i], slots[i].name);
            if (!same) {
                last.n = 0;
                for (size_t i = 0; i < n; ++i) {
                    last.names[i] = slots[i].name;
                    last.order[i] = uint8_t(i);
                }
                // Stable: of a repeated name the last read stays last.
                for (size_t i = 1; i < n; ++i)
                    for (size_t j = i;
                         j > 0 && compare_names(slots[last.order[j]].name, slots[last.order[j - 1]].name) < 0; --j)
                        std::swap(last.order[j], last.order[j - 1]);
                size_t kept = 0;
                for (size_t i = 0; i < n; ++i)
                    if (i + 1 == n || !same_name(slots[last.order[i]].name, slots[last.order[i + 1]].name))
                        last.order[kept++] = last.order[i];
                last.kept = kept;
                last.n = n;
            }
            std::memcpy(small, last.order, last.kept);
            return {false, false, last.kept, 0, nullptr};
        }
        // The order kept by whoever found it first. Threads may find it at once: the first to claim the room
        // fills it, the others take their own this time.
        std::atomic_ref<uint32_t> state(*kept_order_of(slots, n));
        const uint32_t known = state.load(std::memory_order_acquire);
        if (known >= order_known)
            return {false, false, known - order_known, 0, kept_order_of(slots, n) + 2, kept_order_of(slots, n)[1] != 0};
        // Many names: a key each, the first bytes of its name above its index (as many as the index leaves room
        // for), sorted by the first four and then, where those are alike, by the rest of the key.
        sort_room_t& room = sort_room;
        uint64_t* const keys = room.fit(n);
        const key_layout_t layout(n);
        // Into the room behind the slots when this thread claims it, else onto the stack.
        uint32_t unclaimed = order_unknown;
        const bool claimed = state.compare_exchange_strong(unclaimed, order_being_kept, std::memory_order_acquire);
        const size_t base = stack_.size();
        if (!claimed) stack_.resize(base + n);
        uint32_t* const out = claimed ? kept_order_of(slots, n) + 2 : stack_.data() + base;
        size_t kept = 0;
        bool bytes_apart = false;
        if (n < wide_from || !sort_past_shared(slots, keys, n, layout, room, out, kept, bytes_apart)) {
            if (n >= wide_from) {
                sort_slots<11>(slots, keys, n, layout, room, nullptr, bytes_apart);
            } else if (n >= radix_from) {
                sort_slots<8>(slots, keys, n, layout, room, nullptr, bytes_apart);
            } else {
                for (size_t i = 0; i < n; ++i) keys[i] = layout.key(word_at(slots[i].name, 0), i);
                sort_by_name(slots, keys, n, layout);
            }
            kept = last_of_each(slots, keys, n, layout, out);
        }
        room.done();
        if (claimed) {
            kept_order_of(slots, n)[1] = bytes_apart;
            state.store(uint32_t(order_known + kept), std::memory_order_release);
            return {false, false, kept, 0, out, bytes_apart};
        }
        stack_.resize(base + kept);
        return {false, true, kept, base, nullptr, bytes_apart};
    }

    // The room a list of more than `remembered` slots has behind them: a state (order_unknown, order_being_kept,
    // or order_known and the count kept), whether some of their bytes lie apart (once the order is known) and the
    // order.
    static uint32_t* kept_order_of(const json_slot_t* slots, size_t n) {
        return const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(slots + n));
    }
    static size_t kept_order_room(size_t n) { return n > remembered ? 4 * (n + 2) : 0; }

    // The k-th slot of an order.
    size_t at(const order_t& order, const uint8_t* small, size_t k) const {
        if (order.in_order) return k;
        if (order.kept_order) return order.kept_order[k];
        return order.on_stack ? stack_[order.base + k] : small[k];
    }
    // Done with an order: the stack drops it.
    void done(const order_t& order) {
        if (order.on_stack) stack_.resize(order.base);
    }

  private:
    // A thread's room for sorting many names, kept for the next sort unless it grew large.
    struct sort_room_t {
        // Counts for up to five digits of 11 bits.
        static constexpr size_t count_room_size = 5 * 2048;
        std::unique_ptr<uint64_t[]> keys, spare;
        size_t room = 0;
        // A radix sort's counts, zeroed for n, and the ends of its buckets.
        std::unique_ptr<uint32_t[]> count_room;
        std::unique_ptr<uint64_t*[]> ends;
        // The last pass straight into an order: its buckets' ends there, and the key last put in each.
        std::unique_ptr<uint32_t*[]> out_places;
        std::unique_ptr<uint64_t[]> last_keys;

        uint32_t* counts(size_t n) {
            if (!count_room) {
                count_room = std::make_unique<uint32_t[]>(count_room_size);
                ends = std::make_unique<uint64_t*[]>(2 * 2048);
                out_places = std::make_unique<uint32_t*[]>(2048);
                last_keys = std::make_unique<uint64_t[]>(2048);
            }
            std::fill_n(count_room.get(), n, 0);
            return count_room.get();
        }

        uint64_t* fit(size_t n) {
            if (n > room) {
                keys.reset(new uint64_t[n]);
                spare.reset(new uint64_t[n]);
                room = n;
            }
            return keys.get();
        }
        void done() {
            if (room > (size_t(1) << 17)) *this = {};
        }
    };
    enum : uint32_t { order_unknown = 0, order_being_kept = 1, order_known = 2 };
    // A key of the sort: eight bytes of a name from some byte on, their last bits giving way to the index of the
    // name's slot.
    struct key_layout_t {
        uint64_t index_mask;

        explicit key_layout_t(size_t n) : index_mask((uint64_t(1) << std::max(1, int(std::bit_width(n - 1)))) - 1) {}
        uint64_t key(uint64_t bytes, size_t index) const { return (bytes & ~index_mask) | index; }
        uint32_t index(uint64_t key) const { return uint32_t(key & index_mask); }
        bool bytes_differ(uint64_t a, uint64_t b) const { return ((a ^ b) & ~index_mask) != 0; }
    };

    // The slots of keys in order into out, of a repeated name the last read only: names alike in the bytes of
    // their keys by the whole names (a repeated name's keys are among them, the same bytes taken of each, the last
    // read last). How many went out.
    static size_t last_of_each(const json_slot_t* slots, uint64_t* keys, size_t n, const key_layout_t& layout,
                               uint32_t* out) {
        size_t kept = 0;
        for (size_t i = 0, end; i < n; i = end) {
            for (end = i + 1; end < n && !layout.bytes_differ(keys[i], keys[end]);) ++end;
            if (end - i == 1) {
                out[kept++] = layout.index(keys[i]);
                continue;
            }
            sort_by_name(slots, keys + i, end - i, layout);
            for (size_t k = i; k < end; ++k)
                if (k + 1 == end || !same_name(slots[layout.index(keys[k])].name, slots[layout.index(keys[k + 1])].name))
                    out[kept++] = layout.index(keys[k]);
        }
        return kept;
    }

    // Runs of keys alike in their upper halves up to this many are sorted by inserting, larger ones by the bytes
    // after; runs alike in the bytes of this many keys one after another by comparing their names.
    static constexpr size_t inserted_run = 48;
    static constexpr int deepest = 16;
    // From this many keys on, a radix sort (below, comparing costs less than its counts), taking 11 bits a pass
    // from the second.
    static constexpr size_t radix_from = 256;
    static constexpr size_t wide_from = 8192;

    // The n keys by the bytes they hold and then by their indices; the keys hold the names' bytes from byte `at`
    // on, the bytes before alike, and are keys of the depth-th sort of the names. Where the bytes of two keys are
    // alike, the names may still differ beyond them.
    static void sort_by_bytes(const json_slot_t* slots, uint64_t* keys, size_t n, size_t at, int depth,
                              const key_layout_t& layout, sort_room_t& room) {
        if (n <= inserted_run) {
            for (size_t i = 1; i < n; ++i) insert_in_order(keys, 0, i);
            return;
        }
        if (n >= wide_from)
            sort_by_upper_half<11>(keys, n, room);
        else
            sort_by_upper_half<8>(keys, n, room);
        order_runs(slots, keys, n, at, depth, layout, room);
    }

    // Whether a name begins with the first `length` bytes of another, the shorter padded with zeros: a short
    // name's sixteen bytes under a mask where it can, else its bytes.
    struct prefix_t {
        std::string_view text;
        size_t length;
        uint64_t word[2] = {}, mask[2] = {};

        prefix_t(std::string_view first, size_t length) : text(first), length(length) {
            unsigned char bytes[16] = {}, ones[16] = {};
            std::memcpy(bytes, first.data(), std::min<size_t>(first.size(), 16));
            std::memset(ones, 0xFF, std::min<size_t>(length, 16));
            std::memcpy(word, bytes, 16);
            std::memcpy(mask, ones, 16);
        }
        bool begins(const json_name_t& name) const {
            if (is_short(name)) {
                if (length > short_limit) return false;
                uint64_t b[2];
                std::memcpy(b, name.b, 16);
                return ((b[0] ^ word[0]) & mask[0]) == 0 && ((b[1] ^ word[1]) & mask[1]) == 0;
            }
            const std::string_view other = text_of(name);
            return other.size() >= length && std::memcmp(other.data(), text.data(), length) == 0;
        }
    };

    // The eight bytes of a name from byte `at` on, zeros past its end, as word_at; a long name's last bytes read
    // as the word that ends with them.
    static uint64_t bytes_from(const json_name_t& name, size_t at) {
        if (is_short(name)) return word_at(name, at);
        const std::string_view text = text_of(name);
        const auto* data = reinterpret_cast<const unsigned char*>(text.data());
        if (at + 8 <= text.size()) return big_endian_word(data + at);
        if (at >= text.size()) return 0;
        return big_endian_word(data + text.size() - 8) << (8 * (at + 8 - text.size()));
    }

    // The same for the slots' names from their first byte, or past a prefix that all of them begin with (false,
    // the keys spoilt, where one does not), their keys made as their digits are counted; whether some names or
    // texts lie apart from the slots.
    template <int bits>
    static bool sort_slots(const json_slot_t* slots, uint64_t* keys, size_t n, const key_layout_t& layout,
                           sort_room_t& room, const prefix_t* prefix, bool& apart) {
        uint32_t* const counts = room.counts(digits_of(bits) << bits);
        const size_t at = prefix ? prefix->length : 0;
        bool some_apart = false;
        for (size_t i = 0; i < n; ++i) {
            const json_name_t& name = slots[i].name;
            if (prefix && !prefix->begins(name)) return false;
            keys[i] = layout.key(bytes_from(name, at), i);
            count_digits<bits>(counts, keys[i]);
            some_apart |= !is_short(name) || kind_of(slots[i].value) == node_text;
        }
        by_digits<bits>(keys, n, counts, room);
        order_runs(slots, keys, n, at, 0, layout, room);
        apart = some_apart;
        return true;
    }

    // Many names alike in their first bytes (numbered names, names of one stem) differ, past what all of them
    // share, in a few bits of their next eight bytes: those bits alone, above the index, are sorted in two or three
    // radix passes. Keys alike there (names alike for eight bytes more) in runs of many are sorted again past them.
    // False, the keys spoilt, where the names are not so; whether some names or texts lie apart from the slots.
    // Kept out of order_of, which every object's write calls: inlined there it slowed small rows' writes by 5 %.
    [[gnu::noinline]] static bool sort_past_shared(const json_slot_t* slots, uint64_t* keys, size_t n, const key_layout_t& layout,
                                 sort_room_t& room, uint32_t* out, size_t& kept, bool& apart) {
        const int index_bits = std::popcount(layout.index_mask);
        const int room_bits = 64 - index_bits;
        // What all share, guessed from the first few and checked as the keys are made; a guess too long is
        // taken back, and names that take it back more than twice are sorted from their first byte.
        const std::string_view first = text_of(slots[0].name);
        size_t shared = first.size();
        for (size_t k = 1; k < 16 && shared > 0; ++k) shared = shared_length(first, text_of(slots[k].name), 0, shared);
        for (int tries = 0; tries < 3; ++tries) {
            const prefix_t prefix(first, shared);
            // The bits that differ guessed from names spread over the object, the packing of the keys made from
            // them checked against all the names after.
            uint64_t any = 0, all = ~uint64_t(0);
            size_t failed = n;
            for (size_t s = 0; s < sample && failed == n; ++s) {
                const json_name_t& name = slots[s * n / sample].name;
                if (!prefix.begins(name)) failed = s * n / sample;
                const uint64_t w = bytes_from(name, shared);
                any |= w;
                all &= w;
            }
            if (failed == n) {
                // Names that differ in more bits past what they share (words) are sorted by their bytes from there.
                const auto by_bytes_past = [&] {
                    if (!sort_slots<11>(slots, keys, n, layout, room, &prefix, apart)) return false;
                    kept = last_of_each(slots, keys, n, layout, out);
                    return true;
                };
                packing_t packing(any ^ all, true);
                if (packing.width > room_bits) return by_bytes_past();
                for (int guess = 0; guess < 2 && failed == n; ++guess) {
                    const key_pass_t pass = make_keys(slots, keys, n, prefix, packing, index_bits, room);
                    failed = pass.failed;
                    if (failed < n) break;
                    const uint64_t varying = pass.any ^ pass.all;
                    if (varying == 0) return by_bytes_past();
                    if (!packing.holds(varying)) {
                        packing = packing_t(varying, false);
                        if (packing.width > room_bits) return by_bytes_past();
                        failed = n;
                        continue;
                    }
                    apart = pass.apart;
                    fault_in(out, n);
                    if (by_bits(keys, n, pass.counts, packing, index_bits, room, out)) {
                        kept = n;
                        return true;
                    }
                    // Some alike in the bits sorted: where names are longer, runs of many sorted past them.
                    size_t longest = 0;
                    for (size_t k = 0; k < n; ++k) longest = std::max(longest, name_length(slots[k].name));
                    if (longest > shared + 8)
                        for (size_t i = 0, end; i < n; i = end) {
                            for (end = i + 1; end < n && !layout.bytes_differ(keys[i], keys[end]);) ++end;
                            if (end - i > inserted_run)
                                by_bytes_after(slots, keys + i, end - i, shared + 4, 1, layout, room);
                        }
                    kept = last_of_each(slots, keys, n, layout, out);
                    return true;
                }
            }
            if (failed == n) return false;
            shared = shared_length(first, text_of(slots[failed].name), 0, shared);
        }
        return false;
    }

    // Names looked at for the guess of the bits that differ; a radix digit's most bits.
    static constexpr size_t sample = 256;
    static constexpr int max_digit = 11;

    // How the eight bytes past what the names share become a key's upper bits: the low `per_byte` bits of each
    // byte, and of those, `width` from `low` up (from the first byte that differs somewhere to the last), sorted
    // by `passes` digits of `digit` bits.
    struct packing_t {
        int per_byte = 8, low = 0, width = 0, passes = 0, digit = 0;

        // From the bits that differ; a guess from a sample takes in whole bytes.
        packing_t(uint64_t varying, bool guess) {
            per_byte = std::max(1, bits_of_a_byte(varying));
            const uint64_t packed = pack(varying);
            if (packed == 0) return;
            low = std::countr_zero(packed);
            int high = 63 - std::countl_zero(packed);
            if (guess) {
                low -= low % per_byte;
                high += per_byte - 1 - high % per_byte;
            }
            width = high - low + 1;
            passes = (width + max_digit - 1) / max_digit;
            digit = (width + passes - 1) / passes;
        }
        // How many of a byte's low bits hold all that differs in any of the eight.
        static int bits_of_a_byte(uint64_t varying) {
            varying |= varying >> 32;
            varying |= varying >> 16;
            varying |= varying >> 8;
            return int(std::bit_width(varying & 0xFF));
        }
        // Each byte's low per_byte bits, side by side, the first byte's highest: pairs of bytes, then pairs of
        // pairs, then the two halves, each the higher moved down onto the lower.
        uint64_t pack(uint64_t x) const { return pack_as(x, per_byte); }
        static uint64_t pack_as(uint64_t x, int per_byte) {
            if (per_byte == 8) return x;
            const int gap = 8 - per_byte;
            x &= 0x0101010101010101 * ((1u << per_byte) - 1);
            x = (x & 0x00FF00FF00FF00FF) | (x & 0xFF00FF00FF00FF00) >> gap;
            x = (x & 0x0000FFFF0000FFFF) | (x & 0xFFFF0000FFFF0000) >> (2 * gap);
            return (x & 0x00000000FFFFFFFF) | (x & 0xFFFFFFFF00000000) >> (4 * gap);
        }
        // Whether keys that differ in these bits are packed apart.
        bool holds(uint64_t varying) const {
            if (bits_of_a_byte(varying) > per_byte) return false;
            const uint64_t packed = pack(varying);
            return (packed >> low << low) == packed && (packed >> low >> width) == 0;
        }
    };

    // The keys from the names' bytes past the prefix, packed, above their indices, and their digits counted; the
    // first slot whose name does not begin with the prefix (n if none), the bits that differ, whether some names
    // or texts lie apart.
    struct key_pass_t {
        size_t failed;
        uint64_t any, all;
        bool apart;
        const uint32_t* counts;
    };
    static key_pass_t make_keys(const json_slot_t* slots, uint64_t* keys, size_t n, const prefix_t& prefix,
                                const packing_t& packing, int index_bits, sort_room_t& room) {
        // Digits (four bits a byte) and whole bytes with their shifts known to the compiler.
        if (packing.per_byte == 4) return make_keys_of<4>(slots, keys, n, prefix, packing, index_bits, room);
        if (packing.per_byte == 8) return make_keys_of<8>(slots, keys, n, prefix, packing, index_bits, room);
        return make_keys_of<0>(slots, keys, n, prefix, packing, index_bits, room);
    }
    template <int per_byte>
    static key_pass_t make_keys_of(const json_slot_t* slots, uint64_t* keys, size_t n, const prefix_t& prefix,
                                   const packing_t& packing, int index_bits, sort_room_t& room) {
        uint32_t* const counts = room.counts(size_t(std::max(2, packing.passes)) << 11);
        const int digit = packing.digit, low = packing.low;
        const uint64_t digit_mask = (uint64_t(1) << digit) - 1, width_mask = (uint64_t(1) << packing.width) - 1;
        uint64_t any = 0, all = ~uint64_t(0);
        bool apart = false;
        for (size_t k = 0; k < n; ++k) {
            const json_name_t& name = slots[k].name;
            if (k + 64 < n) __builtin_prefetch(&slots[k + 64]);
            if (k + 16 < n && !is_short(slots[k + 16].name))
                __builtin_prefetch(pointer_of<const char>(slots[k + 16].name.b));
            if (!prefix.begins(name)) return {k, any, all, apart, counts};
            const uint64_t w = bytes_from(name, prefix.length);
            any |= w;
            all &= w;
            apart |= !is_short(name) || kind_of(slots[k].value) == node_text;
            const uint64_t packed = per_byte == 4 ? packing_t::pack_as(w, 4) : per_byte == 8 ? w : packing.pack(w);
            const uint64_t bits = packed >> low & width_mask;
            keys[k] = bits << index_bits | k;
            // Most objects take two digits or one (whose second counts only zeros).
            ++counts[bits & digit_mask];
            ++counts[2048 + (bits >> digit & digit_mask)];
            for (int d = 2; d < packing.passes; ++d) ++counts[(size_t(d) << 11) + (bits >> (digit * d) & digit_mask)];
        }
        return {n, any, all, apart, counts};
    }

    // By the packing's digits from bit `shift` up, keeping the order of equal ones; counts holds each digit's
    // counts 2048 apart. A digit all share is skipped. The last pass puts the slots' indices straight into out
    // where no two keys are alike there (true); else the keys are sorted (false).
    static bool by_bits(uint64_t* keys, size_t n, const uint32_t* counts, const packing_t& packing, int shift,
                        sort_room_t& room, uint32_t* out) {
        const size_t buckets = size_t(1) << packing.digit;
        const uint64_t digit_mask = buckets - 1, index_mask = (uint64_t(1) << shift) - 1;
        int last = -1, first = -1, active = 0;
        for (int d = 0; d < packing.passes; ++d)
            if (counts[(size_t(d) << 11) + (keys[0] >> (shift + packing.digit * d) & digit_mask)] != n) {
                if (first < 0) first = d;
                last = d;
                ++active;
            }
        if (active == 2 && packing.digit + shift <= 32 &&
            by_two_digits(keys, n, counts + (size_t(first) << 11), counts + (size_t(last) << 11),
                          shift + packing.digit * first, shift + packing.digit * last, digit_mask, shift, room, out))
            return true;
        uint64_t* from = keys;
        uint64_t* to = room.spare.get();
        uint64_t** const place = room.ends.get();
        for (int d = 0; d <= last; ++d) {
            const int at = shift + packing.digit * d;
            const uint32_t* const count = counts + (size_t(d) << 11);
            if (count[from[0] >> at & digit_mask] == n) continue;
            if (d == last) {
                uint32_t** const out_place = room.out_places.get();
                uint64_t* const last_key = room.last_keys.get();
                bucket_starts(out_place, out, count, buckets);
                std::fill_n(last_key, buckets, ~uint64_t(0));
                // Keys alike come one after another into their bucket.
                uint64_t alike = 0;
                for (size_t i = 0; i < n; ++i) {
                    const uint64_t a = from[i];
                    const size_t b = a >> at & digit_mask;
                    alike |= ~(a ^ last_key[b]) >> shift == ~uint64_t(0) >> shift;
                    last_key[b] = a;
                    *out_place[b]++ = uint32_t(a & index_mask);
                }
                if (!alike) return true;
            }
            bucket_starts(place, to, count, buckets);
            for (size_t i = 0; i < n; ++i) {
                const uint64_t a = from[i];
                *place[a >> at & digit_mask]++ = a;
            }
            std::swap(from, to);
        }
        if (from != keys) std::copy(from, from + n, keys);
        return false;
    }

    // Two digits' passes, the second over 32 bits: the first puts each key's higher digit above its index, the
    // second the indices into out, where no two keys are alike in both digits (true; false, the keys untouched).
    // Of the keys in one bucket of the higher digit, those alike come one after another: the lower digit of each
    // is the bucket of the first pass it lies in.
    static bool by_two_digits(const uint64_t* keys, size_t n, const uint32_t* low_count, const uint32_t* high_count,
                              int low_at, int high_at, uint64_t digit_mask, int shift, sort_room_t& room,
                              uint32_t* out) {
        uint32_t* const narrow = reinterpret_cast<uint32_t*>(room.spare.get());
        uint32_t** const place = room.out_places.get();
        const uint32_t index_mask = (uint32_t(1) << shift) - 1;
        const size_t buckets = size_t(digit_mask) + 1;
        bucket_starts(place, narrow, low_count, buckets);
        for (size_t i = 0; i < n; ++i) {
            const uint64_t a = keys[i];
            *place[a >> low_at & digit_mask]++ = uint32_t(a >> high_at & digit_mask) << shift | (uint32_t(a) & index_mask);
        }
        uint64_t* const last_low = room.last_keys.get();
        uint32_t* const order = narrow + n;
        bucket_starts(place, order, high_count, buckets);
        std::fill_n(last_low, buckets, ~uint64_t(0));
        bool alike = false;
        size_t low = 0, low_end = low_count[0];
        for (size_t i = 0; i < n; ++i) {
            while (i == low_end) low_end += low_count[++low];
            const uint32_t x = narrow[i];
            const uint32_t b = x >> shift;
            alike |= last_low[b] == low;
            last_low[b] = low;
            *place[b]++ = x & index_mask;
        }
        if (!alike) std::memcpy(out, order, n * sizeof *out);
        return !alike;
    }

    // Where each of the buckets begins in room for all of them, one after another.
    template <class T>
    static void bucket_starts(T** place, T* first, const uint32_t* count, size_t buckets) {
        for (size_t b = 0; b < buckets; ++b) {
            place[b] = first;
            first += count[b];
        }
    }

    // The pages of a fresh order asked for at once: one call, not a fault a page.
    static void fault_in(uint32_t* out, size_t n) {
#ifdef MADV_POPULATE_WRITE
        constexpr uintptr_t page = 4096;
        const uintptr_t start = (reinterpret_cast<uintptr_t>(out) + page - 1) & ~(page - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(out + n) & ~(page - 1);
        if (end > start + 16 * page) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
        (void)out, (void)n;
#endif
    }

    // Keys in order by their upper halves, by their whole keys where those are alike: runs of a few by inserting,
    // larger ones by the bytes after.
    static void order_runs(const json_slot_t* slots, uint64_t* keys, size_t n, size_t at, int depth,
                           const key_layout_t& layout, sort_room_t& room) {
        size_t start = 0;
        for (size_t i = 1; i < n; ++i) {
            if (keys[i] >> 32 != keys[i - 1] >> 32) {
                start = i;
            } else if (i - start < inserted_run) {
                insert_in_order(keys, start, i);
            } else {
                size_t end = i + 1;
                while (end < n && keys[end] >> 32 == keys[start] >> 32) ++end;
                by_bytes_after(slots, keys + start, end - start, at, depth, layout, room);
                start = end;
                i = end;
            }
        }
    }

    // A run of keys alike in their upper halves (the four bytes from `at`), by the bytes after what all its names
    // share: numbered names, or names of one long stem, are sorted again once, not four bytes at a time. The run is
    // mostly in reading order (the sorts so far keep the order of keys alike), so that its names are read about in
    // the order they lie in.
    static void by_bytes_after(const json_slot_t* slots, uint64_t* keys, size_t n, size_t at, int depth,
                               const key_layout_t& layout, sort_room_t& room) {
        // What they share (the four bytes from `at` they are alike in, and the bytes before) is guessed from the
        // first few and found as the keys are made again: a guess too long is taken back.
        const std::string_view first = text_of(slots[layout.index(keys[0])].name);
        size_t shared = first.size();
        for (size_t k = 1; k < std::min<size_t>(n, 16) && shared > at + 4; ++k)
            shared = shared_length(first, text_of(slots[layout.index(keys[k])].name), at + 4, shared);
        size_t next = std::max(shared, at + 4), longest = 0;
        for (bool again = true; again;) {
            again = false;
            for (size_t k = 0; k < n; ++k) {
                const json_name_t& name = slots[layout.index(keys[k])].name;
                if (next > at + 4) shared = shared_length(first, text_of(name), at + 4, shared);
                keys[k] = layout.key(word_at(name, next), layout.index(keys[k]));
                longest = std::max(longest, name_length(name));
            }
            if (next > std::max(shared, at + 4)) {
                next = std::max(shared, at + 4);
                again = true;
            }
        }
        // Alike to the end of the longest (only zero bytes at their ends tell them apart), or sorted often.
        if (longest <= next || depth + 1 >= deepest)
            sort_by_name(slots, keys, n, layout);
        else
            sort_by_bytes(slots, keys, n, next, depth + 1, layout, room);
    }

    // keys[i] into keys[from, i), which are in order.
    static void insert_in_order(uint64_t* keys, size_t from, size_t i) {
        const uint64_t x = keys[i];
        if (x >= keys[i - 1]) return;
        size_t j = i;
        do {
            keys[j] = keys[j - 1];
            --j;
        } while (j > from && x < keys[j - 1]);
        keys[j] = x;
    }

    // By the keys' upper halves, keeping the order of equal ones: `bits` at a time from the least significant, a
    // digit that all share skipped. The room's spare holds n keys.
    static constexpr int digits_of(int bits) { return (32 + bits - 1) / bits; }
    template <int bits>
    static void count_digits(uint32_t* counts, uint64_t key) {
        const uint64_t w = key >> 32;
        for (int d = 0; d < digits_of(bits); ++d) ++counts[(size_t(d) << bits) + (w >> (bits * d) & ((1u << bits) - 1))];
    }
    template <int bits>
    static void sort_by_upper_half(uint64_t* keys, size_t n, sort_room_t& room) {
        uint32_t* const counts = room.counts(digits_of(bits) << bits);
        for (size_t i = 0; i < n; ++i) count_digits<bits>(counts, keys[i]);
        by_digits<bits>(keys, n, counts, room);
    }
    template <int bits>
    static void by_digits(uint64_t* keys, size_t n, const uint32_t* counts, sort_room_t& room) {
        constexpr size_t buckets = size_t(1) << bits;
        constexpr uint64_t digit_mask = buckets - 1;
        uint64_t* from = keys;
        uint64_t* to = room.spare.get();
        uint64_t** const low = room.ends.get();
        uint64_t** const high = low + buckets;
        for (int d = 0; d < digits_of(bits); ++d) {
            const int shift = 32 + bits * d;
            const uint32_t* const count = counts + d * buckets;
            if (count[from[0] >> shift & digit_mask] == n) continue;
            uint64_t* end = to;
            for (size_t b = 0; b < buckets; ++b) {
                low[b] = end;
                end += count[b];
                high[b] = end;
            }
            // The first half from the front into the buckets' starts, the second from the back into their ends:
            // keys of one bucket, as text has many of, wait on each other's place in two chains, not one.
            const size_t half = n / 2;
            size_t i = 0;
            for (; i + 2 <= half; i += 2) {
                const uint64_t a = from[i], b = from[i + 1], y = from[n - 1 - i], z = from[n - 2 - i];
                *low[a >> shift & digit_mask]++ = a;
                *--high[y >> shift & digit_mask] = y;
                *low[b >> shift & digit_mask]++ = b;
                *--high[z >> shift & digit_mask] = z;
            }
            for (; i < half; ++i) {
                const uint64_t a = from[i], y = from[n - 1 - i];
                *low[a >> shift & digit_mask]++ = a;
                *--high[y >> shift & digit_mask] = y;
            }
            if (n % 2) *low[from[half] >> shift & digit_mask]++ = from[half];
            std::swap(from, to);
        }
        if (from != keys) std::copy(from, from + n, keys);
    }

    // By the bytes in the keys, then by the whole names where those are alike, then by the indices.
    static void sort_by_name(const json_slot_t* slots, uint64_t* keys, size_t n, const key_layout_t& layout) {
        const auto before = [slots, layout](uint64_t a, uint64_t b) {
            if (layout.bytes_differ(a, b)) return a < b;
            const int c = compare_names(slots[layout.index(a)].name, slots[layout.index(b)].name);
            return c != 0 ? c < 0 : a < b;
        };
        // The keys of one name, many times repeated, are in order already.
        if (n > 16) {
            if (!std::is_sorted(keys, keys + n, before)) std::sort(keys, keys + n, before);
            return;
        }
        for (size_t i = 1; i < n; ++i) {
            const uint64_t x = keys[i];
            size_t j = i;
            for (; j > 0 && before(x, keys[j - 1]); --j) keys[j] = keys[j - 1];
            keys[j] = x;
        }
    }

    struct remembered_t {
        size_t n = 0;
        size_t kept = 0;
        json_name_t names[remembered];
        uint8_t order[remembered];
    };

    static thread_local sort_room_t sort_room;

    remembered_t last_[8];
    std::vector<uint32_t> stack_;
};

thread_local key_sorter_t::sort_room_t key_sorter_t::sort_room;

// A compact list is known by its data pointer's lowest bit.
constexpr uintptr_t compact_mark = 1;

template <class T>
T* mark_compact(const void* entries) {
    return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(entries) | compact_mark);
}
inline bool is_compact(const void* data) { return (reinterpret_cast<uintptr_t>(data) & compact_mark) != 0; }
template <class E>
const E* compact_entries(const void* data) {
    return reinterpret_cast<const E*>(reinterpret_cast<uintptr_t>(data) & ~compact_mark);
}

// The 32 bits of a name's hash for the table of a document's counted names.
uint32_t hash_of(std::string_view text) {
    const size_t h = std::hash<std::string_view>{}(text);
    return uint32_t(h ^ (h >> 32));
}

} // namespace

// The names of the last small objects a document handed out, a place for each count, with their order and counted
// names: the rows of a table, handed out one after another, take them at once. In the arena, made with its first
// row.
struct json_rows_t {
    static constexpr size_t names = 16, counts = 4;
    struct row_t {
        size_t n;
        size_t kept;
        json_name_t names[json_rows_t::names];
        uint8_t order[json_rows_t::names];
        json_key_t* keys[json_rows_t::names];
    };
    row_t rows[counts];
};

// Values made of the compact form, in the arena, with the arena's lock held (or by the reader, which alone holds
// its arena).
class json_tree_t {
  public:
    // A value of the node, uncounted: the arena counts it when it is handed over.
    static JSONValue* make(json_arena_t& arena, const json_node_t& n) {
        switch (kind_of(n)) {
        case node_short_text:
        case node_text: {
            // The string itself lies in the value's slot; a long text's bytes are its own.
            JSONValue* const v =
                ::new (carve(arena, slot_size + sizeof(std::string) - sizeof(JSONValue::u))) JSONValue();
            v->kind = JSONValue::JSONType_String;
            v->flags = JSONValue::content_in_place;
            ::new (v->content()) std::string(text_of(n));
            return v;
        }
        case node_array:
            return make_list<JSONValue::JSONArray>(arena, JSONValue::JSONType_Array, n);
        case node_object:
            return make_list<JSONValue::JSONObject>(arena, JSONValue::JSONType_Object, n);
        default: {
            JSONValue* const v = ::new (carve(arena, slot_size)) JSONValue();
            if (kind_of(n) == node_number) {
                v->kind = JSONValue::JSONType_Number;
                std::memcpy(&v->u.number, n.b, sizeof(double));
            } else if (kind_of(n) != node_null) {
                v->kind = JSONValue::JSONType_Bool;
                v->u.flag = kind_of(n) == node_true;
            }
            return v;
        }
        }
    }

    // A compact array's values, made and counted; the list takes them over.
    static void hand_out(json_arena_t& arena, JSONValue::JSONArray& list) {
        const auto* const nodes = compact_entries<json_node_t>(list.data_);
        const size_t n = list.size_;
        auto* const entries =
            n ? static_cast<resptr<JSONValue>*>(carve_list(arena, n * sizeof(resptr<JSONValue>))) : nullptr;
        for (size_t i = 0; i < n; ++i) ::new (entries + i) resptr<JSONValue>(make(arena, nodes[i]));
        arena.live.fetch_add(n, std::memory_order_relaxed);
        std::atomic_ref<resptr<JSONValue>*>(list.data_).store(entries, std::memory_order_release);
    }

    // A compact object's members in key order, the last of a repeated name only, their names counted by the
    // document and their values made. The compact form stays as it was, for a writer still reading it.
    static void hand_out(json_arena_t& arena, JSONValue::JSONObject& list) {
        const auto* const slots = compact_entries<json_slot_t>(list.data_);
        const size_t n = list.compact_count();
        if (n > 1 && n <= rows_t::names) return hand_out_row(arena, list, slots, n);
        key_sorter_t sorter;
        uint8_t small[key_sorter_t::remembered];
        const key_sorter_t::order_t order = sorter.order_of(slots, n, 0, small);
        auto* const members =
            order.kept ? static_cast<JSONMember*>(carve_list(arena, order.kept * sizeof(JSONMember))) : nullptr;
        for (size_t k = 0; k < order.kept; ++k) {
            const json_slot_t& slot = slots[sorter.at(order, small, k)];
            ::new (members + k) JSONMember(key_of(arena, slot.name), make(arena, slot.value));
        }
        arena.live.fetch_add(order.kept, std::memory_order_relaxed);
        sorter.done(order);
        list.size_ = uint32_t(order.kept);
        std::atomic_ref<JSONMember*>(list.data_).store(members, std::memory_order_release);
    }

  private:
    using rows_t = json_rows_t;

    static void hand_out_row(json_arena_t& arena, JSONValue::JSONObject& list, const json_slot_t* slots, size_t n) {
        if (!arena.rows) {
            arena.rows = ::new (carve(arena, (sizeof(rows_t) + 7) & ~size_t(7))) rows_t;
            for (rows_t::row_t& row : arena.rows->rows) row.n = 0;
        }
        rows_t::row_t& row = arena.rows->rows[n % rows_t::counts];
        bool same = row.n == n;
        for (size_t i = 0; same && i < n; ++i) same = same_name(row.names[i], slots[i].name);
        if (!same) {
            key_sorter_t sorter;
            uint8_t small[key_sorter_t::remembered];
            const key_sorter_t::order_t order = sorter.order_of(slots, n, 0, small);
            row.n = 0;
            for (size_t k = 0; k < order.kept; ++k) {
                row.order[k] = uint8_t(sorter.at(order, small, k));
                row.keys[k] = &key_of(arena, slots[row.order[k]].name);
            }
            for (size_t i = 0; i < n; ++i) row.names[i] = slots[i].name;
            row.kept = order.kept;
            row.n = n;
        }
        auto* const members = static_cast<JSONMember*>(carve_list(arena, row.kept * sizeof(JSONMember)));
        for (size_t k = 0; k < row.kept; ++k)
            ::new (members + k) JSONMember(*row.keys[k], make(arena, slots[row.order[k]].value));
        arena.live.fetch_add(row.kept, std::memory_order_relaxed);
        list.size_ = uint32_t(row.kept);
        std::atomic_ref<JSONMember*>(list.data_).store(members, std::memory_order_release);
    }

    template <class List>
    static JSONValue* make_list(json_arena_t& arena, uint8_t kind, const json_node_t& n) {
        static_assert(sizeof(List) == 16);
        JSONValue* const v = ::new (carve(arena, slot_size + sizeof(List) - sizeof(JSONValue::u))) JSONValue();
        v->kind = kind;
        v->flags = JSONValue::content_in_place;
        List* const list = ::new (v->content()) List();
        const uint32_t count = count_of(n.b);
        list->data_ = mark_compact<typename List::value_type>(pointer_of<void>(n.b));
        list->size_ = count;
        list->room_ = List::arena_bit | count;
        return v;
    }

    // The document's counted name of the text, made on its first use.
    static json_key_t& key_of(json_arena_t& arena, const json_name_t& name) {
        const std::string_view text = text_of(name);
        const uint32_t hash = hash_of(text);
        uint64_t& slot = arena.key_table.slot_of(text, hash, arena.keys);
        if (slot != 0) return *arena.keys[name_table_t::index_in(slot)];
        if (arena.keys.size() >= max_list_size) throw std::length_error("JSON names");
        room_for_one(arena.keys);
        json_key_t* const key = new json_key_t{std::string(text), 1};
        arena.keys.push_back(key);
        arena.key_table.set(slot, hash, uint32_t(arena.keys.size() - 1));
        return *key;
    }
};


// ---------------------------------------------------------------------------------------------------------
// Values

JSONValue::JSONValue(const char* text) : kind(JSONType_String) { u.text = new std::string(text ? text : ""); }
JSONValue::JSONValue(const std::string& text) : kind(JSONType_String) { u.text = new std::string(text); }
JSONValue::JSONValue(std::string&& text) : kind(JSONType_String) { u.text = new std::string(std::move(text)); }
JSONValue::JSONValue(bool value) : kind(JSONType_Bool) { u.flag = value; }
JSONValue::JSONValue(double value) : kind(JSONType_Number) { u.number = value; }
JSONValue::JSONValue(const JSONArray& values) : kind(JSONType_Array) { u.array = new JSONArray(values); }
JSONValue::JSONValue(JSONArray&& values) : kind(JSONType_Array) { u.array = new JSONArray(std::move(values)); }
JSONValue::JSONValue(const JSONObject& values) : kind(JSONType_Object) { u.object = new JSONObject(values); }
JSONValue::JSONValue(JSONObject&& values) : kind(JSONType_Object) { u.object = new JSONObject(std::move(values)); }

JSONValue::JSONValue(const JSONValue& o) : resource_base_t(o) { *this = o; }

JSONValue& JSONValue::operator=(const JSONValue& o) {
    if (this == &o) return *this;
    // The new content is made before the old one goes: o may live inside it. Its children are shared, so
    // they are handed out.
    decltype(u) copy = {};
    switch (o.kind) {
    case JSONType_String:
        copy.text = new std::string(*o.text());
        break;
    case JSONType_Bool:
        copy.flag = o.u.flag;
        break;
    case JSONType_Number:
        copy.number = o.u.number;
        break;
    case JSONType_Array:
        o.hand_out();
        copy.array = new JSONArray(*o.array());
        break;
    case JSONType_Object:
        o.hand_out();
        copy.object = new JSONObject(*o.object());
        break;
    default:
        break;
    }
    const uint8_t copy_kind = o.kind;
    release();
    kind = copy_kind;
    u = copy;
    return *this;
}

JSONValue::~JSONValue() { release(); }

void JSONValue::release() {
    const uint8_t was = kind, how = flags;
    kind = JSONType_Null;
    flags = 0;
    // A list in the compact form holds nothing counted: it goes with its arena.
    const auto drop = [how](auto* list) {
        if (!(how & content_in_place))
            delete list;
        else if (!is_compact(list->data_))
            std::destroy_at(list);
    };
    switch (was) {
    case JSONType_String:
        if (how & content_in_place)
            std::destroy_at(static_cast<std::string*>(content()));
        else
            delete u.text;
        break;
    case JSONType_Array:
        drop(how & content_in_place ? static_cast<JSONArray*>(content()) : u.array);
        break;
    case JSONType_Object:
        drop(how & content_in_place ? static_cast<JSONObject*>(content()) : u.object);
        break;
    default:
        break;
    }
    u = {};
}

namespace {

// What a value answers when asked as a kind it is not. The writable ones are emptied at every such call.
const std::string no_text;
const bool no_flag = false;
const double no_number = 0.0;
const JSONValue::JSONArray no_array;
const JSONValue::JSONObject no_object;
thread_local std::string scratch_text;
thread_local JSONValue::JSONArray scratch_array;
thread_local JSONValue::JSONObject scratch_object;

} // namespace

void JSONValue::hand_out_first() const {
    std::atomic_ref<uint8_t> bits(flags);
    const bool container = kind == JSONType_Array || kind == JSONType_Object;
    if (container && (bits.load(std::memory_order_relaxed) & content_in_place)) {
        // The list's values are made once, whichever thread asks first.
        const auto make_once = [this](auto& list) {
            using entry = std::remove_reference_t<decltype(*list.data_)>;
            if (!is_compact(std::atomic_ref<entry*>(list.data_).load(std::memory_order_acquire))) return;
            json_arena_t& arena = *header_of(this).arena;
            const std::lock_guard lock(arena.hand_out_lock);
            if (is_compact(std::atomic_ref<entry*>(list.data_).load(std::memory_order_relaxed)))
                json_tree_t::hand_out(arena, list);
        };
        if (kind == JSONType_Array)
            make_once(*array());
        else
            make_once(*object());
    }
    // Threads that hand the value out at once all store the same flags: no other flag changes while it is shared.
    bits.store(uint8_t(bits.load(std::memory_order_relaxed) | handed_out), std::memory_order_release);
}

const std::string& JSONValue::AsString() const { return kind == JSONType_String ? *text() : no_text; }
std::string& JSONValue::AsString() {
    if (kind == JSONType_String) return *text();
    scratch_text.clear();
    return scratch_text;
}
const bool& JSONValue::AsBool() const { return kind == JSONType_Bool ? u.flag : no_flag; }
const double& JSONValue::AsNumber() const { return kind == JSONType_Number ? u.number : no_number; }
const JSONValue::JSONArray& JSONValue::AsArray() const {
    if (kind != JSONType_Array) return no_array;
    hand_out();
    return *array();
}
JSONValue::JSONArray& JSONValue::AsArray() {
    if (kind == JSONType_Array) {
        hand_out();
        return *array();
    }
    scratch_array.clear();
    return scratch_array;
}
const JSONValue::JSONObject& JSONValue::AsObject() const {
    if (kind != JSONType_Object) return no_object;
    hand_out();
    return *object();
}
JSONValue::JSONObject& JSONValue::AsObject() {
    if (kind == JSONType_Object) {
        hand_out();
        return *object();
    }
    scratch_object.clear();
    return scratch_object;
}

// ---------------------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------------------
// Reading

namespace {

int digit_value(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The lower-case word at the cursor in any case. A byte matches a letter only as that letter in either
// case (setting bit 5 folds nothing else onto a-z), and the terminator matches none, so a short text never
// matches.
bool read_word(const char** cursor, const char* word, size_t length) {
    const char* p = *cursor;
    for (size_t i = 0; i < length; ++i)
        if ((p[i] | 0x20) != word[i]) return false;
    *cursor += length;
    return true;
}

} // namespace

void JSONValue::SkipWhitespace(const char** cursor) {
    const char* p = *cursor;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    *cursor = p;
}

namespace {

// The bytes that end a run of a text's plain bytes: the terminator, the quote and the backslash.
constexpr std::array<bool, 256> ends_run = [] {
    std::array<bool, 256> ends{};
    ends[0] = ends[size_t('"')] = ends[size_t('\\')] = true;
    return ends;
}();

} // namespace

bool JSONValue::ExtractString(const char** cursor, std::string& out) {
    const char* p = *cursor;
    for (;;) {
        // Copy the run up to the next quote, escape or terminator at once.
        const char* run = p;
        while (!ends_run[static_cast<unsigned char>(*p)])
            ++p;
        out.append(run, size_t(p - run));
        if (*p == '"') {
            *cursor = p + 1;
            return true;
        }
        if (!*p) return false;
        ++p; // the backslash
        switch (*p) {
        case '"':
            out += '"';
            break;
        case '/':
            out += '/';
            break;
        case '\\':
            out += '\\';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            // Only the low byte of the code is kept (no UTF-8 encoding): stored texts rely on it.
            unsigned code = 0;
            for (int i = 1; i <= 4; ++i) {
                const int d = digit_value(p[i], 16); // a terminator is no digit, so p never runs past it
                if (d < 0) return false;
                code = code * 16 + unsigned(d);
            }
            out += char(code & 0xFF);
            p += 4;
            break;
        }
        default:
            return false;
        }
        ++p;
    }
}

double JSONValue::ParseInt(const char** cursor, int base) {
    const char* p = *cursor;
    double value = 0.0;
    if (base == 10) {
        // Up to 15 digits the value stays below 2^53, where every step of the double loop below is exact:
        // gathered as an integer they give the same double, without a floating-point step per digit.
        uint64_t whole = 0;
        for (int n = 0; n < 15 && is_digit(*p); ++n, ++p)
            whole = whole * 10 + uint64_t(*p - '0');
        value = double(whole);
        // The same steps as below, without the letter tests.
        for (; is_digit(*p); ++p)
            value = value * 10 + (*p - '0');
    } else {
        for (int d; (d = digit_value(*p, base)) >= 0; ++p)
            value = value * base + d;
    }
    *cursor = p;
    return value;
}

double JSONValue::ParseDecimal(const char** cursor) {
    const char* p = *cursor;
    double value = 0.0, f = 0.1;
    for (; is_digit(*p); ++p) {
        value += (*p - '0') * f;
        f *= 0.1;
    }
    *cursor = p;
    return value;
}


namespace {

// The number at the cursor: sign, an integer part in base 16 (0x), 2 (0b) or 10, a fraction and an
// exponent, each read step by step as the format does.
bool read_number(const char** cursor, double& out) {
    const char* p = *cursor;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (*p == '0') ++p;
    int base = 10;
    if (*p == 'x' || *p == 'X')
        base = 16;
    else if (*p == 'b' || *p == 'B')
        base = 2;
    if (base != 10) ++p;
    double value = JSONValue::ParseInt(&p, base);

    if (*p == '.') {
        ++p;
        if (!is_digit(*p)) return false;
        value += JSONValue::ParseDecimal(&p);
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool down = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        if (!is_digit(*p)) return false;
        const double n = JSONValue::ParseInt(&p, 10);
        // One step at a time as the format does; a huge exponent would spin for ages, so stop once the value
        // is inf or 0, which further steps would not change.
        for (double i = 0; i < n && value != 0.0 && !std::isinf(value); ++i)
            value = down ? value / 10 : value * 10;
    }
    *cursor = p;
    out = negative ? -value : value;
    return true;
}

// The first quote or backslash from p on, or end (the text's terminator) where none comes first. Eight bytes
// are tested at a time while eight remain before the end; a borrow marks bytes only above one marked rightly, so
// the lowest mark is exact.
inline const char* text_end(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101u, tops = 0x8080808080808080u;
        const auto zeros = [](uint64_t x) { return (x - ones) & ~x & tops; };
        while (end - p >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, p, 8);
            const uint64_t found = zeros(bytes ^ ('"' * ones)) | zeros(bytes ^ ('\\' * ones));
            if (found) return p + std::countr_zero(found) / 8;
            p += 8;
        }
    }
    while (!ends_run[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

inline void skip_blanks(const char** cursor) {
    const char* p = *cursor;
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
        ++p;
    *cursor = p;
}


// What a thread's readers reuse from one document to the next: the stack of the open containers' values and
// members, and the room an escaped text is decoded in.
struct reader_scratch_t {
    json_node_t* nodes = nullptr;
    size_t size = 0;
    size_t room = 0;
    std::string text;

    ~reader_scratch_t() { std::free(nodes); }
    // After a document: a stack grown past this many values goes back to the heap.
    static constexpr size_t kept_room = size_t(1) << 16;
};

thread_local reader_scratch_t reader_scratch;

} // namespace

// One reading of a document into a new arena, which the root takes over when the whole text reads. The values
// of the open containers, and the names and values of their members, wait on one stack shared by all levels;
// a finished container takes its own from the arena, exactly as many, in reading order.
class json_reader_t {
  public:
    // end: the text's terminator.
    explicit json_reader_t(const char* end) : arena_(new_arena()), end_(end), scratch_(reader_scratch) {
        scratch_.size = 0;
    }
    ~json_reader_t() {
        if (arena_) free_arena(arena_);
        scratch_.size = 0;
        if (scratch_.room > reader_scratch_t::kept_room) {
            std::free(scratch_.nodes);
            scratch_.nodes = nullptr;
            scratch_.room = 0;
        }
    }
    json_reader_t(const json_reader_t&) = delete;
    json_reader_t& operator=(const json_reader_t&) = delete;

    // The root read from source_size bytes: from now on the arena goes with its values.
    resptr<JSONValue> hand_over(const json_node_t& root, size_t source_size) {
        JSONValue* const v = json_tree_t::make(*arena_, root);
        v->flags |= JSONValue::document_root;
        arena_->live.store(1, std::memory_order_relaxed);
        arena_->source_size = source_size;
        arena_ = nullptr;
        return resptr<JSONValue>(v);
    }

    bool value(const char** cursor, int depth, json_node_t& out) {
        const char c = **cursor;
        switch (c) {
        case '"': {
            ++*cursor;
            std::string_view text;
            bool decoded;
            if (!read_text(cursor, text, decoded)) return false;
            if (text.size() <= short_limit) {
                copy_in_place(out.b, text, decoded);
                out.b[15] = uint8_t(node_short_text | text.size() << 4);
            } else {
                set_place(out.b, copy_bytes(text), text.size(), node_text);
            }
            return true;
        }
        case 't':
        case 'T':
            out = scalar_node(node_true);
            return read_word(cursor, "true", 4);
        case 'f':
        case 'F':
            out = scalar_node(node_false);
            return read_word(cursor, "false", 5);
        case 'n':
        case 'N':
            out = scalar_node(node_null);
            return read_word(cursor, "null", 4);
        case '{':
        case '[':
            // Each level costs a few stack frames: deeper input fails instead of overflowing the stack.
            if (depth >= JSON_max_depth) return false;
            ++*cursor;
            return c == '{' ? object(cursor, depth, out) : array(cursor, depth, out);
        default:
            if (c == '-' || is_digit(c)) {
                double number;
                if (!read_number(cursor, number)) return false;
                out = number_node(number);
                return true;
            }
            return false;
        }
    }

  private:
    // The text at the cursor (behind its opening quote): a view of the document where it holds no escape, else
    // decoded into the scratch text.
    bool read_text(const char** cursor, std::string_view& out, bool& decoded) {
        const char* const run = *cursor;
        const char* const p = text_end(run, end_);
        if (*p == '"') {
            out = std::string_view(run, size_t(p - run));
            *cursor = p + 1;
            decoded = false;
            return true;
        }
        if (!*p) return false;
        std::string& scratch = scratch_.text;
        scratch.assign(run, size_t(p - run));
        *cursor = p;
        if (!JSONValue::ExtractString(cursor, scratch)) return false;
        out = scratch;
        decoded = true;
        return true;
    }

    // A text of up to 15 bytes into b: 16 bytes are read where they may be (in the document short of its end, or
    // in the scratch text, whose room is at least that).
    void copy_in_place(unsigned char* b, std::string_view text, bool decoded) const {
        if (decoded || size_t(end_ - text.data()) >= 16) return copy_short(b, text.data(), text.size());
        std::memset(b, 0, 16);
        std::memcpy(b, text.data(), text.size());
    }

    const char* copy_bytes(std::string_view text) {
        char* const bytes = static_cast<char*>(carve_list(*arena_, (text.size() + 7) & ~size_t(7)));
        std::memcpy(bytes, text.data(), text.size());
        return bytes;
    }

    json_name_t name_of(std::string_view text, bool decoded) {
        json_name_t name;
        if (text.size() <= short_limit) {
            copy_in_place(name.b, text, decoded);
            name.b[15] = uint8_t(text.size());
        } else {
            set_place(name.b, copy_bytes(text), text.size(), long_name);
        }
        return name;
    }

    void push(const void* unit) {
        if (scratch_.size == scratch_.room) grow();
        std::memcpy(scratch_.nodes + scratch_.size++, unit, sizeof(json_node_t));
    }

    void grow() {
        const size_t room = std::max<size_t>(256, 2 * scratch_.room);
        void* const more = std::realloc(scratch_.nodes, room * sizeof(json_node_t));
        if (!more) throw std::bad_alloc();
        scratch_.nodes = static_cast<json_node_t*>(more);
        scratch_.room = room;
    }

    // Ends a container whose entries are on the stack from first on: its list goes into the arena.
    bool close(size_t first, uint8_t kind, json_node_t& out) {
        const size_t units = scratch_.size - first;
        const size_t count = kind == node_object ? units / 2 : units;
        if (count > max_list_size - 2) return false;
        // A large object's list has room for its members' order behind them, found when it is first needed.
        const size_t order_room = kind == node_object ? key_sorter_t::kept_order_room(count) : 0;
        const size_t bytes = units * sizeof(json_node_t);
        void* const entries = units ? carve_list(*arena_, bytes + ((order_room + 7) & ~size_t(7))) : nullptr;
        if (units) std::memcpy(entries, scratch_.nodes + first, bytes);
        if (order_room) *key_sorter_t::kept_order_of(static_cast<json_slot_t*>(entries), count) = 0;
        scratch_.size = first;
        set_place(out.b, entries, count, kind);
        return true;
    }

    bool array(const char** cursor, int depth, json_node_t& out) {
        const size_t first = scratch_.size;
        for (;;) {
            if (!**cursor) return false;
            skip_blanks(cursor);
            if (!**cursor) return false;
            if (scratch_.size == first && **cursor == ']') {
                ++*cursor;
                return close(first, node_array, out);
            }
            json_node_t item;
            if (!value(cursor, depth + 1, item)) return false;
            push(&item);
            skip_blanks(cursor);
            if (**cursor == ',') ++*cursor;
            skip_blanks(cursor);
            if (**cursor == ']') {
                ++*cursor;
                return close(first, node_array, out);
            }
        }
    }

    bool object(const char** cursor, int depth, json_node_t& out) {
        const size_t first = scratch_.size;
        for (;;) {
            if (!**cursor) return false;
            skip_blanks(cursor);
            if (!**cursor) return false;
            if (scratch_.size == first && **cursor == '}') {
                ++*cursor;
                return close(first, node_object, out);
            }
            ++*cursor; // the key's opening quote, whatever it is
            json_slot_t slot;
            {
                std::string_view text;
                bool decoded;
                if (!read_text(cursor, text, decoded)) return false;
                slot.name = name_of(text, decoded);
            }
            skip_blanks(cursor);
            if (**cursor != ':') return false;
            ++*cursor;
            skip_blanks(cursor);
            if (!value(cursor, depth + 1, slot.value)) return false;
            push(&slot.name);
            push(&slot.value);
            skip_blanks(cursor);
            if (**cursor == ',') ++*cursor;
            skip_blanks(cursor);
            if (**cursor == '}') {
                ++*cursor;
                return close(first, node_object, out);
            }
        }
    }

    json_arena_t* arena_;
    const char* const end_;
    reader_scratch_t& scratch_;
};

resptr<JSONValue> JSONValue::Parse(const char** cursor, int depth) {
    const char* const start = *cursor;
    json_reader_t reader(start + std::strlen(start));
    json_node_t root;
    return reader.value(cursor, depth, root) ? reader.hand_over(root, size_t(*cursor - start)) : resptr<JSONValue>();
}

resptr<JSONValue> JSON::Parse(const char* text) {
    if (!text) return {};
    const char* p = text;
    skip_blanks(&p);
    if (!*p) return {};
    json_reader_t reader(p + std::strlen(p));
    json_node_t root;
    if (!reader.value(&p, 0, root)) return {};
    skip_blanks(&p);
    if (*p) return {};
    return reader.hand_over(root, size_t(p - text));
}


// ---------------------------------------------------------------------------------------------------------
// Writing

namespace {

using u128 = unsigned __int128;

// 10^0 to 10^22, the scales the conversion below uses.
constexpr std::array<u128, 23> powers_of_ten = [] {
    std::array<u128, 23> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// "00" to "99": digits are written two at a time.
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> d{};
    for (int i = 0; i < 100; ++i) {
        d[size_t(2 * i)] = char('0' + i / 10);
        d[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return d;
}();

// The four digits of v < 10^4 at out, leading zeros included.
inline void four_digits(char* out, uint32_t v) {
    std::memcpy(out, &digit_pairs[size_t(2 * (v / 100))], 2);
    std::memcpy(out + 2, &digit_pairs[size_t(2 * (v % 100))], 2);
}

// The ten digits of v < 10^10 at out, leading zeros included: in parts of two, four and four, whose divisions
// do not wait for one another as a digit pair at a time did.
inline void ten_digits(char* out, uint64_t v) {
    const uint64_t top = v / 100000000;
    const auto low = uint32_t(v - top * 100000000);
    std::memcpy(out, &digit_pairs[size_t(2 * top)], 2);
    four_digits(out + 2, low / 10000);
    four_digits(out + 6, low % 10000);
}

// A whole number below 10^10 without leading zeros: its length found by comparing, its digits two or four at a
// time (the standard library's conversion counts the length in a loop and divides by 100 a pair at a time).
inline char* whole_digits(char* out, uint64_t v) {
    const auto leading = [](char* at, uint32_t high) {
        if (high < 10) {
            *at = char('0' + high);
            return at + 1;
        }
        std::memcpy(at, &digit_pairs[size_t(2 * high)], 2);
        return at + 2;
    };
    if (v < 100) return leading(out, uint32_t(v));
    if (v < 10000) {
        out = leading(out, uint32_t(v) / 100);
        std::memcpy(out, &digit_pairs[size_t(2 * (v % 100))], 2);
        return out + 2;
    }
    if (v < 1000000) {
        out = leading(out, uint32_t(v) / 10000);
        four_digits(out, uint32_t(v) % 10000);
        return out + 4;
    }
    if (v < 100000000) {
        out = leading(out, uint32_t(v) / 1000000);
        const uint32_t rest = uint32_t(v) % 1000000;
        std::memcpy(out, &digit_pairs[size_t(2 * (rest / 10000))], 2);
        four_digits(out + 2, rest % 10000);
        return out + 6;
    }
    out = leading(out, uint32_t(v / 100000000));
    const auto rest = uint32_t(v % 100000000);
    four_digits(out, rest / 10000);
    four_digits(out + 4, rest % 10000);
    return out + 8;
}

// The number as printf's %.20g writes it in the C locale. Numbers from 0.001 up to 1e20, nearly all that
// documents hold, are converted exactly in 128-bit integers: the 20 significant digits of the double's exact
// value, rounded half to even; the others take the standard library's slower general conversion.
char* format_number(char* out, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = bits >> 63;
    const int biased = int(bits >> 52 & 0x7FF);
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    if (biased == 0 && m == 0) {
        if (negative) *out++ = '-';
        *out++ = '0';
        return out;
    }
    const double magnitude = std::fabs(v);
    const int e = biased - 1075; // a normal number's magnitude = (m + 2^52) x 2^e
    // A whole number below 2^63 is its own digits (%.20g writes up to 20 of them without an exponent): a
    // normal one whose bits below the point are zero.
    if (biased != 0 && magnitude < 9.2e18 &&
        (e >= 0 || (e > -53 && ((m | uint64_t(1) << 52) & ((uint64_t(1) << -e) - 1)) == 0))) {
        if (negative) *out++ = '-';
        return std::to_chars(out, out + 24, uint64_t(magnitude)).ptr;
    }
    if (biased != 0 && magnitude >= 1e-3 && magnitude < 1e20) {
        m |= uint64_t(1) << 52;
        // The decimal exponent from the binary one, floor((biased - 1023) x log10(2)) in integers (exact over
        // this range); the loop below mends it when the mantissa makes it one off.
        int x = ((biased - 1023) * 78913) >> 18;
        static constexpr u128 low = powers_of_ten[19], high = powers_of_ten[20];
        // digits = magnitude x 10^(19 - x), to be in [10^19, 10^20); log10 may be one off near a power of 10.
        for (int tries = 0; tries < 3; ++tries) {
            const int s = 19 - x;
            if (s < 0 || s > 22) break;
            const u128 scaled = u128(m) * powers_of_ten[size_t(s)];
            u128 digits, rest = 0, half = 0;
            if (e >= 0) {
                digits = scaled << e;
            } else {
                digits = scaled >> -e;
                rest = scaled & ((u128(1) << -e) - 1);
                half = u128(1) << (-e - 1);
            }
            if (digits >= high) {
                ++x;
                continue;
            }
            if (digits < low) {
                --x;
                continue;
            }
            if (rest > half || (rest == half && half != 0 && (digits & 1))) ++digits;
            if (digits == high) digits = low, ++x;
            if (x >= 20) break;
            // Ten digits at a time in 64 bits: 128-bit steps per digit cost much more.
            // The 20 digits, and room to copy 20 bytes from any of them (out has room for 48): a copy of fixed
            // length is much cheaper than the string instruction the compiler makes for a few bytes.
            char text[40] = {};
            // digits < 10^20 < 2^67: its upper ten digits through 64-bit division, 10^10 being 2^10 x 9765625.
            const uint64_t upper = uint64_t(digits >> 10) / 9765625u;
            ten_digits(text, upper);
            ten_digits(text + 10, uint64_t(digits - u128(upper) * 10000000000u));
            // Trailing zeros go eight at a time, and the last of them counted at once (the text's last byte
            // is the top one of eight read little-endian); the first digit is never 0.
            int used = 20;
            if constexpr (std::endian::native == std::endian::little) {
                while (used >= 8) {
                    uint64_t eight;
                    std::memcpy(&eight, text + used - 8, 8);
                    eight ^= 0x3030303030303030u;
                    if (eight) {
                        used -= std::countl_zero(eight) / 8;
                        break;
                    }
                    used -= 8;
                }
            }
            while (used > 1 && text[used - 1] == '0') --used;
            if (negative) *out++ = '-';
            if (x >= 0) {
                const int whole = x + 1;
                std::memcpy(out, text, 20);
                out += std::min(whole, used);
                for (int i = used; i < whole; ++i) *out++ = '0';
                if (used > whole) {
                    *out++ = '.';
                    std::memcpy(out, text + whole, 20);
                    out += used - whole;
                }
            } else {
                *out++ = '0';
                *out++ = '.';
                for (int i = 0; i < -x - 1; ++i) *out++ = '0';
                std::memcpy(out, text, 20);
                out += used;
            }
            return out;
        }
    }
    return std::to_chars(out, out + 40, v, std::chars_format::general, 20).ptr;
}

} // namespace

namespace {

// The bytes written with an escape: those below 0x20, the quote, the backslash and the slash.
constexpr std::array<bool, 256> needs_escape = [] {
    std::array<bool, 256> needs{};
    for (int c = 0; c < 0x20; ++c) needs[size_t(c)] = true;
    for (const int c : {int('"'), int('\\'), int('/')}) needs[size_t(c)] = true;
    return needs;
}();

// Of eight bytes read little-endian, a mask whose lowest set bit (the top bit of a byte) marks the first that
// needs an escape, 0 when none does. A borrow marks bytes only above one marked rightly, so the lowest mark
// is exact.
inline uint64_t first_escape(uint64_t bytes) {
    constexpr uint64_t ones = 0x0101010101010101u, tops = 0x8080808080808080u;
    const auto zeros = [](uint64_t x) { return (x - ones) & ~x & tops; };
    return ((bytes - 0x20 * ones) & ~bytes & tops) | zeros(bytes ^ ('"' * ones)) |
           zeros(bytes ^ ('\\' * ones)) | zeros(bytes ^ ('/' * ones));
}

// Writes the escape of a byte that needs one at p.
char* escape_byte(char* p, unsigned char c) {
    static const char hex[] = "0123456789ABCDEF";
    *p++ = '\\';
    switch (c) {
    case '"':
    case '\\':
    case '/':
        *p++ = char(c);
        break;
    case 8:
        *p++ = 'b';
        break;
    case 12:
        *p++ = 'f';
        break;
    case 10:
        *p++ = 'n';
        break;
    case 13:
        *p++ = 'r';
        break;
    case 9:
        *p++ = 't';
        break;
    default:
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = hex[c >> 4];
        *p++ = hex[c & 15];
    }
    return p;
}

// Writes the escaped bytes [text, end) at p, which has room for 6 bytes each. Eight bytes are read, tested
// and stored at a time up to the first that needs an escape, the rest one by one.
char* escape(char* p, const char* text, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - text >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, text, 8);
            std::memcpy(p, &bytes, 8);
            const uint64_t found = first_escape(bytes);
            if (!found) {
                p += 8;
                text += 8;
                continue;
            }
            const int plain = std::countr_zero(found) / 8;
            p = escape_byte(p + plain, static_cast<unsigned char>(text[plain]));
            text += plain + 1;
        }
    }
    for (; text < end; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        if (needs_escape[c])
            p = escape_byte(p, c);
        else
            *p++ = char(c);
    }
    return p;
}

// Writes the escaped text of up to 15 bytes held in b (16 bytes, zeros past the text) at p, which has room for
// 16 bytes and 6 a byte of the text: the two words at once where no byte of the text needs an escape.
inline char* escape_short(char* p, const unsigned char* b, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t low, high;
        std::memcpy(&low, b, 8);
        std::memcpy(&high, b + 8, 8);
        const uint64_t keep_low = n >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
        const uint64_t keep_high = n <= 8 ? 0 : (uint64_t(1) << (8 * (n - 8))) - 1;
        if (!((first_escape(low) & keep_low) | (first_escape(high) & keep_high))) {
            std::memcpy(p, &low, 8);
            std::memcpy(p + 8, &high, 8);
            return p + n;
        }
    }
    return escape(p, reinterpret_cast<const char*>(b), reinterpret_cast<const char*>(b) + n);
}

// Indents are written 16 blanks at a time, up to spaces_slack bytes past their end: the room asked for them
// takes that in. Deep ones are filled at once.
constexpr size_t spaces_slack = 16;

char* fill_spaces(char* p, size_t n) {
    static const char blanks[spaces_slack + 1] = "                ";
    if (n > 4 * spaces_slack) {
        std::memset(p, ' ', n);
        return p + n;
    }
    for (size_t i = 0; i < n; i += spaces_slack) std::memcpy(p + i, blanks, spaces_slack);
    return p + n;
}

} // namespace

// Writes the text in one pass straight into the string it returns. Short texts are written on the stack and
// copied once into a string of their size; longer ones go into a string reserved for the size expected (a
// parsed document's root expects about twice its source) and doubled when that is too little. The string's
// bytes are committed a step at a time just ahead of the writing (std::string cannot be written past its
// size, and a resize fills what it adds), so that the fill touches the bytes while they are in the cache
// anyway. A document's values that nobody was handed are written from its compact form, its objects' members
// put in key order as they are written.
class json_writer_t {
  public:
    explicit json_writer_t(size_t expected = 0) : expected_(expected) {}
    json_writer_t(const json_writer_t&) = delete;
    json_writer_t& operator=(const json_writer_t&) = delete;

    // Room for n bytes at the returned position; done(end) takes them.
    char* room(size_t n) {
        if (size_t(end_ - p_) < n) grow(n);
        return p_;
    }
    void done(char* end) { p_ = end; }
    void put(const char* text, size_t n) {
        char* p = room(n);
        std::memcpy(p, text, n);
        done(p + n);
    }
    void put(char c) { *room(1) = c, ++p_; }
    void string(const char* text, size_t size) {
        constexpr size_t piece = 4096;
        put('"');
        for (size_t at = 0; at < size; at += piece) {
            const size_t n = std::min(piece, size - at);
            done(escape(room(6 * n), text + at, text + at + n));
        }
        put('"');
    }
    void number(double v) {
        // Whole numbers, most that documents hold, by their digits at once (zero keeps its sign below).
        const double magnitude = std::fabs(v);
        if (magnitude >= 1 && magnitude < 1e10 && double(uint64_t(magnitude)) == magnitude) {
            char* p = room(16);
            if (v < 0) *p++ = '-';
            return done(whole_digits(p, uint64_t(magnitude)));
        }
        if (std::isnan(v) || std::isinf(v)) return put("null", 4);
        done(format_number(room(48), v)); // as %.20g writes it in the C locale
    }

    // Writes the value; null for none.
    void value(const JSONValue* v);
    void scalar(const JSONValue* v);
    // The compact form's values, and its lists: an object's at JSON_level.
    void node(const json_node_t& n);
    void compact_array(const json_node_t* items, size_t n);
    void compact_object(const json_slot_t* slots, size_t n);

    // An object at level: its opening, each member's separator, indent and name with ": ", its closing.
    void open_object(size_t level) {
        const size_t indent = 2 * (level - 1);
        char* p = room(indent + spaces_slack + 3);
        *p++ = '\n';
        p = fill_spaces(p, indent);
        *p++ = '{';
        *p++ = '\n';
        done(p);
    }
    void member_name(bool first, bool after_object, size_t level, const char* name, size_t n) {
        char* p = member_start(first, after_object, level, 6 * n);
        p = escape(p, name, name + n);
        done(member_end(p));
    }
    void member_name(bool first, bool after_object, size_t level, const json_name_t& name) {
        if (!is_short(name)) {
            const std::string_view text = text_of(name);
            return member_name(first, after_object, level, text.data(), text.size());
        }
        char* p = member_start(first, after_object, level, 6 * short_limit + 16);
        p = escape_short(p, name.b, name.b[15]);
        done(member_end(p));
    }
    void close_object(size_t level) {
        const size_t indent = 2 * (level - 1);
        char* p = room(2 + indent + spaces_slack);
        *p++ = '\n';
        p = fill_spaces(p, indent);
        *p++ = '}';
        done(p);
    }

    // The whole text; a string much larger than its text (a size expected too high) is shrunk.
    std::string text() {
        const size_t used = size_t(p_ - start_);
        if (start_ == first_) return std::string(first_, used);
        out_.resize(used);
        if (out_.capacity() > 2 * used) out_.shrink_to_fit();
        return std::move(out_);
    }

  private:
    // Bytes committed ahead of the writing at a time: the fill stays in the cache for the writes that follow.
    static constexpr size_t commit_step = size_t(32) << 10;

    // The separator, the indent and the opening quote of a name of up to name_room bytes written.
    char* member_start(bool first, bool after_object, size_t level, size_t name_room) {
        char* p = room(3 + 2 * level + spaces_slack + name_room + 4);
        if (!first) {
            *p++ = ',';
            *p++ = '\n';
            if (after_object) *p++ = '\n';
        }
        p = fill_spaces(p, 2 * level);
        *p++ = '"';
        return p;
    }
    static char* member_end(char* p) {
        *p++ = '"';
        *p++ = ':';
        *p++ = ' ';
        return p;
    }

    void grow(size_t n) {
        const size_t used = size_t(p_ - start_);
        if (start_ == first_) {
            out_.reserve(std::max({expected_, 2 * sizeof first_, used + n}));
            ask_large_pages(out_.data(), out_.capacity());
            out_.assign(first_, used);
        } else if (used + n > out_.capacity()) {
            out_.resize(used);
            out_.reserve(std::max(2 * out_.capacity(), used + n));
            ask_large_pages(out_.data() + used, out_.capacity() - used);
        } else {
            out_.resize(used);
        }
        out_.resize(std::min(out_.capacity(), used + std::max(n, commit_step)));
        start_ = out_.data();
        p_ = start_ + used;
        end_ = start_ + out_.size();
    }

    // A text of many megabytes spends most of its time in the page faults of its fresh memory: the part of its
    // room not written yet is asked for in large pages, where the system has them.
    static void ask_large_pages(char* from, size_t bytes) {
#ifdef MADV_HUGEPAGE
        constexpr uintptr_t large_page = uintptr_t(2) << 20;
        if (bytes < 4 * large_page) return;
        const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + large_page - 1) & ~(large_page - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + bytes) & ~(large_page - 1);
        if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
        (void)from, (void)bytes;
#endif
    }

    char first_[1024];
    char* start_ = first_;
    char* p_ = first_;
    char* end_ = first_ + sizeof first_;
    size_t expected_;
    std::string out_;
    key_sorter_t sorter_;
};

std::string JSONValue::StringifyString(const std::string& text) {
    json_writer_t writer;
    writer.string(text.data(), text.size());
    return writer.text();
}

// A scalar is written in place; a container (and a value passed to Stringify) through its WriteTo, which
// raises the depth: only objects read it.
inline void json_writer_t::value(const JSONValue* v) {
    if (v && (v->kind == JSONValue::JSONType_Array || v->kind == JSONValue::JSONType_Object))
        v->WriteTo(*this);
    else
        scalar(v);
}

inline void json_writer_t::scalar(const JSONValue* v) {
    switch (v ? v->kind : uint8_t(JSONValue::JSONType_Null)) {
    case JSONValue::JSONType_String: {
        const std::string& text = *v->text();
        return string(text.data(), text.size());
    }
    case JSONValue::JSONType_Bool:
        return v->u.flag ? put("true", 4) : put("false", 5);
    case JSONValue::JSONType_Number:
        return number(v->u.number);
    default:
        return put("null", 4);
    }
}

void json_writer_t::node(const json_node_t& n) {
    switch (kind_of(n)) {
    case node_false:
        return put("false", 5);
    case node_true:
        return put("true", 4);
    case node_number: {
        double v;
        std::memcpy(&v, n.b, sizeof v);
        return number(v);
    }
    case node_short_text: {
        char* p = room(2 + 6 * short_limit + 16);
        *p++ = '"';
        p = escape_short(p, n.b, short_length(n));
        *p++ = '"';
        return done(p);
    }
    case node_text: {
        const std::string_view text = text_of(n);
        return string(text.data(), text.size());
    }
    case node_array:
        ++JSON_level;
        compact_array(pointer_of<const json_node_t>(n.b), count_of(n.b));
        --JSON_level;
        return;
    case node_object:
        ++JSON_level;
        compact_object(pointer_of<const json_slot_t>(n.b), count_of(n.b));
        --JSON_level;
        return;
    default:
        return put("null", 4);
    }
}

void json_writer_t::compact_array(const json_node_t* items, size_t n) {
    put('[');
    for (size_t i = 0; i < n; ++i) {
        if (i) put(',');
        node(items[i]);
    }
    put(']');
}

void json_writer_t::compact_object(const json_slot_t* slots, size_t n) {
    const auto level = size_t(JSON_level);
    open_object(level);
    uint8_t small[key_sorter_t::remembered];
    const key_sorter_t::order_t order = sorter_.order_of(slots, n, level, small);
    bool after_object = false;
    // In key order the slots of a large object are read out of their order in memory: the next ones are asked
    // for ahead, and the bytes of long names and texts (where the object has some) of those nearer, once their slots
    // are at hand. Sixteen ahead: at eight, the long names' writes waited on their bytes (a sixth slower).
    constexpr size_t ahead = 16;
    const bool scattered = !order.in_order && order.kept > ahead;
    // Long names and texts only: the check of a short one waits on its slot.
    const bool far = scattered && order.bytes_apart;
    for (size_t k = 0; k < order.kept; ++k) {
        if (scattered) {
            if (k + ahead < order.kept) __builtin_prefetch(&slots[sorter_.at(order, small, k + ahead)]);
            if (far && k + ahead / 2 < order.kept) {
                const json_slot_t& next = slots[sorter_.at(order, small, k + ahead / 2)];
                if (!is_short(next.name)) __builtin_prefetch(pointer_of<const char>(next.name.b));
                if (kind_of(next.value) == node_text) __builtin_prefetch(pointer_of<const char>(next.value.b));
            }
        }
        const json_slot_t& slot = slots[sorter_.at(order, small, k)];
        member_name(k == 0, after_object, level, slot.name);
        node(slot.value);
        after_object = kind_of(slot.value) == node_object;
    }
    sorter_.done(order);
    close_object(level);
}

void JSONValue::WriteTo(json_writer_t& out) const {
    ++JSON_level;
    switch (kind) {
    case JSONType_Array: {
        // Compact or values, read at once: another thread may be making the values (hand_out_first).
        JSONArray& items = *array();
        const resptr<JSONValue>* const data =
            std::atomic_ref<resptr<JSONValue>*>(items.data_).load(std::memory_order_acquire);
        if (is_compact(data)) {
            out.compact_array(compact_entries<json_node_t>(data), items.compact_count());
            break;
        }
        out.put('[');
        for (size_t i = 0; i < items.size_; ++i) {
            if (i) out.put(',');
            out.value(data[i]);
        }
        out.put(']');
        break;
    }
    case JSONType_Object: {
        JSONObject& list = *object();
        const JSONMember* const data = std::atomic_ref<JSONMember*>(list.data_).load(std::memory_order_acquire);
        if (is_compact(data)) {
            out.compact_object(compact_entries<json_slot_t>(data), list.compact_count());
            break;
        }
        const auto level = size_t(JSON_level);
        out.open_object(level);
        bool after_object = false;
        for (size_t i = 0; i < list.size_; ++i) {
            const std::string& key = data[i].first;
            const JSONValue* const value = data[i].second;
            out.member_name(i == 0, after_object, level, key.data(), key.size());
            out.value(value);
            after_object = value && value->IsObject();
        }
        out.close_object(level);
        break;
    }
    default:
        out.scalar(this);
    }
    --JSON_level;
}

size_t JSONValue::expected_text_size() const {
    // Our own documents write back at about their size; compact ones with long fractions grow most, as
    // %.20g writes 20 digits.
    if (flag_bits() & document_root) return 2 * header_of(this).arena->source_size;
    return 0;
}

std::string JSONValue::Stringify() const {
    json_writer_t writer(expected_text_size());
    WriteTo(writer);
    return writer.text();
}

std::string JSON::Stringify(const resptr<JSONValue>& value) {
    return value ? value->Stringify() : std::string();
}
