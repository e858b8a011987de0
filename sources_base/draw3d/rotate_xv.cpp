// The mesh archive reader: one ".xv" file read whole into memory, its entries found by name and read like a file.
// Every size, count and offset of the file is checked before use; a damaged archive is opened empty. See rotate.h.
#include "sources_base/draw3d/rotate.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

char* xvfiledata = nullptr;
int32_t xvlen = 0;
int32_t xvfilepos = 0;
XVDirEntry filenames[XV_MAX_ENTRIES + 1];
int32_t hanyfilename = 0;
int32_t lastfile = 0;
char mainobjectname[64];
char xvfilename[64];
char* objectfilename = nullptr;
int32_t osszhanybarmi = 0;

namespace {

constexpr const char* ModulRotateXv = "sources_base/rotate";
constexpr size_t objectfilename_size = 500;

char objectfilename_buffer[objectfilename_size];

int32_t read_i32(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void upper_case(char* text, size_t limit) {
    for (size_t i = 0; i < limit && text[i]; ++i) text[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
}

// An archive with no entries whose directory starts at start.
void empty_directory(int32_t start) {
    hanyfilename = 0;
    filenames[0].offset = start;
    filenames[0].name[0] = 0;
}

// Reads the directory of the archive in memory; false when it does not fit the file: a count beyond the table or
// the bytes before it, an entry outside the data or before the entry in front of it.
bool read_directory() {
    if (xvlen < 4) return false;
    const int32_t n = read_i32(xvfiledata + xvlen - 4);
    if (n > XV_MAX_ENTRIES) LEGACY_REPORT("hanyfilename<1400", ModulRotateXv);
    if (n < 0 || n > XV_MAX_ENTRIES || int64_t(n) * 68 + 4 > xvlen) return false;
    const int32_t start = xvlen - 4 - 68 * n;
    for (int32_t i = 0; i < n; ++i) {
        XVDirEntry& entry = filenames[i];
        std::memcpy(&entry, xvfiledata + start + 68 * i, sizeof entry);
        entry.offset = read_i32(xvfiledata + start + 68 * i);
        const int32_t previous = i == 0 ? 0 : filenames[i - 1].offset;
        if (entry.offset < previous || entry.offset > start) return false;
        // A name that fills its field without a terminator is cut to fit.
        entry.name[sizeof entry.name - 1] = 0;
        upper_case(entry.name, sizeof entry.name);
    }
    hanyfilename = n;
    filenames[n].offset = start;
    filenames[n].name[0] = 0;
    // Where reading the count and the directory leaves the file.
    osszhanybarmi += 4 + 68 * n;
    xvfilepos = xvlen - 4;
    return true;
}

void read_as_empty() {
    closexv();
    empty_directory(0);
}

void fail_open(const char* name, const char* why) {
    SDL_Log("openxv: %s: %s; the archive is read as empty\n", name, why);
    read_as_empty();
}

// The archive file itself is missing (problem null) or damaged.
void report_archive(const char* problem) {
    AssetHelper::ReportFileProblem(DatTarolo::AssetName(xvfilename), problem, "the archive is read as empty");
}

} // namespace

void closexv() {
    std::free(xvfiledata);
    xvfiledata = nullptr;
}

void openxv(const char* name, int flag) {
    closexv();
    objectfilename = objectfilename_buffer;
    xvlen = xvfilepos = 0;
    lastfile = -1;
    empty_directory(0);
    mainobjectname[0] = xvfilename[0] = objectfilename_buffer[0] = 0;
    if (!name) return;
    // Names that do not fit their buffers would overrun them: the open fails instead.
    if (std::strlen(name) >= objectfilename_size) return fail_open(name, "the name is too long");
    std::strcpy(objectfilename_buffer, name);
    const size_t base = std::strcspn(name, ".");
    if (base + 2 > sizeof mainobjectname) return fail_open(name, "the base name is too long");
    const std::string path = std::string(flag == 0 ? VectorDir : "") + std::string(name, base) + ".xv";
    if (path.size() >= sizeof xvfilename) return fail_open(name, "the archive path is too long");
    std::memcpy(mainobjectname, name, base);
    mainobjectname[base] = '-';
    mainobjectname[base + 1] = 0;
    std::strcpy(xvfilename, path.c_str());

    DatFile file;
    file.dopen(xvfilename);
    if (!file.disopen() || file.dfilelength() < 4) {
        report_archive(file.disopen() ? "shorter than its count" : nullptr);
        return read_as_empty();
    }
    xvlen = file.dfilelength();
    xvfiledata = static_cast<char*>(std::malloc(size_t(xvlen)));
    if (!xvfiledata) return fail_open(xvfilename, "no memory for the archive");
    std::memcpy(xvfiledata, file.get_buffer(), size_t(xvlen));
    file.dclose();
    if (!read_directory()) {
        empty_directory(0);
        report_archive("the directory does not fit the file");
    }
}

int openf(const char* name) {
    if (!xvfiledata || !name) return -1;
    char wanted[sizeof filenames[0].name];
    // A name longer than any entry's field names no entry.
    if (std::strlen(name) >= sizeof wanted) return -1;
    std::strcpy(wanted, name);
    upper_case(wanted, sizeof wanted);
    for (int32_t i = 0; i < hanyfilename; ++i)
        if (std::strcmp(filenames[i].name, wanted) == 0) {
            lastfile = i;
            xvfilepos = filenames[i].offset;
            return 1;
        }
    return -1;
}

int xvread(int, void* destination, int n) {
    if (n < 0) {
        LEGACY_REPORT("l>=0", ModulRotateXv);
        return 0;
    }
    osszhanybarmi += n;
    if (!xvfiledata || !destination || xvfilepos < 0 || int64_t(xvfilepos) + n > xvlen) return 0;
    std::memcpy(destination, xvfiledata + xvfilepos, size_t(n));
    xvfilepos += n;
    return n;
}

int xvlseek(int, int offset, int origin) {
    switch (origin) {
    case 0: xvfilepos = offset; break;
    case 1: xvfilepos += offset; break;
    case 2: xvfilepos = offset <= 0 ? xvlen + offset : xvlen - offset; break;
    default: break;
    }
    return xvfilepos;
}

bool filevege() {
    if (lastfile < 0 || lastfile >= hanyfilename) return true;
    return xvfilepos >= filenames[lastfile + 1].offset;
}

int64_t xventryleft() {
    if (!xvfiledata || lastfile < 0 || lastfile >= hanyfilename) return 0;
    if (xvfilepos < filenames[lastfile].offset) return 0;
    const int64_t left = int64_t(filenames[lastfile + 1].offset) - xvfilepos;
    return left > 0 ? left : 0;
}

int len(const char* text) { return text ? int(std::strlen(text)) : 0; }

void addstring(char* destination, const char* source) {
    if (destination && source) std::strcat(destination, source);
}

void ins(const char* source, char* buffer, int position) {
    if (!source || !buffer) return;
    const int length = len(buffer);
    if (position < 0 || position > length) {
        LEGACY_REPORT("ll-i+1>=0", ModulRotateXv);
        return;
    }
    // The part moved behind the insertion, terminator included, is at most 256 bytes.
    if (length - position + 1 > 256) {
        SDL_Log("ins: the text behind position %d is longer than 255 characters; nothing is inserted\n", position);
        return;
    }
    const size_t added = std::strlen(source);
    std::memmove(buffer + position + added, buffer + position, size_t(length - position) + 1);
    std::memcpy(buffer + position, source, added);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    closexv();
    xvlen = xvfilepos = 0;
    empty_directory(0);
    lastfile = 0;
    mainobjectname[0] = xvfilename[0] = objectfilename_buffer[0] = 0;
    objectfilename = nullptr;
    osszhanybarmi = 0;
}));
} // namespace
