// The library's in-memory JSON value, shared through counted references, and the reader and writer that turn
// 8-bit text into a value tree and back. The reader accepts hex and binary numbers, optional commas and
// words in any case; bytes of 0x80 and above pass through untouched.
#pragma once

#include "kxlib/kxres/resource.h"

#include <map>
#include <string>
#include <vector>

class JSONValue : public resource_base_t {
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
    using JSONArray = std::vector<resptr<JSONValue>>;
    using JSONObject = std::map<std::string, resptr<JSONValue>>;

    JSONValue() = default;
    JSONValue(const char* text);
    JSONValue(const std::string& text);
    JSONValue(bool value);
    JSONValue(double value);
    JSONValue(const JSONArray& values);
    JSONValue(const JSONObject& values);
    // Copies the value; children are shared, the reference count is not copied.
    JSONValue(const JSONValue&) = default;
    JSONValue& operator=(const JSONValue&) = default;

    bool IsNull() const { return kind == JSONType_Null; }
    bool IsString() const { return kind == JSONType_String; }
    bool IsBool() const { return kind == JSONType_Bool; }
    bool IsNumber() const { return kind == JSONType_Number; }
    bool IsArray() const { return kind == JSONType_Array; }
    bool IsObject() const { return kind == JSONType_Object; }

    // The members as they stand, without testing the kind: callers test it first.
    const std::string& AsString() const { return text; }
    std::string& AsString() { return text; }
    const bool& AsBool() const { return flag; }
    const double& AsNumber() const { return number; }
    const JSONArray& AsArray() const { return array; }
    JSONArray& AsArray() { return array; }
    const JSONObject& AsObject() const { return object; }
    JSONObject& AsObject() { return object; }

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
    static resptr<JSONValue> ParseArray(const char** cursor, int depth);
    static resptr<JSONValue> ParseObject(const char** cursor, int depth);
    static resptr<JSONValue> ParseNumber(const char** cursor);
    static void AppendString(std::string& out, const std::string& text);
    void AppendTo(std::string& out) const;

    int32_t kind = JSONType_Null;
    std::string text;
    bool flag = false;
    double number = 0.0;
    JSONArray array;
    JSONObject object;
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
