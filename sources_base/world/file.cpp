// The legacy file module: data files, text line readers, the data-file stream and the text tables.
#include "sources_base/world/file.h"

#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/options.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace {

const char* const module_name_file = "sources_base/file";

constexpr uint32_t datfile_stream_type = 1000;

int clip_to_int(long long value) { return int(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Data files

std::string DatTarolo::AssetName(const char* name) {
    const std::string file = stringhelper::fixup(name ? name : "");
    return file.find('/') != std::string::npos ? "dataraw/" + file : file;
}

int DatTarolo::LoadFile(const char* name, FileDescriptor* descriptor, int) {
    if (!name || !descriptor) return 0;
    const std::string file = AssetName(name);
    SDL_RWops* stream = SDL_openfile(file.c_str(), "r");
    if (!stream) return 0;

    const int64_t size = SDL_filelength(stream);
    if (size < 0 || size >= INT_MAX) {
        SDL_Log("DatTarolo::LoadFile: %s: unusable file size %lld", file.c_str(), (long long)size);
        SDL_RWclose(stream);
        return 0;
    }
    char* buffer = new (std::nothrow) char[size_t(size) + 1];
    if (!buffer) {
        SDL_Log("DatTarolo::LoadFile: %s: no memory for %lld bytes", file.c_str(), (long long)size);
        SDL_RWclose(stream);
        return 0;
    }
    size_t got = 0;
    while (got < size_t(size)) {
        const size_t read = SDL_RWread(stream, buffer + got, 1, size_t(size) - got);
        if (read == 0) break;
        got += read;
    }
    SDL_RWclose(stream);

    // A file opened again replaces the one held.
    delete[] descriptor->buffer;
    descriptor->buffer = buffer;
    // After a short read only the bytes that arrived are served, and the text stays terminated.
    descriptor->length = int(got);
    buffer[got] = 0;
    if (got != size_t(size)) {
        SDL_Log("DatTarolo::LoadFile: %s: read %zu of %lld bytes", file.c_str(), got, (long long)size);
        return 0;
    }
    return 1;
}

DatFile::~DatFile() { delete[] buffer; }

void DatFile::dopen(const char* name, int) {
    DatTarolo::LoadFile(name, this, 0);
    position = 0;
}

int DatFile::dopen2(const char* name, int) {
    const int whole = DatTarolo::LoadFile(name, this, 0);
    position = 0;
    return whole;
}

int DatFile::dread(void* dest, unsigned n) {
    Poll(true);
    // After a seek outside the file nothing is copied: the position may lie before the buffer.
    if (!buffer || position < 0 || position >= length) return 0;
    const unsigned count = std::min(n, unsigned(length - position));
    std::memcpy(dest, buffer + position, count);
    position += int(count);
    return int(count);
}

int DatFile::dseek(int offset, int origin) {
    switch (origin) {
    case 0: position = offset; break;
    case 1: position = clip_to_int((long long)position + offset); break;
    case 2: position = clip_to_int((long long)length + offset); break;
    default:
        LEGACY_CHECK(0, module_name_file);
        break;
    }
    return position;
}

int DatFile::dclose() {
    delete[] buffer;
    buffer = nullptr;
    length = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// SDL stream over a data file

namespace {
DatFile* datfile_of(SDL_RWops* stream) { return static_cast<DatFile*>(stream->hidden.unknown.data1); }
} // namespace

SDL_RWops* SDL_RWFromDatFile(const char* name) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    DatFile* file = new DatFile;
    if (!file->dopen2(name, 0)) {
        delete file;
        SDL_FreeRW(stream);
        return nullptr;
    }
    stream->type = datfile_stream_type;
    stream->size = &SDL_DatFile_Size;
    stream->seek = &SDL_DatFile_Seek;
    stream->read = &SDL_DatFile_Read;
    stream->write = &SDL_DatFile_Write;
    stream->close = &SDL_DatFile_Close;
    stream->hidden.unknown.data1 = file;
    stream->hidden.unknown.data2 = nullptr;
    return stream;
}

int64_t SDL_DatFile_Size(SDL_RWops* stream) { return datfile_of(stream)->dfilelength(); }

size_t SDL_DatFile_Read(SDL_RWops* stream, void* dest, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    // The file holds less than 2 GB: a larger request only asks for the rest of it.
    const size_t bytes = count > size_t(INT_MAX) / size ? size_t(INT_MAX) : size * count;
    return size_t(datfile_of(stream)->dread(dest, unsigned(bytes))) / size;
}

size_t SDL_DatFile_Write(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int64_t SDL_DatFile_Seek(SDL_RWops* stream, int64_t offset, int whence) {
    return datfile_of(stream)->dseek(clip_to_int(offset), whence);
}

int SDL_DatFile_Close(SDL_RWops* stream) {
    if (!stream) return 0;
    DatFile* file = datfile_of(stream);
    file->dclose();
    delete file;
    SDL_FreeRW(stream);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Text files

void NewTextReset(NewTextFile* file, const char* name) {
    // A reader opened again drops the text it held.
    NewTextClose(file);
    std::string path = name ? name : "";
    if (path.find_first_of("\\/") == std::string::npos) path = "text\\" + path;
    DatFile source;
    source.dopen(path.c_str(), 0);
    const int size = source.dfilelength();
    file->data = new char[size_t(size) + 1];
    file->size = source.dread(file->data, unsigned(size));
    file->position = 0;
    file->asset = DatTarolo::AssetName(path.c_str());
    file->found = source.disopen();
}

bool NewTextReadLn(NewTextFile* file, char* line, int capacity) {
    int out = 0;
    bool fits = true;
    while (file->position < file->size && file->data[file->position] != 13) {
        const char c = file->data[file->position++];
        if (c == 0) continue;
        if (out < capacity - 1)
            line[out++] = c;
        else
            fits = false;
    }
    if (capacity > 0) line[out] = 0;
    if (file->position < file->size) {
        ++file->position;
        if (file->position < file->size && file->data[file->position] == 10) ++file->position;
    }
    // A line longer than the caller's buffer would overrun it: cut it and say so.
    if (!fits) SDL_Log("NewTextReadLn: a line longer than %d bytes was cut", capacity - 1);
    return fits;
}

CString NewTextReadLn(NewTextFile* file) {
    const int start = file->position;
    int end = start;
    while (end < file->size && file->data[end] != 13) ++end;
    CString line(file->data + start, end - start);
    file->position = end;
    if (file->position < file->size) {
        ++file->position;
        if (file->position < file->size && file->data[file->position] == 10) ++file->position;
    }
    return line;
}

bool NewTextEof(NewTextFile* file) { return file->position >= file->size; }

void NewTextClose(NewTextFile* file) {
    delete[] file->data;
    file->data = nullptr;
    // A closed reader reads as empty rather than from the freed buffer.
    file->size = 0;
    file->position = 0;
}

int NewTextRead(NewTextFile* file, char* dest, int n) {
    // A count beyond the text would read past the buffer: copy what is left.
    n = std::clamp(n, 0, file->size - file->position);
    if (n > 0) std::memcpy(dest, file->data + file->position, size_t(n));
    file->position += n;
    return file->position;
}

int NewTextFilePos(NewTextFile* file) { return file->position; }

void NewTextSeek(NewTextFile* file, int position) {
    // Every reader indexes the buffer at the position: keep it inside the text.
    file->position = std::clamp(position, 0, file->size);
}

// ---------------------------------------------------------------------------------------------------------
// Text tables

CString Stringek[STRING_COUNT];
StrTabStruct StrTab[STRTAB_SIZE];
int StrTabMut = -1;

namespace {

void reset_text_tables() {
    for (CString& s : Stringek) s.Empty();
    for (StrTabStruct& entry : StrTab) {
        entry.id = 0;
        entry.text.Empty();
    }
    StrTabMut = -1;
}

QTV_AT_START(Legacy_RegisterReset(&reset_text_tables));

// Bytes 0 to 32 and 128 to 255.
bool is_blank(char c) { return static_cast<signed char>(c) <= 32; }

int read_number(char*& p) {
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        // Beyond any valid number; kept from growing further.
        if (value < 100000) value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

void skip_blanks(char*& p) {
    while (*p && is_blank(*p)) ++p;
}

bool inside_table(int section, int group, int item) {
    return section >= 1 && section <= STRING_SECTIONS && group >= 1 && group <= STRING_GROUPS && item >= 1 &&
           item <= STRING_ITEMS;
}

int flat_index(int section, int group, int item) {
    return (section - 1) * STRING_GROUPS * STRING_ITEMS + (group - 1) * STRING_ITEMS + (item - 1);
}

} // namespace

CString StringProcess(char* line, int& id1, int& id2, int& id3) {
    id1 = id2 = id3 = 0;
    if (!line) return CString();
    int length = int(std::strlen(line));

    // A trailing comment: cut at the last ';' unless a '"' stands after it.
    for (int i = length - 1; i >= 0; --i) {
        if (line[i] == '"') break;
        if (line[i] == ';') {
            line[i] = 0;
            length = i;
            break;
        }
    }
    while (length > 0 && is_blank(line[length - 1])) line[--length] = 0;

    char* p = line;
    while (*p == ' ') ++p;
    if (*p == ';') return CString();

    char* after = p;
    while (*after == '!' || *after == '*' || *after == '#') ++after;
    if (after != p && *after) {
        ++after;
        skip_blanks(after);
    }
    p = after;
    if (!*p) return CString();

    id1 = read_number(p);
    skip_blanks(p);
    id2 = read_number(p);
    skip_blanks(p);
    id3 = read_number(p);
    if (*p == '|')
        ++p;
    else
        skip_blanks(p);

    LEGACY_CHECK(id1, module_name_file);
    LEGACY_CHECK(id2, module_name_file);
    LEGACY_CHECK(id3, module_name_file);

    const int n = int(std::strlen(p));
    if (n >= 2 && p[0] == '"' && p[n - 1] == '"') {
        p[n - 1] = 0;
        ++p;
    }
    return CString(p);
}

void StringRead(const char* name) {
    NewTextFile file;
    NewTextReset(&file, name);
    char line[STRING_LINE_MAX + 1];
    int entries = 0;
    while (!NewTextEof(&file)) {
        NewTextReadLn(&file, line);
        int id1, id2, id3;
        CString text = StringProcess(line, id1, id2, id3);
        if (id1 <= 0) continue;
        // Numbers beyond the table would index past its 10,868 entries.
        if (!inside_table(id1, id2, id3)) {
            SDL_Log("StringRead: %s: entry %d %d %d lies outside the text table, line skipped", name, id1, id2, id3);
            continue;
        }
        Stringek[flat_index(id1, id2, id3)] = text;
        ++entries;
    }
    NewTextClose(&file);
    // A table that is there but empty or damaged would leave its screens without a word: say which one. A missing
    // one stays quiet (the game runs without text files).
    if (entries == 0 && file.found)
        AssetHelper::ReportFileProblem(file.asset, "it holds no texts", "its texts stay empty");
}

namespace {
// The loaders of the modules that register their texts (StringRead_AddLoader), in the order they did; a fixed table,
// so that a module's registration at start-up needs nothing else started.
void (*text_loaders[8])() = {};
int text_loader_count = 0;
} // namespace

void StringRead_AddLoader(void (*load)()) {
    if (!load || text_loader_count == int(std::size(text_loaders))) {
        LEGACY_REPORT("at most 8 text loaders", "file.cpp");
        return;
    }
    text_loaders[text_loader_count++] = load;
}

void StringReadAll() {
    static const char* const files[] = {"txt01.txt", "txt02.txt", "txt03.txt", "txt04.txt", "txt05.txt", "txt06.txt",
                                        "txt07.txt", "txt08.txt", "txt09.txt", "txt10.txt", "txt11.txt", "txt13.txt",
                                        "txt14.txt", "txt15.txt", "txt16.txt", "txt17.txt", "txt18.txt", "txt19.txt"};
    for (const char* name : files) StringRead(name);

    Research_LoadStrings();
    Diplomacy_LoadStrings();
    Mainscr_LoadStrings();
    Options_LoadStrings();
    for (int i = 0; i < text_loader_count; ++i) text_loaders[i]();

    LocaliseBuiltinTexts();
}

TextLookupObserver TextLookupWatcher = nullptr;

CString GetString(int section, int group, int item) {
    const bool inside = inside_table(section, group, item);
    // Numbers beyond the table would read past its 10,868 entries: the empty text.
    LEGACY_CHECK(inside, module_name_file);
    const CString text = inside ? Stringek[flat_index(section, group, item)] : CString();
    if (TextLookupWatcher) TextLookupWatcher(section, group, item, text);
    return text;
}

CString _s(int group, int number) {
    const long long key = (long long)group * 65536 + number;
    const int count = std::clamp(StrTabMut, 0, int(STRTAB_SIZE));
    const StrTabStruct* begin = StrTab;
    const StrTabStruct* end = begin + count;
    const StrTabStruct* found =
        std::lower_bound(begin, end, key, [](const StrTabStruct& entry, long long k) { return entry.id < k; });
    const CString text = found != end && found->id == key ? found->text : CString();
    if (TextLookupWatcher) TextLookupWatcher(KEYED_TEXT_SECTION, group, number, text);
    return text;
}
