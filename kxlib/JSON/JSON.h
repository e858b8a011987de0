// The library's in-memory JSON value, shared through counted references, and the reader and writer that turn
// 8-bit text into a value tree and back. The reader accepts hex and binary numbers, optional commas and
// words in any case; bytes of 0x80 and above pass through untouched.
#pragma once

#include "kxlib/kxres/resource.h"

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JSONValue;
class json_reader_t;
class json_writer_t;

// Arrays' elements and objects' members: small lists are carved from blocks as the values are (see JSON.cpp)
// instead of a heap call each, larger ones come from the heap.
void* json_list_allocate(size_t bytes);
void json_list_free(void* p, size_t bytes) noexcept;

template <class T>
struct json_list_allocator {
    using value_type = T;
    static_assert(alignof(T) <= 8);

    json_list_allocator() = default;
    template <class U>
    json_list_allocator(const json_list_allocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(json_list_allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { json_list_free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const json_list_allocator<U>&) const noexcept {
        return true;
    }
};

// The members of a JSON object in key order, with a map's interface: one sorted array of key and value pairs,
// so a member costs no node of its own. Inserting and erasing move the later members (and invalidate
// iterators to them, unlike a map's).
class JSONMembers {
  public:
    using value_type = std::pair<std::string, resptr<JSONValue>>;
    using storage_t = std::vector<value_type, json_list_allocator<value_type>>;
    using iterator = storage_t::iterator;
    using const_iterator = storage_t::const_iterator;

    JSONMembers() = default;
    // Of equal keys the first stays, as a map keeps them.
    JSONMembers(std::initializer_list<value_type> members);
    JSONMembers(const std::map<std::string, resptr<JSONValue>>& members);
    // Moves n members in any order out of members; of equal keys the last stays. For the reader.
    static JSONMembers from_unsorted(value_type* members, size_t n);

    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    const_iterator cbegin() const { return items.cbegin(); }
    const_iterator cend() const { return items.cend(); }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    void clear() { items.clear(); }

    iterator lower_bound(std::string_view key);
    const_iterator lower_bound(std::string_view key) const;
    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    bool contains(std::string_view key) const { return find(key) != end(); }
    // std::out_of_range for a missing key.
    resptr<JSONValue>& at(std::string_view key);
    const resptr<JSONValue>& at(std::string_view key) const;
    resptr<JSONValue>& operator[](std::string_view key);
    std::pair<iterator, bool> insert(value_type member);
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        return insert(value_type(std::forward<Args>(args)...));
    }
    size_t erase(std::string_view key);
    iterator erase(const_iterator at) { return items.erase(at); }

    bool operator==(const JSONMembers& o) const { return items == o.items; }

  private:
    storage_t items;
};

class JSONValue final : public resource_base_t {
    KXRES_RESOURCE()
  public:
    enum JSONType : int32_t {
        JSONType_Null = 0,
        JSONType_String = 1,
        JSONType_Bool = 2,
        JSONType_Number = 3,
        JSONType_Array = 4,
        JSONType_Object = 5,
    };
    using JSONArray = std::vector<resptr<JSONValue>, json_list_allocator<resptr<JSONValue>>>;
    using JSONObject = JSONMembers;

    JSONValue() = default;
    JSONValue(const char* text);
    JSONValue(const std::string& text);
    JSONValue(std::string&& text);
    JSONValue(bool value);
    JSONValue(double value);
    JSONValue(const JSONArray& values);
    JSONValue(JSONArray&& values);
    JSONValue(const JSONObject& values);
    JSONValue(JSONObject&& values);
    // Copies the value; children are shared, the reference count is not copied.
    JSONValue(const JSONValue& o);
    JSONValue& operator=(const JSONValue& o);
    ~JSONValue() override;

    // Values are carved from blocks of their own (see JSON.cpp): a parsed document costs few heap calls.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    bool IsNull() const { return kind == JSONType_Null; }
    bool IsString() const { return kind == JSONType_String; }
    bool IsBool() const { return kind == JSONType_Bool; }
    bool IsNumber() const { return kind == JSONType_Number; }
    bool IsArray() const { return kind == JSONType_Array; }
    bool IsObject() const { return kind == JSONType_Object; }

    // The value as each kind; callers test the kind first. A value holds only what its kind needs: asked
    // as another kind it answers empty, false or 0 (and what is written there is not kept).
    const std::string& AsString() const;
    std::string& AsString();
    const bool& AsBool() const;
    const double& AsNumber() const;
    const JSONArray& AsArray() const;
    JSONArray& AsArray();
    const JSONObject& AsObject() const;
    JSONObject& AsObject();

    std::string Stringify() const;

    // The steps of the reader. Parse reads one value at the cursor and advances it; depth is the number of
    // containers around the value. Each gives false / an empty reference on malformed text.
    static resptr<JSONValue> Parse(const char** cursor, int depth = 0);
    static bool ExtractString(const char** cursor, std::string& out);
    static double ParseInt(const char** cursor, int base);
    static double ParseDecimal(const char** cursor);
    static void SkipWhitespace(const char** cursor);
    static std::string StringifyString(const std::string& text);

  private:
    friend class json_reader_t;

    // A value of the kind (a text, an array or an object) with its empty content in the same slot of the
    // blocks, right after it: one slot and one cache line less per value the reader makes.
    static JSONValue* MakeWithContent(int32_t kind);
    bool HoldsContentInPlace() const {
        return static_cast<const void*>(u.text) == static_cast<const void*>(this + 1);
    }
    void WriteTo(json_writer_t& out) const;
    void release();

    int32_t kind = JSONType_Null;
    // The kind's content: scalars in place, texts and containers behind one pointer.
    union {
        bool flag;
        double number;
        std::string* text;
        JSONArray* array;
        JSONObject* object;
    } u = {};
};

// Text conversion of whole documents.
class JSON {
  public:
    // The root value, or an empty reference when the text is null, blank, malformed, nested deeper than
    // JSON_max_depth or followed by anything but whitespace.
    static resptr<JSONValue> Parse(const char* text);
    // "" for an empty reference.
    static std::string Stringify(const resptr<JSONValue>& value);
};

// Arrays and objects nested deeper than this fail the parse: the reader recurses once per level.
inline constexpr int JSON_max_depth = 512;

// The writer's depth: 1 while the value passed to Stringify is written, one more per nesting level; 0 when
// no writing is under way. Process-wide, so one thread writes JSON at a time.
extern int JSON_level;
