// A JSON document bound to a file: read through the asset layer, unpacked when LZ4-packed, run through the
// line preprocessor (comments, includes, conditions, definitions, %NAME% references), optionally inheriting
// from a parent document, and watched for changes of every file it was built from. Main thread only.
#pragma once

#include "kxlib/JSON/JSON.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct preprocessordef_t {
    std::string value;
    std::vector<std::pair<std::string, std::string>> parameters; // name, default text
};

class JSONFile {
  public:
    JSONFile();
    JSONFile(const std::string& name, bool load);
    ~JSONFile();
    // The asset layer holds this document's address for its change reports.
    JSONFile(const JSONFile&) = delete;
    JSONFile& operator=(const JSONFile&) = delete;

    void SetFileName(const std::string& name) { filename = name; }
    bool Load();
    bool Load(const std::string& name);
    // The root's object map; null when nothing is loaded.
    JSONValue::JSONObject* Get();
    resptr<JSONValue> GetV() const { return root; }
    void Clean();
    // Flags: 1 append a zero byte to the text; 2 pack with LZ4; 4 pack with LZ4's high compression.
    void Write(int flags);
    // Reloads when one of the document's files changed since the last load.
    bool checkNewVersion();
    void UnregisterCallback();
    static void filechangecallback(const std::string& name, void* data);
    void watchFile(const std::string& name);
    // The data file's line for a document that did not load: its file is missing or holds no JSON object; the
    // consequence says what the caller does without it.
    void ReportUnusable(const char* consequence) const;
    // Reads and preprocesses one file; false when it cannot be opened.
    bool LoadContent(std::string name, std::string& out);
    // The text of a packed document, or "" when the data is not one.
    static std::string decompress(const char* data, int length);

    // The definition table, shared by every document and kept for the whole process.
    static void definePreprocessVar(const std::string& name, unsigned n);
    static void definePreprocessVar(const std::string& name, const std::string& value,
                                    const std::vector<std::pair<std::string, std::string>>& parameters);
    static void undefPreprocessVar(const std::string& name);
    static bool ifdefPreprocessVar(const std::string& name);
    static std::string getPreprocessVar(const std::string& name);
    static void initpreprocessor();
    static bool preprocesseval(const std::string& line, bool isifdef);
    // Returns the index after the last line consumed.
    static size_t preprocess(const std::vector<std::string>& lines, size_t index, bool active,
                             std::string& out);
    static void resolvereferences(std::string& text);
    // Forgets every definition and the predefined names; for tests.
    static void ResetPreprocessor();

    // Paths are slash-separated keys and array indices.
    static resptr<JSONValue> getValue(const resptr<JSONValue>& root, const std::string& path);
    static const std::string* getString(const resptr<JSONValue>& root, const std::string& path, bool orEmpty);
    static const bool* getBool(const resptr<JSONValue>& root, const std::string& path, bool orFalse);
    static const double* getNumber(const resptr<JSONValue>& root, const std::string& path, bool orZero);
    static JSONValue::JSONObject* getObject(const resptr<JSONValue>& root, const std::string& path);
    static JSONValue::JSONArray* getArray(const resptr<JSONValue>& root, const std::string& path);
    static void readArrayStr(const resptr<JSONValue>& value, std::vector<std::string>& out);
    static void readArrayNum(const resptr<JSONValue>& value, std::vector<float>& out);
    static void readArrayStr(const JSONValue::JSONObject& map, const std::string& key,
                             std::vector<std::string>& out, bool clearIfMissing);
    static void readArrayNum(const JSONValue::JSONObject& map, const std::string& key,
                             std::vector<float>& out, bool clearIfMissing);
    static resptr<JSONValue>& mergeJSON(const resptr<JSONValue>& src, resptr<JSONValue>& dst);
    static resptr<JSONValue> cloneJSON(const resptr<JSONValue>& value);

    static std::map<std::string, preprocessordef_t> preprocessordefines;
    static bool preprocessorinitialised;

    // The packed file's magic, the bytes A7 43 4F 4D.
    static constexpr uint32_t packed_magic = 0x4D4F43A7u;
    // Includes nest at most this deep, and one load expands at most include_budget of them: a file that
    // includes itself, directly or through others, must not recurse or loop without bound.
    static constexpr size_t max_include_depth = 32;
    static constexpr size_t include_budget = 4096;
    // References inside definition values resolve at most this deep (a definition may name itself).
    static constexpr int max_reference_depth = 16;
    // One resolution expands at most this many references into at most this many bytes: a definition that
    // names itself more than once would otherwise grow exponentially within the depth cap.
    static constexpr size_t max_reference_expansions = 100000;
    static constexpr size_t max_resolved_bytes = size_t(16) << 20;

  private:
    std::string filename;
    resptr<JSONValue> root;
    bool changed = false;
    bool watching = false;
    // Files being read, outermost first, and the includes still allowed in this load.
    std::vector<std::string> includechain;
    size_t includesleft = include_budget;
    bool includesexhausted = false;
};
