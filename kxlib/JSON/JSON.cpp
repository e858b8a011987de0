// JSON values, the tolerant reader and the writer with its fixed object layout.
#include "kxlib/JSON/JSON.h"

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
#include <type_traits>
#include <vector>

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

// A compact object's list of values alone (see JSONValue) is known by its data pointer's lowest bit.
constexpr uintptr_t compact_mark = 1;

JSONMember* mark_compact(resptr<JSONValue>* values) {
    return reinterpret_cast<JSONMember*>(reinterpret_cast<uintptr_t>(values) | compact_mark);
}
bool is_compact(const JSONMember* data) { return (reinterpret_cast<uintptr_t>(data) & compact_mark) != 0; }
const resptr<JSONValue>* compact_values(const JSONMember* data) {
    return reinterpret_cast<const resptr<JSONValue>*>(reinterpret_cast<uintptr_t>(data) & ~compact_mark);
}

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

// The reader's values, and their texts' and lists' storage, carved in turn from the blocks of one arena of
// their document: the arena counts its live values and goes whole, blocks, long texts and names, when the
// last one does, whichever thread lets it go. A list that nobody was handed (AsArray, AsObject, a copy) goes
// with its values in one step.
struct json_arena_t {
    std::atomic<size_t> live = 0;
    // Taken while a compact object's members are made: two threads may ask for them, or for two objects'.
    std::mutex hand_out_lock;
    char* next = nullptr;
    char* end = nullptr;
    char* last_block = nullptr;
    size_t next_block_size = 0;
    // The length of the text the document was read from.
    size_t source_size = 0;
    // Lists too long for a block, the texts that do not fit a value's slot, and the document's names.
    std::vector<void*> big;
    std::vector<std::string*> texts;
    std::vector<json_key_t*> keys;
};

namespace {

// Every value lies in a block aligned to block_size, whose header tells its arena (none for the blocks of
// values made one by one), so that a value finds its arena from its address alone.
constexpr size_t block_size = size_t(64) << 10;
constexpr size_t slot_size = sizeof(JSONValue);

struct block_header_t {
    // Blocks of values made one by one: their live slots, plus one for the thread that carves from them.
    std::atomic<uint32_t> live;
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

char* new_block(size_t size) {
    void* block = nullptr;
    if (posix_memalign(&block, block_size, size) != 0) throw std::bad_alloc();
    return static_cast<char*>(block);
}

// Values made one by one are carved in turn from blocks of 64 KiB, each counting its live slots plus one
// for the thread that carves from it; freed slots are not reused, and a block goes back to the heap when
// its last slot does and its thread has moved on.
constexpr uint32_t carving = uint32_t(1) << 31;

void release_block(char* block, uint32_t count) {
    block_header_t& header = *reinterpret_cast<block_header_t*>(block);
    if (header.live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        header.~block_header_t();
        std::free(block);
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
        char* const block = new_block(block_size);
        new (block) block_header_t{{carving}, nullptr, nullptr};
        c.block = block;
        c.next = block + block_header;
        c.end = block + block_size;
    }
    ++c.carved;
    void* p = c.next;
    c.next += slot_size;
    return p;
}

// Arenas start small, most documents being small, and double their blocks up to block_size.
constexpr size_t first_block_size = 4096;
// Lists of more bytes come from the heap, each on its own.
constexpr size_t list_limit = 2048;

json_arena_t* new_arena() {
    char* const block = new_block(first_block_size);
    auto* arena = new (block + block_header) json_arena_t();
    new (block) block_header_t{{0}, arena, nullptr};
    arena->last_block = block;
    arena->next = block + block_header + ((sizeof(json_arena_t) + 7) & ~size_t(7));
    arena->end = block + first_block_size;
    arena->next_block_size = 2 * first_block_size;
    return arena;
}

void free_arena(json_arena_t* arena) {
    for (std::string* text : arena->texts) std::destroy_at(text);
    for (json_key_t* key : arena->keys) release_key(*key);
    for (void* list : arena->big) std::free(list);
    char* block = arena->last_block;
    arena->~json_arena_t();
    while (block) {
        char* const previous = reinterpret_cast<block_header_t*>(block)->previous;
        std::free(block);
        block = previous;
    }
}

void add_block(json_arena_t& arena) {
    const size_t size = arena.next_block_size;
    char* const block = new_block(size);
    new (block) block_header_t{{0}, &arena, arena.last_block};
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
    // A list of the arena that nobody was handed: every value below it is the arena's, held by this list
    // alone, so they all go at once.
    const auto drop = [this, how](auto* list) {
        if (!(how & content_in_place))
            delete list;
        else if (list->in_arena() && !(how & handed_out))
            header_of(this).arena->live.fetch_sub(list->descendants(), std::memory_order_acq_rel);
        else
            std::destroy_at(list);
    };
    switch (was) {
    case JSONType_String:
        if (how & content_in_place)
            std::destroy_at(static_cast<std::string*>(content()));
        else if (!(how & arena_text))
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
    if (kind == JSONType_Object && (bits.load(std::memory_order_relaxed) & content_in_place)) {
        JSONObject& list = *object();
        std::atomic_ref<JSONMember*> data(list.data_);
        if (is_compact(data.load(std::memory_order_acquire))) {
            // The members are made from the values and their names, in the arena, once. The values' list
            // stays as it was, for a writer still reading it; the members take over its references.
            json_arena_t& arena = *header_of(this).arena;
            const std::lock_guard lock(arena.hand_out_lock);
            JSONMember* const compact = data.load(std::memory_order_relaxed);
            if (is_compact(compact)) {
                const resptr<JSONValue>* const values = compact_values(compact);
                const size_t n = list.size_;
                auto* const members =
                    n ? static_cast<JSONMember*>(carve_list(arena, n * sizeof(JSONMember))) : nullptr;
                for (size_t i = 0; i < n; ++i) {
                    ::new (members + i) JSONMember(*arena.keys[values[i]->name], nullptr);
                    relocate(&members[i].second, values + i, 1);
                }
                data.store(members, std::memory_order_release);
            }
        }
    }
    bits.fetch_or(handed_out, std::memory_order_release);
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

// The text at the cursor (behind its opening quote): a view of the document where it holds no escape,
// else decoded into scratch.
bool read_text(const char** cursor, std::string& scratch, std::string_view& out) {
    const char* p = *cursor;
    const char* const run = p;
    while (!ends_run[static_cast<unsigned char>(*p)])
        ++p;
    if (*p == '"') {
        out = std::string_view(run, size_t(p - run));
        *cursor = p + 1;
        return true;
    }
    if (!*p) return false;
    scratch.assign(run, size_t(p - run));
    *cursor = p;
    if (!JSONValue::ExtractString(cursor, scratch)) return false;
    out = scratch;
    return true;
}

inline void skip_blanks(const char** cursor) {
    const char* p = *cursor;
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
        ++p;
    *cursor = p;
}

// The names of a document being read, found by their text: an open table of each name's index beside 32 bits
// of its text's hash, probed in turn from there and never more than half full. (A map's node for each name
// cost a heap block and a cache miss or two more for each new name, and most of the time of reading rows
// that each have a name of their own.)
class name_table_t {
  public:
    static uint32_t hash_of(std::string_view text) {
        const size_t h = std::hash<std::string_view>{}(text);
        return uint32_t(h ^ (h >> 32));
    }

    // The slot of the text, hash its hash_of, among names: its own, or the free one it takes (0, which set
    // gives it), with room for one more name.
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

// Texts up to this long live in their value's slot, in the string's own room.
const size_t short_text = std::string().capacity();

} // namespace

// One reading of a document into a new arena, which the root takes over when the whole text reads. The
// elements and members of the open containers wait on two stacks shared by all levels; a finished container
// takes its own from the arena, exactly as many.
class json_reader_t {
  public:
    json_reader_t() : arena_(new_arena()) {}
    ~json_reader_t() {
        if (arena_) free_arena(arena_);
    }
    json_reader_t(const json_reader_t&) = delete;
    json_reader_t& operator=(const json_reader_t&) = delete;

    // The root read from source_size bytes: from now on the arena goes with its values.
    resptr<JSONValue> hand_over(JSONValue* root, size_t source_size) {
        arena_->live.store(made_, std::memory_order_relaxed);
        arena_->source_size = source_size;
        root->flags |= JSONValue::document_root;
        arena_ = nullptr;
        return resptr<JSONValue>(root);
    }

    JSONValue* value(const char** cursor, int depth) {
        const char c = **cursor;
        switch (c) {
        case '"': {
            ++*cursor;
            std::string_view text;
            if (!read_text(cursor, scratch_, text)) return nullptr;
            return make_text(text);
        }
        case 't':
        case 'T':
            return read_word(cursor, "true", 4) ? make(true) : nullptr;
        case 'f':
        case 'F':
            return read_word(cursor, "false", 5) ? make(false) : nullptr;
        case 'n':
        case 'N':
            return read_word(cursor, "null", 4) ? make() : nullptr;
        case '{':
        case '[':
            // Each level costs a few stack frames: deeper input fails instead of overflowing the stack.
            if (depth >= JSON_max_depth) return nullptr;
            ++*cursor;
            return c == '{' ? object(cursor, depth) : array(cursor, depth);
        default:
            if (c == '-' || is_digit(c)) {
                double number;
                return read_number(cursor, number) ? make(number) : nullptr;
            }
            return nullptr;
        }
    }

  private:
    struct pending_member_t {
        json_key_t* key;
        JSONValue* value;
        uint32_t index; // of the name among the document's
    };
    // The order in which the members of the last object of a level sort, by their names: rows of a table
    // repeat their names in the same order, so the next object mostly takes the same order as it is. The
    // first kept of order are the members to keep in key order; the rest, earlier values of repeated names.
    static constexpr size_t remembered = 32;
    struct member_order_t {
        size_t n = 0;
        size_t kept = 0;
        json_key_t* keys[remembered];
        uint32_t order[remembered];
    };

    template <class... A>
    JSONValue* make(A&&... args) {
        void* const p = carve(*arena_, slot_size);
        ++made_;
        return ::new (p) JSONValue(std::forward<A>(args)...);
    }

    JSONValue* make_text(std::string_view text) {
        if (text.size() <= short_text) {
            void* const p = carve(*arena_, slot_size + sizeof(std::string) - sizeof(JSONValue::u));
            ++made_;
            JSONValue* const v = ::new (p) JSONValue();
            v->kind = JSONValue::JSONType_String;
            v->flags = JSONValue::content_in_place;
            ::new (v->content()) std::string(text);
            return v;
        }
        JSONValue* const v = make();
        room_for_one(arena_->texts);
        // The string itself lies in the arena too (a heap block less); only its bytes are its own.
        v->u.text = ::new (carve(*arena_, sizeof(std::string))) std::string(text);
        arena_->texts.push_back(v->u.text);
        v->kind = JSONValue::JSONType_String;
        v->flags = JSONValue::arena_text;
        return v;
    }

    template <class List>
    JSONValue* make_list(uint8_t kind) {
        static_assert(sizeof(List) == 16);
        void* const p = carve(*arena_, slot_size + sizeof(List) - sizeof(JSONValue::u));
        ++made_;
        JSONValue* const v = ::new (p) JSONValue();
        v->kind = kind;
        v->flags = JSONValue::content_in_place;
        ::new (v->content()) List();
        return v;
    }

    // The values below v in the arena, v not counted.
    static size_t descendants(const JSONValue* v) {
        if (v->kind == JSONValue::JSONType_Array) return v->array()->descendants();
        if (v->kind == JSONValue::JSONType_Object) return v->object()->descendants();
        return 0;
    }

    // Ends a list: its entries are in place; what the reader made since made_ was mark lies below it.
    template <class T>
    bool close(json_list<T>& list, T* entries, size_t n, size_t mark) {
        const size_t below = made_ - mark;
        if (n > max_list_size || below > max_list_size) return false;
        list.data_ = entries;
        list.size_ = uint32_t(n);
        list.room_ = json_list<T>::arena_bit | uint32_t(below);
        return true;
    }

    JSONValue* array(const char** cursor, int depth) {
        JSONValue* const v = make_list<JSONValue::JSONArray>(JSONValue::JSONType_Array);
        const size_t mark = made_, first = elements_.size();
        for (;;) {
            if (!**cursor) return nullptr;
            skip_blanks(cursor);
            if (!**cursor) return nullptr;
            if (elements_.size() == first && **cursor == ']') {
                ++*cursor;
                return close_array(v, first, mark);
            }
            JSONValue* const item = value(cursor, depth + 1);
            if (!item) return nullptr;
            elements_.push_back(item);
            skip_blanks(cursor);
            if (**cursor == ',') ++*cursor;
            skip_blanks(cursor);
            if (**cursor == ']') {
                ++*cursor;
                return close_array(v, first, mark);
            }
        }
    }

    JSONValue* close_array(JSONValue* v, size_t first, size_t mark) {
        const size_t n = elements_.size() - first;
        auto* const entries =
            n ? static_cast<resptr<JSONValue>*>(carve_list(*arena_, n * sizeof(resptr<JSONValue>))) : nullptr;
        for (size_t i = 0; i < n; ++i) ::new (entries + i) resptr<JSONValue>(elements_[first + i]);
        elements_.resize(first);
        return close(*v->array(), entries, n, mark) ? v : nullptr;
    }

    JSONValue* object(const char** cursor, int depth) {
        JSONValue* const v = make_list<JSONValue::JSONObject>(JSONValue::JSONType_Object);
        const size_t mark = made_, first = members_.size();
        for (;;) {
            if (!**cursor) return nullptr;
            skip_blanks(cursor);
            if (!**cursor) return nullptr;
            if (members_.size() == first && **cursor == '}') {
                ++*cursor;
                return close_object(v, first, mark, depth);
            }
            ++*cursor; // the key's opening quote, whatever it is
            std::string_view name;
            if (!read_text(cursor, scratch_, name)) return nullptr;
            const uint32_t index = intern(name, depth, members_.size() - first);
            skip_blanks(cursor);
            if (**cursor != ':') return nullptr;
            ++*cursor;
            skip_blanks(cursor);
            JSONValue* const member = value(cursor, depth + 1);
            if (!member) return nullptr;
            members_.push_back({arena_->keys[index], member, index});
            skip_blanks(cursor);
            if (**cursor == ',') ++*cursor;
            skip_blanks(cursor);
            if (**cursor == '}') {
                ++*cursor;
                return close_object(v, first, mark, depth);
            }
        }
    }

    // The index among the document's names of the text's: the one the member at the same place of the last
    // object at this depth had, mostly, else the one of the same text, else a new one.
    uint32_t intern(std::string_view text, int depth, size_t index) {
        recent_name_t& recent = recent_[size_t(depth & 7) * remembered + (index & (remembered - 1))];
        if (recent.key && recent.key->text.size() == text.size() &&
            std::memcmp(recent.key->text.data(), text.data(), text.size()) == 0)
            return recent.index;
        const uint32_t hash = name_table_t::hash_of(text);
        uint64_t& slot = names_.slot_of(text, hash, arena_->keys);
        uint32_t found;
        if (slot != 0) {
            found = name_table_t::index_in(slot);
        } else {
            if (arena_->keys.size() >= max_list_size) throw std::length_error("JSON names");
            room_for_one(arena_->keys);
            json_key_t* const key = new json_key_t{std::string(text), 1};
            found = uint32_t(arena_->keys.size());
            arena_->keys.push_back(key);
            names_.set(slot, hash, found);
        }
        recent = {arena_->keys[found], found};
        return found;
    }

    // The order of n members into order: the kept ones in key order (of repeated names the last read), then
    // the others; returns how many are kept.
    static size_t sort_members(const pending_member_t* m, size_t n, uint32_t* order) {
        for (uint32_t i = 0; i < n; ++i) order[i] = i;
        const auto less = [m](uint32_t a, uint32_t b) {
            const std::string& x = m[a].key->text;
            const std::string& y = m[b].key->text;
            if (x.empty() || y.empty()) return x.size() < y.size();
            const auto x0 = static_cast<unsigned char>(x[0]), y0 = static_cast<unsigned char>(y[0]);
            return x0 != y0 ? x0 < y0 : std::string_view(x) < std::string_view(y);
        };
        // Already in key order without repeats, as the writer leaves them: nothing moves.
        size_t sorted = 1;
        while (sorted < n && less(uint32_t(sorted - 1), uint32_t(sorted)))
            ++sorted;
        if (sorted >= n) return n;
        // Stable, so that of repeated names the last read stays last.
        if (n <= remembered) {
            for (size_t i = 1; i < n; ++i)
                for (size_t j = i; j > 0 && less(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
        } else {
            std::stable_sort(order, order + n, less);
        }
        // Names are the document's, one each: repeats are the same name.
        size_t kept = 0;
        std::vector<uint32_t> dropped;
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 < n && m[order[i]].key == m[order[i + 1]].key)
                dropped.push_back(order[i]);
            else
                order[kept++] = order[i];
        }
        std::copy(dropped.begin(), dropped.end(), order + kept);
        return kept;
    }

    JSONValue* close_object(JSONValue* v, size_t first, size_t mark, int depth) {
        const size_t n = members_.size() - first;
        const pending_member_t* const m = members_.data() + first;
        const uint32_t* order;
        size_t kept;
        member_order_t& last = orders_[size_t(depth & 7)];
        bool same = n <= remembered && last.n == n;
        for (size_t i = 0; same && i < n; ++i) same = last.keys[i] == m[i].key;
        if (same) {
            order = last.order;
            kept = last.kept;
        } else if (n <= remembered) {
            last.n = n;
            for (size_t i = 0; i < n; ++i) last.keys[i] = m[i].key;
            last.kept = kept = sort_members(m, n, last.order);
            order = last.order;
        } else {
            many_.resize(n);
            kept = sort_members(m, n, many_.data());
            order = many_.data();
        }
        // The earlier values of repeated names go at once: nobody holds them.
        for (size_t i = kept; i < n; ++i) made_ -= 1 + descendants(m[order[i]].value);
        // Names that fit a value's index make a compact object, its values alone.
        bool compact = true;
        for (size_t i = 0; i < kept; ++i) compact = compact && m[order[i]].index <= 0xFFFF;
        if (compact) {
            auto* const entries =
                kept ? static_cast<resptr<JSONValue>*>(carve_list(*arena_, kept * sizeof(resptr<JSONValue>))) : nullptr;
            for (size_t i = 0; i < kept; ++i) {
                JSONValue* const value = m[order[i]].value;
                value->name = uint16_t(m[order[i]].index);
                ::new (entries + i) resptr<JSONValue>(value);
            }
            members_.resize(first);
            return close(*v->object(), mark_compact(entries), kept, mark) ? v : nullptr;
        }
        auto* const entries = kept ? static_cast<JSONMember*>(carve_list(*arena_, kept * sizeof(JSONMember))) : nullptr;
        for (size_t i = 0; i < kept; ++i) ::new (entries + i) JSONMember(*m[order[i]].key, m[order[i]].value);
        members_.resize(first);
        return close(*v->object(), entries, kept, mark) ? v : nullptr;
    }

    json_arena_t* arena_;
    // The values made and not dropped yet: the arena's count once the root is handed over.
    size_t made_ = 0;
    std::vector<JSONValue*> elements_;
    std::vector<pending_member_t> members_;
    std::string scratch_;
    struct recent_name_t {
        json_key_t* key;
        uint32_t index;
    };
    name_table_t names_;
    recent_name_t recent_[8 * remembered] = {};
    member_order_t orders_[8];
    std::vector<uint32_t> many_;
};

resptr<JSONValue> JSONValue::Parse(const char** cursor, int depth) {
    json_reader_t reader;
    const char* const start = *cursor;
    JSONValue* const v = reader.value(cursor, depth);
    return v ? reader.hand_over(v, size_t(*cursor - start)) : resptr<JSONValue>();
}

resptr<JSONValue> JSON::Parse(const char* text) {
    if (!text) return {};
    const char* p = text;
    skip_blanks(&p);
    if (!*p) return {};
    json_reader_t reader;
    JSONValue* const root = reader.value(&p, 0);
    if (!root) return {};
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

// Indents are written 16 blanks at a time, up to spaces_slack bytes past their end: the room asked for them
// takes that in.
constexpr size_t spaces_slack = 16;

char* fill_spaces(char* p, size_t n) {
    static const char blanks[spaces_slack + 1] = "                ";
    for (size_t i = 0; i < n; i += spaces_slack) std::memcpy(p + i, blanks, spaces_slack);
    return p + n;
}

} // namespace

// Writes the text in one pass straight into the string it returns. Short texts are written on the stack and
// copied once into a string of their size; longer ones go into a string reserved for the size expected (a
// parsed document's root expects about twice its source) and doubled when that is too little. The string's
// bytes are committed a step at a time just ahead of the writing (std::string cannot be written past its
// size, and a resize fills what it adds), so that the fill touches the bytes while they are in the cache
// anyway.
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
    void string(const std::string& text) {
        constexpr size_t piece = 4096;
        put('"');
        for (size_t at = 0; at < text.size(); at += piece) {
            const size_t n = std::min(piece, text.size() - at);
            done(escape(room(6 * n), text.data() + at, text.data() + at + n));
        }
        put('"');
    }

    // Writes the value; null for none.
    void value(const JSONValue* v);
    void scalar(const JSONValue* v);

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

    void grow(size_t n) {
        const size_t used = size_t(p_ - start_);
        if (start_ == first_) {
            out_.reserve(std::max({expected_, 2 * sizeof first_, used + n}));
            out_.assign(first_, used);
        } else if (used + n > out_.capacity()) {
            out_.resize(used);
            out_.reserve(std::max(2 * out_.capacity(), used + n));
        } else {
            out_.resize(used);
        }
        out_.resize(std::min(out_.capacity(), used + std::max(n, commit_step)));
        start_ = out_.data();
        p_ = start_ + used;
        end_ = start_ + out_.size();
    }

    char first_[1024];
    char* start_ = first_;
    char* p_ = first_;
    char* end_ = first_ + sizeof first_;
    size_t expected_;
    std::string out_;
};

std::string JSONValue::StringifyString(const std::string& text) {
    json_writer_t writer;
    writer.string(text);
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
    case JSONValue::JSONType_String:
        return string(*v->text());
    case JSONValue::JSONType_Bool:
        return v->u.flag ? put("true", 4) : put("false", 5);
    case JSONValue::JSONType_Number:
        if (std::isnan(v->u.number) || std::isinf(v->u.number)) return put("null", 4);
        return done(format_number(room(48), v->u.number)); // as %.20g writes it in the C locale
    default:
        return put("null", 4);
    }
}

void JSONValue::WriteTo(json_writer_t& out) const {
    ++JSON_level;
    switch (kind) {
    case JSONType_Array: {
        const JSONArray& items = *array();
        out.put('[');
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out.put(',');
            out.value(items[i]);
        }
        out.put(']');
        break;
    }
    case JSONType_Object: {
        const size_t level = size_t(JSON_level), indent = 2 * (level - 1);
        char* p = out.room(indent + spaces_slack + 3);
        *p++ = '\n';
        p = fill_spaces(p, indent);
        *p++ = '{';
        *p++ = '\n';
        out.done(p);
        bool first = true, after_object = false;
        const auto write_member = [&](const std::string& key, const JSONValue* value) {
            // The separator, the indent and the quoted name in one go.
            char* q = out.room(3 + 2 * level + spaces_slack + 6 * key.size() + 4);
            if (!first) {
                *q++ = ',';
                *q++ = '\n';
                if (after_object) *q++ = '\n';
            }
            q = fill_spaces(q, 2 * level);
            *q++ = '"';
            q = escape(q, key.data(), key.data() + key.size());
            *q++ = '"';
            *q++ = ':';
            *q++ = ' ';
            out.done(q);
            out.value(value);
            first = false;
            after_object = value && value->IsObject();
        };
        // Compact or members, read at once: another thread may be making the members (hand_out_first).
        JSONObject& list = *object();
        const JSONMember* const data =
            std::atomic_ref<JSONMember*>(list.data_).load(std::memory_order_acquire);
        if (is_compact(data)) {
            const json_arena_t& arena = *header_of(this).arena;
            const resptr<JSONValue>* const values = compact_values(data);
            for (size_t i = 0; i < list.size_; ++i)
                write_member(arena.keys[values[i]->name]->text, values[i]);
        } else {
            for (size_t i = 0; i < list.size_; ++i) write_member(data[i].first, data[i].second);
        }
        p = out.room(2 + indent + spaces_slack);
        *p++ = '\n';
        p = fill_spaces(p, indent);
        *p++ = '}';
        out.done(p);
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
