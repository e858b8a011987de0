// The legacy file module: data files read whole through the asset layer and served from memory, the line
// reader of text files, an SDL stream over a data file, and the text tables loaded from the text files.
#pragma once

#include "sources_base/world/cstr.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_RWops;

// ---------------------------------------------------------------------------------------------------------
// Data files

// The loaded contents of one file.
struct FileDescriptor {
    int length = 0;          // bytes of the file; 0 when nothing is loaded
    char* buffer = nullptr;  // length + 1 bytes, the last one 0; null when nothing is loaded
};

class DatTarolo {
public:
    // Resolves the name (lower case, '/' separators, "dataraw/" in front of a name with a folder) and reads the
    // whole file into the descriptor. 1 when the whole file was read; 0 when it is missing (the descriptor is
    // left alone) or came short (the descriptor holds the bytes that arrived). The last argument is ignored.
    static int LoadFile(const char* name, FileDescriptor* descriptor, int = 0);
    // The name LoadFile asks the asset layer for, the one a report of the file's miss names.
    static std::string AssetName(const char* name);
};

class DatFile : public FileDescriptor {
public:
    DatFile() = default;
    ~DatFile();
    DatFile(const DatFile&) = delete;
    DatFile& operator=(const DatFile&) = delete;

    // A missing file leaves an empty one (length 0). The second arguments are ignored.
    void dopen(const char* name, int = 0);
    // 1 when the whole file was read, 0 when it is missing or came short.
    int dopen2(const char* name, int = 0);
    // Polls the legacy sound engine, then copies what the file holds from the position on, at most n bytes.
    int dread(void* dest, unsigned n);
    // Origin 0 from the start, 1 from the position, 2 from the end; the position is not clipped.
    int dseek(int offset, int origin);
    int dfilelength() const { return length; }
    int dclose();
    bool disopen() const { return buffer != nullptr; }
    char* get_buffer() { return buffer; }

    int position = 0;
};

// An SDL stream (type 1000) over a data file read whole; null when the file is missing or came short.
SDL_RWops* SDL_RWFromDatFile(const char* name);
int64_t SDL_DatFile_Size(SDL_RWops* stream);
size_t SDL_DatFile_Read(SDL_RWops* stream, void* dest, size_t size, size_t count);
size_t SDL_DatFile_Write(SDL_RWops* stream, const void* src, size_t size, size_t count);
int64_t SDL_DatFile_Seek(SDL_RWops* stream, int64_t offset, int whence);
int SDL_DatFile_Close(SDL_RWops* stream);

// ---------------------------------------------------------------------------------------------------------
// Text files: a whole file in memory, handed out line by line. A line ends with CR or CR LF; a lone LF stays in
// the text.

struct NewTextFile;

// A bare name is looked for in the folder "text\"; a missing file reads as no lines.
void NewTextReset(NewTextFile* file, const char* name);
// Copies the next line into line (capacity bytes with the terminator), skipping 0 bytes. A longer line is cut
// to fit, the rest of it skipped, and reported; the answer is then false.
bool NewTextReadLn(NewTextFile* file, char* line, int capacity);
template <int N> bool NewTextReadLn(NewTextFile* file, char (&line)[N]) { return NewTextReadLn(file, line, N); }
// The next line, 0 bytes included.
CString NewTextReadLn(NewTextFile* file);
bool NewTextEof(NewTextFile* file);
void NewTextClose(NewTextFile* file);
// Copies up to n bytes from the position on; answers the new position.
int NewTextRead(NewTextFile* file, char* dest, int n);
int NewTextFilePos(NewTextFile* file);
// The position is kept within the text.
void NewTextSeek(NewTextFile* file, int position);

struct NewTextFile {
    NewTextFile() = default;
    ~NewTextFile() { Close(); }
    NewTextFile(const NewTextFile&) = delete;
    NewTextFile& operator=(const NewTextFile&) = delete;

    void Reset(const char* name) { NewTextReset(this, name); }
    template <int N> bool ReadLn(char (&line)[N]) { return NewTextReadLn(this, line, N); }
    bool Eof() { return NewTextEof(this); }
    void Close() { NewTextClose(this); }

    int size = 0;     // bytes of text
    int position = 0; // read position
    char* data = nullptr;
    std::string asset;  // the name the asset layer was asked for, for a report of the file's miss
    bool found = false; // the file was there, empty or not
};

// ---------------------------------------------------------------------------------------------------------
// Text tables

enum : int {
    STRING_SECTIONS = 19,
    STRING_GROUPS = 11,
    STRING_ITEMS = 52,
    STRING_COUNT = STRING_SECTIONS * STRING_GROUPS * STRING_ITEMS, // 10,868
    STRING_LINE_MAX = 296,                                         // longest line of a text file
};

// The localised texts by (section, group, item), each numbered from 1; empty until loaded.
extern CString Stringek[STRING_COUNT];

// Loads "txt01.txt" to "txt19.txt" (no file 12), then hands the texts to the screen modules and the built-in
// name tables. Called once at start-up.
void StringReadAll();
// A module of a layer above the world (the network's lobby) has its texts loaded with the game's: StringReadAll
// calls the loader after the world's own, every time it loads them. Registered at start-up; eight at most.
void StringRead_AddLoader(void (*load)());
// Reads one text file into the table; later lines replace earlier ones.
void StringRead(const char* name);
// Parses one line, modifying it; answers the text and sets the three numbers (0 when the line carries none).
CString StringProcess(char* line, int& id1, int& id2, int& id3);
// A copy of the entry that shares its block; the empty text for numbers outside the table.
CString GetString(int section, int group, int item);
// When set, told of every text looked up (GetString and _s) with the text found: the tests that check that the data
// set holds every text the screens ask for set it; the game never does.
using TextLookupObserver = void (*)(int section, int group, int item, const CString& text);
extern TextLookupObserver TextLookupWatcher;
// _s reports its lookups as this section, with the group and the number.
constexpr int KEYED_TEXT_SECTION = 0;

// The keyed string table of the "s_" files: key group x 65536 + number, ascending.
struct StrTabStruct {
    int id = 0;
    CString text;
};
enum : int { STRTAB_SIZE = 1000 };
extern StrTabStruct StrTab[STRTAB_SIZE];
extern int StrTabMut; // entries loaded; -1 before the first file

// The keyed text of (group, number); the empty text when absent.
CString _s(int group, int number);
