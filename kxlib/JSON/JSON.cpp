// JSON values, the tolerant reader and the writer with its fixed object layout.
#include "kxlib/JSON/JSON.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

int JSON_level = 0;

KXRES_RESOURCE_IMPL(JSONValue, resource_base_t)

// ---------------------------------------------------------------------------------------------------------
// Object members

JSONMembers::JSONMembers(std::initializer_list<value_type> members) {
    for (const value_type& m : members) insert(m);
}

JSONMembers::JSONMembers(const std::map<std::string, resptr<JSONValue>>& members)
    : items(members.begin(), members.end()) {}

namespace {

// The order in which the last small object's keys sort: rows of a table repeat their keys in the same order,
// so the next object mostly sorts the same way, which takes one comparison a member to confirm.
struct key_order_t {
    size_t n = 0;
    uint32_t order[32];
};

thread_local key_order_t last_key_order;

} // namespace

JSONMembers JSONMembers::from_unsorted(value_type* members, size_t n) {
    JSONMembers out;
    out.items.reserve(n);
    // Members already in key order without repeats (as this writer leaves them) move as they are.
    size_t sorted = 1;
    while (sorted < n && std::string_view(members[sorted - 1].first) < std::string_view(members[sorted].first))
        ++sorted;
    if (sorted >= n) {
        out.items.assign(std::make_move_iterator(members), std::make_move_iterator(members + n));
        return out;
    }
    // Keys mostly differ in their first byte (compared unsigned, as the strings compare).
    const auto less = [members](uint32_t a, uint32_t b) {
        const std::string& x = members[a].first;
        const std::string& y = members[b].first;
        const auto x0 = static_cast<unsigned char>(x[0]), y0 = static_cast<unsigned char>(y[0]);
        return x0 != y0 ? x0 < y0 : std::string_view(x) < std::string_view(y);
    };
    key_order_t& last = last_key_order;
    if (last.n == n) {
        // Strictly ascending in the last object's order: no repeats, so every member moves in that order.
        size_t i = 1;
        while (i < n && less(last.order[i - 1], last.order[i]))
            ++i;
        if (i == n) {
            for (size_t j = 0; j < n; ++j) out.items.push_back(std::move(members[last.order[j]]));
            return out;
        }
    }
    // Else sorted through an index, stable, so that each member moves once and of equal keys the last read
    // stays last; then a repeated key keeps its last value.
    uint32_t few[32];
    std::vector<uint32_t> many(n > 32 ? n : 0);
    uint32_t* const order = n > 32 ? many.data() : few;
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    if (n > 32) {
        std::stable_sort(order, order + n, less);
    } else {
        for (size_t i = 1; i < n; ++i)
            for (size_t j = i; j > 0 && less(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
        last.n = n;
        std::copy(order, order + n, last.order);
    }
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 < n && members[order[i]].first == members[order[i + 1]].first) continue;
        out.items.push_back(std::move(members[order[i]]));
    }
    return out;
}

JSONMembers::iterator JSONMembers::lower_bound(std::string_view key) {
    return std::lower_bound(items.begin(), items.end(), key,
                            [](const value_type& m, std::string_view k) { return std::string_view(m.first) < k; });
}

JSONMembers::const_iterator JSONMembers::lower_bound(std::string_view key) const {
    return std::lower_bound(items.begin(), items.end(), key,
                            [](const value_type& m, std::string_view k) { return std::string_view(m.first) < k; });
}

JSONMembers::iterator JSONMembers::find(std::string_view key) {
    const iterator it = lower_bound(key);
    return it != items.end() && it->first == key ? it : items.end();
}

JSONMembers::const_iterator JSONMembers::find(std::string_view key) const {
    const const_iterator it = lower_bound(key);
    return it != items.end() && it->first == key ? it : items.end();
}

resptr<JSONValue>& JSONMembers::at(std::string_view key) {
    const iterator it = find(key);
    if (it == items.end()) throw std::out_of_range("JSONMembers::at");
    return it->second;
}

const resptr<JSONValue>& JSONMembers::at(std::string_view key) const {
    const const_iterator it = find(key);
    if (it == items.end()) throw std::out_of_range("JSONMembers::at");
    return it->second;
}

resptr<JSONValue>& JSONMembers::operator[](std::string_view key) {
    const iterator it = lower_bound(key);
    if (it != items.end() && it->first == key) return it->second;
    return items.insert(it, value_type(std::string(key), resptr<JSONValue>()))->second;
}

std::pair<JSONMembers::iterator, bool> JSONMembers::insert(value_type member) {
    const iterator it = lower_bound(member.first);
    if (it != items.end() && it->first == member.first) return {it, false};
    return {items.insert(it, std::move(member)), true};
}

size_t JSONMembers::erase(std::string_view key) {
    const iterator it = find(key);
    if (it == items.end()) return 0;
    items.erase(it);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Values

namespace {

// A container that is not in its value's slot is carved with the lists, never from the values' blocks: a
// value's content is in place exactly when it sits right after the value (HoldsContentInPlace).
template <class T, class... A>
T* make_container(A&&... args) {
    void* p = json_list_allocate(sizeof(T));
    try {
        return new (p) T(std::forward<A>(args)...);
    } catch (...) {
        json_list_free(p, sizeof(T));
        throw;
    }
}

template <class T>
void drop_container(T* p) {
    p->~T();
    json_list_free(p, sizeof(T));
}

// A text's string that is not in its value's slot is carved from blocks of its own.
void* carve_text_slot();
void free_text_slot(void* p);

template <class... A>
std::string* make_text(A&&... args) {
    void* p = carve_text_slot();
    try {
        return new (p) std::string(std::forward<A>(args)...);
    } catch (...) {
        free_text_slot(p);
        throw;
    }
}

void drop_text(std::string* p) {
    std::destroy_at(p);
    free_text_slot(p);
}

} // namespace

JSONValue::JSONValue(const char* text) : kind(JSONType_String) { u.text = make_text(text ? text : ""); }
JSONValue::JSONValue(const std::string& text) : kind(JSONType_String) { u.text = make_text(text); }
JSONValue::JSONValue(std::string&& text) : kind(JSONType_String) { u.text = make_text(std::move(text)); }
JSONValue::JSONValue(bool value) : kind(JSONType_Bool) { u.flag = value; }
JSONValue::JSONValue(double value) : kind(JSONType_Number) { u.number = value; }
JSONValue::JSONValue(const JSONArray& values) : kind(JSONType_Array) { u.array = make_container<JSONArray>(values); }
JSONValue::JSONValue(JSONArray&& values) : kind(JSONType_Array) { u.array = make_container<JSONArray>(std::move(values)); }
JSONValue::JSONValue(const JSONObject& values) : kind(JSONType_Object) { u.object = make_container<JSONObject>(values); }
JSONValue::JSONValue(JSONObject&& values) : kind(JSONType_Object) {
    u.object = make_container<JSONObject>(std::move(values));
}

JSONValue::JSONValue(const JSONValue& o) : resource_base_t(o), kind(JSONType_Null) { *this = o; }

JSONValue& JSONValue::operator=(const JSONValue& o) {
    if (this == &o) return *this;
    // The new content is made before the old one goes: o may live inside it.
    decltype(u) copy = o.u;
    if (o.kind == JSONType_String) copy.text = make_text(*o.u.text);
    if (o.kind == JSONType_Array) copy.array = make_container<JSONArray>(*o.u.array);
    if (o.kind == JSONType_Object) copy.object = make_container<JSONObject>(*o.u.object);
    const int32_t copy_kind = o.kind;
    release();
    kind = copy_kind;
    u = copy;
    return *this;
}

JSONValue::~JSONValue() { release(); }

namespace {

// Values are carved in turn from 64 KiB blocks, aligned to their size so that a slot finds its block, each
// counting its live slots plus one for the thread that carves from it. Freed slots are not reused; a block
// goes back to the heap when its last slot does and its thread has moved on: documents are read and
// dropped whole, and a long document costs a heap call per block instead of one per value.
constexpr size_t block_size = size_t(64) << 10;
constexpr size_t block_header = 16;
constexpr size_t slot_size = sizeof(JSONValue);

std::atomic<uint32_t>& live_count(char* block) { return *reinterpret_cast<std::atomic<uint32_t>*>(block); }

// The count of a block its thread carves from: more than it can hold, so that no free reaches 0 meanwhile.
// The thread counts what it carves without atomics and settles when it moves on.
constexpr uint32_t carving = uint32_t(1) << 31;

void release_block(char* block, uint32_t count) {
    if (live_count(block).fetch_sub(count, std::memory_order_acq_rel) == count) {
        live_count(block).~atomic();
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

// Values (with their content, when the reader made them), and apart from them texts' strings and lists.
thread_local carver_t carver;
thread_local carver_t text_carver;
constexpr size_t text_slot_size = sizeof(std::string);
static_assert(block_header % alignof(std::string) == 0 && text_slot_size % alignof(std::string) == 0);

void start_block(carver_t& c) {
    c.retire();
    auto* block = static_cast<char*>(std::aligned_alloc(block_size, block_size));
    if (!block) throw std::bad_alloc();
    new (block) std::atomic<uint32_t>(carving);
    c.block = block;
    c.next = block + block_header;
}

// bytes: a multiple of 8, at most a block's room; a block's unused end is less than the slot that did
// not fit.
void* carve(carver_t& c, size_t bytes) {
    if (size_t(c.end - c.next) < bytes) {
        start_block(c);
        c.end = c.block + block_size;
    }
    ++c.carved;
    void* p = c.next;
    c.next += bytes;
    return p;
}

// Lists of up to this many bytes are carved, in multiples of 8, from blocks of their own; a block's unused
// end is at most one list.
constexpr size_t list_limit = 2048;
thread_local carver_t list_carver;

// A document is dropped value by value, mostly block by block (one of each carver's at a time): the frees
// made while a value's content goes are counted per block and settled in one atomic step when a block gives
// way to another or the outermost value is done, instead of one locked step per slot.
struct pending_frees_t {
    static constexpr size_t ways = 4;
    char* block[ways] = {};
    uint32_t count[ways] = {};
    size_t next_way = 0;
    // Values being released on this thread, the outermost included.
    int depth = 0;

    void settle(size_t i) {
        if (block[i]) release_block(block[i], count[i]);
        block[i] = nullptr;
        count[i] = 0;
    }
    void settle_all() {
        for (size_t i = 0; i < ways; ++i) settle(i);
    }
};

thread_local pending_frees_t pending_frees;

void free_slot(void* p) {
    char* const block = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(block_size - 1));
    pending_frees_t& pending = pending_frees;
    if (pending.depth == 0) {
        release_block(block, 1);
        return;
    }
    size_t i = 0;
    while (i < pending_frees_t::ways && pending.block[i] != block)
        ++i;
    if (i == pending_frees_t::ways) {
        // Blocks give way in turn.
        i = pending.next_way++ % pending_frees_t::ways;
        pending.settle(i);
        pending.block[i] = block;
    }
    ++pending.count[i];
}

void* carve_text_slot() { return carve(text_carver, text_slot_size); }

void* carve_list(size_t bytes) { return carve(list_carver, bytes ? (bytes + 7) & ~size_t(7) : 8); }
void free_text_slot(void* p) { free_slot(p); }

} // namespace

void* json_list_allocate(size_t bytes) {
    if (bytes > list_limit) return ::operator new(bytes);
    return carve_list(bytes);
}

void json_list_free(void* p, size_t bytes) noexcept {
    if (bytes > list_limit)
        ::operator delete(p);
    else
        free_slot(p);
}

void* JSONValue::operator new(size_t size) {
    if (size != slot_size) return ::operator new(size);
    return carve(carver, slot_size);
}

void JSONValue::operator delete(void* p, size_t size) {
    if (!p) return;
    if (size != slot_size) {
        ::operator delete(p);
        return;
    }
    free_slot(p);
}

JSONValue* JSONValue::MakeWithContent(int32_t kind) {
    static_assert(sizeof(JSONArray) == sizeof(JSONObject) && sizeof(JSONValue) % alignof(std::string) == 0);
    char* const p = static_cast<char*>(
        carve(carver, slot_size + (kind == JSONType_String ? sizeof(std::string) : sizeof(JSONArray))));
    auto* v = ::new (p) JSONValue();
    v->kind = kind;
    if (kind == JSONType_String)
        v->u.text = ::new (p + slot_size) std::string();
    else if (kind == JSONType_Array)
        v->u.array = ::new (p + slot_size) JSONArray();
    else
        v->u.object = ::new (p + slot_size) JSONObject();
    return v;
}

void JSONValue::release() {
    pending_frees_t& pending = pending_frees;
    ++pending.depth;
    // Content in place goes with the value's slot; only its destructor runs here.
    const bool in_place = HoldsContentInPlace();
    switch (kind) {
    case JSONType_String:
        if (in_place)
            std::destroy_at(u.text);
        else
            drop_text(u.text);
        break;
    case JSONType_Array:
        if (in_place)
            std::destroy_at(u.array);
        else
            drop_container(u.array);
        break;
    case JSONType_Object:
        if (in_place)
            std::destroy_at(u.object);
        else
            drop_container(u.object);
        break;
    default:
        break;
    }
    if (--pending.depth == 0) pending.settle_all();
    kind = JSONType_Null;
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

const std::string& JSONValue::AsString() const { return kind == JSONType_String ? *u.text : no_text; }
std::string& JSONValue::AsString() {
    if (kind == JSONType_String) return *u.text;
    scratch_text.clear();
    return scratch_text;
}
const bool& JSONValue::AsBool() const { return kind == JSONType_Bool ? u.flag : no_flag; }
const double& JSONValue::AsNumber() const { return kind == JSONType_Number ? u.number : no_number; }
const JSONValue::JSONArray& JSONValue::AsArray() const { return kind == JSONType_Array ? *u.array : no_array; }
JSONValue::JSONArray& JSONValue::AsArray() {
    if (kind == JSONType_Array) return *u.array;
    scratch_array.clear();
    return scratch_array;
}
const JSONValue::JSONObject& JSONValue::AsObject() const {
    return kind == JSONType_Object ? *u.object : no_object;
}
JSONValue::JSONObject& JSONValue::AsObject() {
    if (kind == JSONType_Object) return *u.object;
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

resptr<JSONValue> parse_number(const char** cursor) {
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
        if (!is_digit(*p)) return {};
        value += JSONValue::ParseDecimal(&p);
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool down = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        if (!is_digit(*p)) return {};
        const double n = JSONValue::ParseInt(&p, 10);
        // One step at a time as the format does; a huge exponent would spin for ages, so stop once the value
        // is inf or 0, which further steps would not change.
        for (double i = 0; i < n && value != 0.0 && !std::isinf(value); ++i)
            value = down ? value / 10 : value * 10;
    }
    *cursor = p;
    return resptr<JSONValue>(new JSONValue(negative ? -value : value));
}

} // namespace

// One reading of a document. The elements and members of the open containers wait on two stacks shared by
// all levels; a finished container takes its own exactly, so no container keeps spare room.
class json_reader_t {
  public:
    resptr<JSONValue> value(const char** cursor, int depth) {
        const char c = **cursor;
        switch (c) {
        case '"': {
            ++*cursor;
            resptr<JSONValue> text(JSONValue::MakeWithContent(JSONValue::JSONType_String));
            if (!JSONValue::ExtractString(cursor, *text->u.text)) return {};
            return text;
        }
        case 't':
        case 'T':
            if (read_word(cursor, "true", 4)) return resptr<JSONValue>(new JSONValue(true));
            return {};
        case 'f':
        case 'F':
            if (read_word(cursor, "false", 5)) return resptr<JSONValue>(new JSONValue(false));
            return {};
        case 'n':
        case 'N':
            if (read_word(cursor, "null", 4)) return resptr<JSONValue>(new JSONValue());
            return {};
        case '{':
        case '[':
            // Each level costs a few stack frames: deeper input fails instead of overflowing the stack.
            if (depth >= JSON_max_depth) return {};
            ++*cursor;
            return c == '{' ? object(cursor, depth) : array(cursor, depth);
        default:
            if (c == '-' || is_digit(c)) return parse_number(cursor);
            return {};
        }
    }

  private:
    resptr<JSONValue> array(const char** cursor, int depth) {
        const size_t first = elements_.size();
        // Whatever happens, this level's elements leave the stack.
        struct unwind_t {
            JSONValue::JSONArray& stack;
            size_t first;
            ~unwind_t() { stack.erase(stack.begin() + ptrdiff_t(first), stack.end()); }
        } unwind{elements_, first};
        for (;;) {
            if (!**cursor) return {};
            JSONValue::SkipWhitespace(cursor);
            if (!**cursor) return {};
            if (elements_.size() == first && **cursor == ']') {
                ++*cursor;
                return resptr<JSONValue>(new JSONValue(JSONValue::JSONArray()));
            }
            resptr<JSONValue> item = value(cursor, depth + 1);
            if (!item) return {};
            elements_.push_back(std::move(item));
            JSONValue::SkipWhitespace(cursor);
            if (**cursor == ',') ++*cursor;
            JSONValue::SkipWhitespace(cursor);
            if (**cursor == ']') {
                ++*cursor;
                resptr<JSONValue> array(JSONValue::MakeWithContent(JSONValue::JSONType_Array));
                array->u.array->assign(std::make_move_iterator(elements_.begin() + ptrdiff_t(first)),
                                       std::make_move_iterator(elements_.end()));
                return array;
            }
        }
    }

    resptr<JSONValue> object(const char** cursor, int depth) {
        const size_t first = members_.size();
        struct unwind_t {
            JSONMembers::storage_t& stack;
            size_t first;
            ~unwind_t() { stack.erase(stack.begin() + ptrdiff_t(first), stack.end()); }
        } unwind{members_, first};
        for (;;) {
            if (!**cursor) return {};
            JSONValue::SkipWhitespace(cursor);
            if (!**cursor) return {};
            if (members_.size() == first && **cursor == '}') {
                ++*cursor;
                return resptr<JSONValue>(new JSONValue(JSONValue::JSONObject()));
            }
            ++*cursor; // the key's opening quote, whatever it is
            // The key is read into its place on the stack; nested objects leave the stack as they found it.
            const size_t at = members_.size();
            members_.emplace_back();
            if (!JSONValue::ExtractString(cursor, members_.back().first)) return {};
            JSONValue::SkipWhitespace(cursor);
            if (**cursor != ':') return {};
            ++*cursor;
            JSONValue::SkipWhitespace(cursor);
            resptr<JSONValue> member = value(cursor, depth + 1);
            if (!member) return {};
            members_[at].second = std::move(member);
            JSONValue::SkipWhitespace(cursor);
            if (**cursor == ',') ++*cursor;
            JSONValue::SkipWhitespace(cursor);
            if (**cursor == '}') {
                ++*cursor;
                resptr<JSONValue> object(JSONValue::MakeWithContent(JSONValue::JSONType_Object));
                *object->u.object =
                    JSONMembers::from_unsorted(members_.data() + first, members_.size() - first);
                return object;
            }
        }
    }

    JSONValue::JSONArray elements_;
    JSONMembers::storage_t members_;
};

resptr<JSONValue> JSONValue::Parse(const char** cursor, int depth) {
    json_reader_t reader;
    return reader.value(cursor, depth);
}

resptr<JSONValue> JSON::Parse(const char* text) {
    if (!text) return {};
    const char* p = text;
    JSONValue::SkipWhitespace(&p);
    if (!*p) return {};
    json_reader_t reader;
    resptr<JSONValue> r = reader.value(&p, 0);
    if (!r) return {};
    JSONValue::SkipWhitespace(&p);
    if (*p) return {};
    return r;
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

// The ten digits of v < 10^10 at out, leading zeros included.
void ten_digits(char* out, uint64_t v) {
    for (int i = 8; i >= 0; i -= 2) {
        const uint64_t pair = v % 100;
        v /= 100;
        std::memcpy(out + i, &digit_pairs[size_t(2 * pair)], 2);
    }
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
    // A whole number below 2^63 is its own digits (%.20g writes up to 20 of them without an exponent).
    if (magnitude < 9.2e18 && magnitude == std::floor(magnitude)) {
        if (negative) *out++ = '-';
        return std::to_chars(out, out + 24, uint64_t(magnitude)).ptr;
    }
    if (biased != 0 && magnitude >= 1e-3 && magnitude < 1e20) {
        m |= uint64_t(1) << 52;
        const int e = biased - 1075; // magnitude = m x 2^e
        // The decimal exponent from the binary one; the loop below mends it when it is one off.
        int x = int(std::floor((biased - 1023) * 0.30102999566398120));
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
            int used = 20;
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

// How many bytes each byte adds when escaped: 1 for the two-character escapes, 5 for the \u00XX form.
constexpr std::array<uint8_t, 256> escape_extra = [] {
    std::array<uint8_t, 256> extra{};
    for (int c = 0; c < 0x20; ++c) extra[size_t(c)] = 5;
    for (const int c : {int('"'), int('\\'), int('/'), 8, 9, 10, 12, 13}) extra[size_t(c)] = 1;
    return extra;
}();

// Writes the escaped bytes [text, end) at p; at most 6 bytes each.
char* escape(char* p, const char* text, const char* end) {
    static const char hex[] = "0123456789ABCDEF";
    for (const char* q = text; q < end; ++q) {
        const unsigned char c = static_cast<unsigned char>(*q);
        if (!escape_extra[c]) {
            *p++ = char(c);
            continue;
        }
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
    }
    return p;
}

} // namespace

// Writes the text in one pass into pieces that double in size, and joins them into the output once at the end:
// no walk ahead to size the output, and no byte copied more than once.
class json_writer_t {
  public:
    json_writer_t() = default;
    json_writer_t(const json_writer_t&) = delete;
    json_writer_t& operator=(const json_writer_t&) = delete;
    ~json_writer_t() {
        for (const piece_t& piece : full_)
            if (piece.data != first_) std::free(piece.data);
        if (start_ != first_) std::free(start_);
    }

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
    void spaces(size_t n) {
        char* p = room(n);
        std::memset(p, ' ', n);
        done(p + n);
    }
    void string(const std::string& text) {
        constexpr size_t piece = 4096;
        put('"');
        for (size_t at = 0; at < text.size(); at += piece) {
            const size_t n = std::min(piece, text.size() - at);
            done(escape(room(6 * n), text.data() + at, text.data() + at + n));
        }
        put('"');
    }

    // The whole text, in one string of its exact size.
    std::string text() const {
        size_t total = size_t(p_ - start_);
        for (const piece_t& piece : full_) total += piece.used;
        std::string out;
        out.reserve(total);
        for (const piece_t& piece : full_) out.append(piece.data, piece.used);
        out.append(start_, size_t(p_ - start_));
        return out;
    }

  private:
    struct piece_t {
        char* data;
        size_t used;
    };

    void grow(size_t n) {
        const size_t size = std::max(n, std::min(2 * size_t(end_ - start_), size_t(4) << 20));
        full_.reserve(full_.size() + 1);
        char* const fresh = static_cast<char*>(std::malloc(size));
        if (!fresh) throw std::bad_alloc();
        if (p_ != start_)
            full_.push_back({start_, size_t(p_ - start_)});
        else if (start_ != first_)
            std::free(start_);
        start_ = p_ = fresh;
        end_ = fresh + size;
    }

    char first_[1024];
    char* start_ = first_;
    char* p_ = first_;
    char* end_ = first_ + sizeof first_;
    std::vector<piece_t> full_;
};

std::string JSONValue::StringifyString(const std::string& text) {
    json_writer_t writer;
    writer.string(text);
    return writer.text();
}

void JSONValue::WriteTo(json_writer_t& out) const {
    ++JSON_level;
    switch (kind) {
    case JSONType_String:
        out.string(*u.text);
        break;
    case JSONType_Bool:
        if (u.flag)
            out.put("true", 4);
        else
            out.put("false", 5);
        break;
    case JSONType_Number:
        if (std::isnan(u.number) || std::isinf(u.number))
            out.put("null", 4);
        else
            out.done(format_number(out.room(48), u.number)); // as %.20g writes it in the C locale
        break;
    case JSONType_Array:
        out.put('[');
        for (size_t i = 0; i < u.array->size(); ++i) {
            if (i) out.put(',');
            if (const JSONValue* item = (*u.array)[i])
                item->WriteTo(out);
            else
                out.put("null", 4);
        }
        out.put(']');
        break;
    case JSONType_Object: {
        const size_t indent = size_t(2 * (JSON_level - 1));
        out.put('\n');
        out.spaces(indent);
        out.put("{\n", 2);
        const JSONObject& object = *u.object;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin()) {
                out.put(",\n", 2);
                const JSONValue* previous = std::prev(it)->second;
                if (previous && previous->IsObject()) out.put('\n');
            }
            out.spaces(size_t(2 * JSON_level));
            out.string(it->first);
            out.put(": ", 2);
            if (const JSONValue* member = it->second)
                member->WriteTo(out);
            else
                out.put("null", 4);
        }
        out.put('\n');
        out.spaces(indent);
        out.put('}');
        break;
    }
    default:
        out.put("null", 4);
    }
    --JSON_level;
}

std::string JSONValue::Stringify() const {
    json_writer_t writer;
    WriteTo(writer);
    return writer.text();
}

std::string JSON::Stringify(const resptr<JSONValue>& value) {
    return value ? value->Stringify() : std::string();
}
