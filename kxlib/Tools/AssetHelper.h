// Every file of the program is opened here: ordered name rules rewrite or refuse the name, then the first
// source that has it serves it (add-on files, the development repository, ":direct:", ":internal:", the
// working folder) and read streams pass the decoding layer. Also: web resources, file-change notifications
// delivered once per frame, the in-memory vector stream and the little-endian read/write helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct SDL_RWops;
struct SDL_mutex;

class AssetHelper {
public:
    struct rule_t {
        rule_t(const std::string& pattern, const std::string& replacement, unsigned flags)
            : pattern(pattern), replacement(replacement), flags(flags) {}
        std::string pattern;
        std::string replacement;
        unsigned flags;
    };
    // Bits of rule_t::flags.
    enum : unsigned {
        rule_at_start = 0x001,    // the pattern matches only at the start of the name
        rule_invert = 0x002,      // the rule applies when the pattern does not match
        rule_replace = 0x004,     // replace the matched pattern by the replacement
        rule_prepend = 0x008,     // put the replacement in front of the name
        rule_lowercase = 0x010,   // ASCII lower case
        rule_slashes = 0x020,     // every backslash becomes '/'
        rule_resolve = 0x040,     // resolve ".." components
        rule_fallthrough = 0x080, // when the rewrite cannot be opened, go on with the given name
        rule_deny = 0x100,        // the open fails at once
        rule_recurse = 0x200,     // open the rewrite through the rules again
    };

    using filecallback_t = void (*)(const std::string& name, void* user);
    struct callbackitem {
        filecallback_t fn;
        void* user;
    };

    struct webresource_t {
        // Null until a download is started; the entry owns it, so that an entry left at the process's end frees it.
        std::unique_ptr<std::vector<unsigned char>> data;
        int state = 0;    // 0 nothing requested, 1 downloading, 2 finished
        int download = 0; // the transfer's id while it runs
    };

    // Every stream opened for reading is wrapped here; GetBufferedFile unless a test puts another wrapper in.
    using stream_wrapper_t = SDL_RWops* (*)(SDL_RWops* stream, const std::string& name);
    static stream_wrapper_t decodinglayer;

    // One registered package file (see AssetDecoder.h for the formats).
    struct packagefile {
        std::string name;  // the name the package is opened with
        bool read = false; // the directory was read, or its reading was tried
        // Exact member name -> offset in the package file (low 32 bits) and length (high 32 bits).
        std::map<std::string, uint64_t> members;
    };
    struct rw_buffered_t;

    static void Initialise();
    // Also releases every web resource, closing the streams of downloads that still run.
    static void Terminate();
    // Delivers queued file changes to their callbacks; once per frame on the main thread.
    static void Refresh();
    // Forgets every process-wide table (rules, add-on entries, callbacks, queued changes, web resources,
    // listings, packages, the file key) and restores the decoding layer; for tests. Add-on vectors are not
    // deleted.
    static void Reset();

    // The entry point; start is the first rule to try (callers pass 0). Null when nothing could be opened.
    static SDL_RWops* OpenFile(const std::string& name, const char* mode, unsigned start);
    static SDL_RWops* OpenFileInner(const std::string& name, const char* mode);
    static SDL_RWops* OpenRawFile(const std::string& name, const char* mode);
    static SDL_RWops* getPatched(const std::string& name, SDL_RWops* stream);
    static SDL_RWops* LoadWebResource(const std::string& url);
    static SDL_RWops* OpenStream(const char* name, bool preload);
    static void CloseStream(SDL_RWops* stream);
    static bool FileExists(const std::string& name);
    // The folders a name is looked for in, in the order of the rules that put a folder in front of it, the
    // working folder last; absolute paths ending in '/'.
    static std::vector<std::string> SearchFolders(const std::string& name);
    // The one line every caller writes when a data file it asks for is missing, empty or damaged, once per
    // name and problem for the whole run: a missing data file (problem null) with the folders it was looked
    // for in, or a damaged one with what is wrong, then what the caller does without it when consequence is
    // given; callers that try again every frame stay quiet. False when the line was written before.
    static bool ReportFileProblem(const std::string& name, const char* problem = nullptr,
                                  const char* consequence = nullptr);

    // max with all bits set means everything.
    static std::vector<unsigned char> read_whole_file(SDL_RWops* stream, unsigned max, bool close);
    static std::vector<unsigned char> read_whole_file(const char* name, unsigned max);
    static std::string read_file_to_string(SDL_RWops* stream);
    static std::string read_file_to_string(const char* name);
    static unsigned GetFileSize(SDL_RWops* stream);

    // Stream over a byte vector (type code 1000); growth rounds reserved capacity, limit 0 means none,
    // owned streams delete the vector when closed. Null for a null vector.
    static SDL_RWops* RWFromVector(std::vector<unsigned char>* data, unsigned growth, unsigned limit, bool owned);
    static int64_t RWVector_FileSize(SDL_RWops* rw);
    // RW_SEEK_END counts back from the end (size - offset), like the library's other own streams.
    static int64_t RWVector_FileSeek(SDL_RWops* rw, int64_t offset, int whence);
    static size_t RWVector_FileRead(SDL_RWops* rw, void* dst, size_t size, size_t count);
    static size_t RWVector_FileWrite(SDL_RWops* rw, const void* src, size_t size, size_t count);
    static int RWVector_FileClose(SDL_RWops* rw);
    static constexpr uint32_t vector_stream_type = 1000;

    // The decoding layer (AssetDecoder.cpp): packed and enciphered files read like plain ones. The kind is
    // detected at the first size, seek or read. Null for a null inner stream, which the new stream owns.
    static SDL_RWops* GetBufferedFile(SDL_RWops* inner, const std::string& name);
    static int64_t RWBuffer_FileSize(SDL_RWops* rw);
    // RW_SEEK_END counts back from the end; positions are kept to 32 bits.
    static int64_t RWBuffer_FileSeek(SDL_RWops* rw, int64_t offset, int whence);
    static size_t RWBuffer_FileRead(SDL_RWops* rw, void* dst, size_t size, size_t count);
    // Decoding streams are read-only: writes move nothing.
    static size_t RWBuffer_FileWrite(SDL_RWops* rw, const void* src, size_t size, size_t count);
    static int RWBuffer_FileClose(SDL_RWops* rw);
    static void RWBuffer_DetectType(rw_buffered_t* state);
    // Derives the file key from filekey_base64 when still 0; returns the seed of the named file.
    static unsigned RWBuffer_Getkey(const std::string& name);
    static constexpr uint32_t buffered_stream_type = 3;

    // Package files, searched in registration order by OpenRawFile.
    static void registerPackageFile(const std::string& name);
    static void unregisterPackageFile(const std::string& name);
    // Reads the directory once; opens the package when stream is null; closes the stream either way.
    static void initPackage(packagefile& package, SDL_RWops* stream);
    // The stream over one member of the package file inner, which it owns. Null for a null inner stream.
    static SDL_RWops* GetPackageFile(SDL_RWops* inner, unsigned offset, unsigned length);
    static int64_t RWPackage_FileSize(SDL_RWops* rw);
    // Positions are clamped to the member; RW_SEEK_END counts back from its end.
    static int64_t RWPackage_FileSeek(SDL_RWops* rw, int64_t offset, int whence);
    static size_t RWPackage_FileRead(SDL_RWops* rw, void* dst, size_t size, size_t count);
    static size_t RWPackage_FileWrite(SDL_RWops* rw, const void* src, size_t size, size_t count);
    static int RWPackage_FileClose(SDL_RWops* rw);
    static constexpr uint32_t package_stream_type = 4;
    // The stream a decoding or member stream wraps; null for other streams.
    static void* GetNestedRWOps(SDL_RWops* rw);
    // True for the library's own streams (vector, decoding and member streams), on which RW_SEEK_END counts back
    // from the end; SDL's own streams add the offset to the size. Told apart by their seek operation, for the
    // member stream's type code is also that of SDL's memory streams.
    static bool SeeksBackFromEnd(const SDL_RWops* rw);

    // Development repository mode.
    static void initNetwork();
    static bool isNetworkFileExists(const std::string& name);
    static void readDirList(std::map<std::string, std::string>& list, const std::string& folder);
    static void AssetLoaderCallback(const std::string& folder, unsigned, unsigned);

    // File-change notifications; names are normalised (lower case, '/').
    static void RegisterFileMonitoringCallback(const std::string& name, filecallback_t fn, void* user);
    static void UnregisterFileMonitoringCallback(const std::string& name, filecallback_t fn, void* user);
    static void UnregisterFileMonitoringCallback(filecallback_t fn);
    static void UnregisterFileMonitoringCallback(filecallback_t fn, void* user);
    // Queues names as changed (thread-safe).
    static void filechangecallback(std::vector<std::string>& names, void*);

    static std::vector<rule_t> rules;
    // Exact name -> in-memory file, owned by whoever adds it; served without copying.
    static std::map<std::string, std::vector<unsigned char>*> addonfiles;
    static std::set<std::string> reported_files; // name and problem of every line ReportFileProblem wrote
    static std::map<std::string, webresource_t> webresources;
    static bool networkload;
    static bool networkinitialised;
    static std::string listDirName;
    static std::map<std::string, std::map<std::string, std::string>> networkfiles;
    static std::map<std::string, std::vector<callbackitem>> callbacks;
    static std::vector<std::string> changedfiles;
    static int ALCallbackID;
    static SDL_mutex* filechangemutex;
    static SDL_mutex* dirlistmutex;
    static bool initialised;
    static std::vector<packagefile> packages;
    // The asset key text set at start-up (default in cipher_constants) and the key derived from it; never
    // log them.
    static std::string filekey_base64;
    static uint64_t filekey;
};

// Files and hosts are little-endian, so no byte is swapped. Result 1 when the whole element moved, else 0.
int SDL_ReadAsLE16(SDL_RWops* rw, void* dst, unsigned bytes);
int SDL_ReadAsLE32(SDL_RWops* rw, void* dst, unsigned bytes);
int SDL_WriteAsLE16(SDL_RWops* rw, const void* src, unsigned bytes);
int SDL_WriteAsLE32(SDL_RWops* rw, const void* src, unsigned bytes);
// 0.0 when fewer than 4 bytes could be read.
float SDL_ReadLEFL(SDL_RWops* rw);
int SDL_WriteLEFL(SDL_RWops* rw, float value);
