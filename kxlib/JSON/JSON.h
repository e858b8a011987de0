// The library's in-memory JSON value, shared through counted references, and the reader and writer that turn
// 8-bit text into a value tree and back. The reader keeps a document in a compact form of 16 bytes a value in an
// arena of its own, and makes values of it as they are handed out; the arena goes whole when the last of them
// does. The reader accepts hex and binary numbers, optional commas and
// words in any case; bytes of 0x80 and above pass through untouched.
//
// Threads: a tree is changed by one thread at a time, and the reference counts are not atomic. Several
// threads may read one tree at once as long as none changes it or a count (AsArray and AsObject without
// copying the references they hold; Stringify on one thread at a time, its depth being process-wide), and a
// document's values may go on any threads, also at once: what a document counts itself (its arena's values,
// its names) counts atomically.
#pragma once

#include "kxlib/kxres/resource.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JSONValue;
class json_reader_t;
class json_writer_t;
class json_tree_t;
struct json_arena_t;

// A member's name: one counted text, shared by the members of a document that bear it and by their copies.
struct json_key_t {
    std::string text;
    std::atomic<int32_t> count = 0;
};

// One member of an object, read as a map's pair is: its name and its value.
struct JSONMember {
    JSONMember(std::string_view key, resptr<JSONValue> value);
    JSONMember(const JSONMember& o) noexcept;
    JSONMember& operator=(const JSONMember&) = delete;
    ~JSONMember();

    bool operator==(const JSONMember& o) const { return first == o.first && second == o.second; }

    const std::string& first;
    resptr<JSONValue> second;

  private:
    friend class json_tree_t;
    friend class JSONValue;
    // For the values made of a document: the name stays the document's, uncounted (see json_list).
    JSONMember(json_key_t& key, JSONValue* value);
};

// The storage of arrays' elements and objects' members. A list made of a document lies in its document's arena,
// exactly as long as its contents, and its members' names are the document's; it moves to the heap, and its
// members count their names, as soon as it grows or is copied or moved away. Until it is handed out, the list of a
// document's value points to the document's compact form instead (marked in its data pointer's lowest bit).
template <class T>
class json_list {
  public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    json_list() = default;
    json_list(const json_list& o);
    json_list(json_list&& o);
    json_list& operator=(const json_list& o);
    json_list& operator=(json_list&& o);
    ~json_list() { destroy(); }

    iterator begin() { return data_; }
    iterator end() { return data_ + size_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    const_iterator cbegin() const { return data_; }
    const_iterator cend() const { return data_ + size_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return in_arena() ? size_ : room_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(size_t n);
    void shrink_to_fit();
    void clear() { shrink_to(0); }
    void pop_back() { shrink_to(size_ - 1); }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last);
    void swap(json_list& o);

  protected:
    friend class JSONValue;
    friend class json_tree_t;
    friend class json_writer_t;
    static constexpr uint32_t arena_bit = 0x80000000u;

    bool in_arena() const { return (room_ & arena_bit) != 0; }
    // For a list in the arena: the entries of its compact form, repeated names included.
    size_t compact_count() const { return room_ & ~arena_bit; }
    // Room for one more at index at, the later ones moved up; returns where it goes.
    T* open_gap(size_t at);
    void shrink_to(size_t n);
    void destroy();

    T* data_ = nullptr;
    uint32_t size_ = 0;
    // The heap storage's room, or arena_bit and the count of the compact form's entries.
    uint32_t room_ = 0;
};

// Arrays' elements: a vector's interface.
class JSONElements : public json_list<resptr<JSONValue>> {
  public:
    JSONElements() = default;
    JSONElements(std::initializer_list<resptr<JSONValue>> items);
    JSONElements(const std::vector<resptr<JSONValue>>& items);
    template <class It>
    JSONElements(It first, It last) {
        assign(first, last);
    }

    template <class It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) push_back(resptr<JSONValue>(*first));
    }
    void push_back(const resptr<JSONValue>& item);
    void push_back(resptr<JSONValue>&& item);
    template <class... A>
    resptr<JSONValue>& emplace_back(A&&... args) {
        push_back(resptr<JSONValue>(std::forward<A>(args)...));
        return back();
    }
    iterator insert(const_iterator at, resptr<JSONValue> item);
    void resize(size_t n);
    void resize(size_t n, const resptr<JSONValue>& item);

    bool operator==(const JSONElements& o) const;
};

// The members of a JSON object in key order, with a map's interface, in one sorted list of names and values.
// Inserting and erasing move the later members (and invalidate iterators to them, unlike a map's).
class JSONMembers : public json_list<JSONMember> {
  public:
    JSONMembers() = default;
    // Of equal keys the first stays, as a map keeps them.
    JSONMembers(std::initializer_list<JSONMember> members);
    JSONMembers(const std::map<std::string, resptr<JSONValue>>& members);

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
    std::pair<iterator, bool> insert(const JSONMember& member);
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        return insert(JSONMember(std::forward<Args>(args)...));
    }
    size_t erase(std::string_view key);
    using json_list<JSONMember>::erase;

    bool operator==(const JSONMembers& o) const;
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
    using JSONArray = JSONElements;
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

    // Values made one by one are carved from blocks of their own (see JSON.cpp); the reader's lie in the
    // arena of their document.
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
    friend class json_writer_t;
    friend class json_tree_t;

    // A container of a document that nobody was handed keeps its list in the document's compact form; its
    // values and members are made when it is handed out, while other threads may be reading or writing it.
    enum : uint8_t {
        // The text or the list lies in the value's own slot of the arena, where u begins.
        content_in_place = 1,
        // Handed out: a container's list holds values of their own (made of the compact form, if it was one).
        handed_out = 2,
        // The root the reader handed over, whose arena knows the length of the text it was read from.
        document_root = 8,
    };

    // The flags, read while another thread may be handing the value out.
    uint8_t flag_bits() const { return std::atomic_ref<uint8_t>(flags).load(std::memory_order_relaxed); }
    std::string* text() const {
        return flag_bits() & content_in_place ? static_cast<std::string*>(content()) : u.text;
    }
    JSONArray* array() const {
        return flag_bits() & content_in_place ? static_cast<JSONArray*>(content()) : u.array;
    }
    JSONObject* object() const {
        return flag_bits() & content_in_place ? static_cast<JSONObject*>(content()) : u.object;
    }
    void* content() const { return const_cast<void*>(static_cast<const void*>(&u)); }
    // Marks the value handed out, and makes a compact list's values and members, once whatever the threads asking.
    void hand_out() const {
        if (!(std::atomic_ref<uint8_t>(flags).load(std::memory_order_acquire) & handed_out)) hand_out_first();
    }
    void hand_out_first() const;
    // The bytes the text of the value is likely to take, or 0 when that is not known.
    size_t expected_text_size() const;
    void WriteTo(json_writer_t& out) const;
    void release();

    uint8_t kind = JSONType_Null;
    mutable uint8_t flags = 0;
    // The kind's content: scalars in place, texts and containers behind one pointer or in place from here.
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
