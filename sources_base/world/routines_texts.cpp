// The routines' text formats and log channels; see the header.
#include "sources_base/world/routines_texts.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <SDL_log.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const ModulRoutinesTexts = "../sources_base/routines";

std::string line_of(NewTextFile& file) {
    const CString line = NewTextReadLn(&file);
    return std::string(static_cast<const char*>(line), size_t(line.GetLength()));
}

// Compares directly instead of calling isdigit, which has undefined behaviour for negative char
// values; the texts can hold bytes above 127 such as the markers 0x95 and 0xB0.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// --- Keyed string files ------------------------------------------------------------------------------------------

namespace {

// A number beyond a group's 65536 keys would run into the next group.
constexpr int strtab_number_max = 65535;

} // namespace

// The check conditions are written as the reports name them.
// clang-format off
void LoadStrTable(int group, const char* file, bool first) {
    // The count is -1 until the call with first set, which moves it to 0. Later calls append
    // behind the entries already stored, so one table takes in several files.
    if (first) {
        LEGACY_CHECK(!first || (StrTabMut==-1), ModulRoutinesTexts);
        StrTabMut = 0;
    }
    LEGACY_CHECK(StrTabMut>=0, ModulRoutinesTexts);
    // Before the first file the table has no start: storing would write in front of it.
    if (StrTabMut < 0) {
        SDL_Log("LoadStrTable: %s read before the first table, skipped", file ? file : "");
        return;
    }

    NewTextFile text;
    NewTextReset(&text, file);
    while (!NewTextEof(&text)) {
        // Only trailing characters below the blank are cut, such as a carriage return; trailing
        // blanks stay part of the text.
        std::string line = line_of(text);
        while (!line.empty() && static_cast<unsigned char>(line.back()) < ' ') line.pop_back();
        size_t p = line.find_first_not_of(' ');
        if (p == std::string::npos || line[p] == ';') continue;
        // A leading run of the characters !, * and # is dropped together with the blanks behind
        // it, so "!* 12 text" is read like "12 text". A line of nothing but such characters leaves
        // p at npos and is skipped.
        const size_t markers = line.find_first_not_of("!*#", p);
        if (markers != p && markers != std::string::npos) p = line.find_first_not_of(' ', markers);
        else p = markers;
        if (p == std::string::npos) continue;

        long number = 0;
        bool too_large = false;
        while (p < line.size() && is_digit(line[p])) {
            number = number * 10 + (line[p++] - '0');
            // Clamping at 65536 on each further digit keeps an endless digit run from overflowing,
            // while too_large remembers that the line must be dropped.
            if (number > strtab_number_max) {
                number = strtab_number_max + 1;
                too_large = true;
            }
        }
        // One '|' is consumed and blanks after it are kept, whereas a run of blanks is dropped
        // whole. Any other character right behind the digits voids the number: "12abc" yields
        // number 0 and the text "abc".
        if (p < line.size()) {
            if (line[p] == '|')
                ++p;
            else if (line[p] == ' ')
                p = std::min(line.find_first_not_of(' ', p), line.size());
            else
                number = 0;
        }
        if (too_large) {
            SDL_Log("LoadStrTable: %s: number beyond %d, line skipped", file ? file : "", strtab_number_max);
            continue;
        }

        int id = int(number);
        LEGACY_CHECK(id, ModulRoutinesTexts);
        // The group fills the part above the low 16 bits: group 2 with number 5 becomes key
        // 131077.
        id += group * 65536;

        // Keys must ascend over the whole table, not just within one file, so the files have to be
        // loaded in ascending order of their groups.
        LEGACY_CHECK(!StrTabMut || (StrTab[StrTabMut-1].id<id), ModulRoutinesTexts);
        // An out-of-order key would break the bisection of _s for the keys around it.
        if (StrTabMut && StrTab[StrTabMut - 1].id >= id) {
            SDL_Log("LoadStrTable: %s: key %d out of order, line skipped", file ? file : "", id);
            continue;
        }
        LEGACY_CHECK(StrTabMut<1000-2, ModulRoutinesTexts);
        // The table is full: entries beyond it would be written past its end.
        if (StrTabMut >= STRTAB_SIZE) {
            SDL_Log("LoadStrTable: %s: the table of %d keyed strings is full, rest skipped", file ? file : "",
                    int(STRTAB_SIZE));
            break;
        }

        std::string value = line.substr(p);
        // Only an enclosing pair of quotes is removed, which lets a text keep blanks at its start;
        // the size test keeps a lone quote from counting as both ends.
        if (value.size() > 1 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        StrTab[StrTabMut].id = id;
        StrTab[StrTabMut].text = CString(value.c_str());
        ++StrTabMut;
    }
    NewTextClose(&text);
}
// clang-format on

// --- Info texts ----------------------------------------------------------------------------------------------------

InfoStringTipus InfoString[INFOSTRING_MAX];
// Also tells whether the list is loaded: InfoString_Read does nothing while it is above 0, and
// reset_texts puts it back to 0.
int32_t InfoStringMut = 0;

namespace {

enum class info_line { read, malformed, wide_number };

// Splits a line into number, two-letter code and text. In "-12 II Hello" the run of number
// characters and blanks ends at 4, the code is "II", and the text starts at 4 + 3 = 7, past the
// code and one separator. At least four characters must follow the run, so the text is never
// empty.
info_line parse_info_line(const std::string& line, InfoStringTipus& entry) {
    size_t run = 0;
    while (run < line.size() && (line[run] == '-' || line[run] == ' ' || line[run] == '\t' || is_digit(line[run])))
        ++run;
    if (run == 0 || (line[run - 1] != ' ' && line[run - 1] != '\t') || line.size() - run < 4)
        return info_line::malformed;
    const std::string code = line.substr(run, 2);
    if (code != "II" && code != "NN") return info_line::malformed;
    // The number must be a mark number: a wider one would not survive the 16-bit id.
    const long id = std::strtol(line.c_str(), nullptr, 10);
    if (id < INT16_MIN || id > INT16_MAX) return info_line::wide_number;
    entry.id = int16_t(id);
    entry.villog = code == "II";
    const std::string text = line.substr(run + 3);
    // Allocated with malloc because reset_texts releases it with free. This is the last step that
    // can fail, so a rejected line leaves no memory behind.
    entry.szoveg = static_cast<char*>(std::malloc(text.size() + 1));
    if (!entry.szoveg) return info_line::malformed;
    std::memcpy(entry.szoveg, text.c_str(), text.size() + 1);
    return info_line::read;
}

} // namespace

void InfoString_Read() {
    if (InfoStringMut > 0) return;
    NewTextFile file;
    NewTextReset(&file, "infostr.txt");
    while (!NewTextEof(&file)) {
        std::string line = line_of(file);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (InfoStringMut >= INFOSTRING_MAX) break;
        InfoStringTipus entry{};
        const info_line result = parse_info_line(line, entry);
        // One mark whose number does not fit costs only its own text, not every mark after it.
        if (result == info_line::wide_number) {
            SDL_Log("InfoString_Read: infostr.txt: mark number out of range, line skipped: %s", line.c_str());
            continue;
        }
        // A malformed line ends the reading, but the entries before it stay in the list.
        if (result != info_line::read) break;
        // Copies the pointer, not the characters: from here on the table owns the text.
        InfoString[InfoStringMut++] = entry;
    }
    NewTextClose(&file);
}

// Answers the first entry with the number. 0 doubles as "not found", so InfoString_Get and
// InfoString_GetVillogas both treat index 0 as no entry.
int InfoString_GetIndex(int id) {
    for (int i = 0; i < InfoStringMut && i < INFOSTRING_MAX; ++i)
        if (InfoString[i].id == id) return i;
    return 0;
}

const char* InfoString_Get(int id) {
    const int i = InfoString_GetIndex(id);
    if (i == 0 || !InfoString[i].szoveg) return "- Error -";
    return InfoString[i].szoveg;
}

bool InfoString_GetVillogas(int id) {
    const int i = InfoString_GetIndex(id);
    return i != 0 && InfoString[i].villog;
}

// --- Game information ----------------------------------------------------------------------------------------------

GameInfoListStruct* GameInfoList = nullptr;
int32_t GameInfoListMut = 0;
GameInfoStruct* GameInfo = nullptr;
// The active entries are always packed in 0 to GameInfoMut - 1; RemoveGameInfo closes the gap it
// makes.
int32_t GameInfoMut = 0;
int32_t GameInfoAlloc = GAMEINFO_LIST_MAX;

void LoadGameInfo() {
    if (!GameInfoList) GameInfoList = new GameInfoListStruct[GAMEINFO_LIST_MAX]();
    GameInfoListMut = 0;
    NewTextFile file;
    NewTextReset(&file, "gameinfo.txt");
    while (!NewTextEof(&file)) {
        const std::string line = line_of(file);
        // The first blank separates number and template: "12 Fleet %s" gives id 12 and "Fleet %s".
        // A line without a blank is skipped.
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        // More templates than the list holds would be written past it.
        if (GameInfoListMut >= GAMEINFO_LIST_MAX) {
            SDL_Log("LoadGameInfo: more than %d templates, rest skipped", int(GAMEINFO_LIST_MAX));
            break;
        }
        GameInfoListStruct& entry = GameInfoList[GameInfoListMut++];
        entry.id = std::atoi(line.substr(0, blank).c_str());
        entry.szoveg = CString(line.substr(blank + 1).c_str());
    }
    NewTextClose(&file);
}

// Replaces the array rather than emptying it, so pointers to earlier entries become invalid.
void ClearGameInfo() {
    delete[] GameInfo;
    GameInfoAlloc = GAMEINFO_LIST_MAX;
    GameInfo = new GameInfoStruct[size_t(GameInfoAlloc)]();
    GameInfoMut = 0;
}

// Unlike InfoString_GetIndex it answers -1 for an unknown number or an unloaded list, as index 0
// is a valid template here.
int SearchAzon(int id) {
    if (!GameInfoList) return -1;
    for (int i = 0; i < GameInfoListMut; ++i)
        if (GameInfoList[i].id == id) return i;
    return -1;
}

// Fills %s in order and turns %% into a single sign: "%s to %s: 5%%" with "A", "B" and null gives
// "A to B: 5%". A null argument or a fourth %s adds nothing, other % sequences are copied as they
// are, and inserted arguments are not scanned again.
std::string FillTemplate(const char* tpl, const char* a, const char* b, const char* c) {
    const char* const args[3] = {a, b, c};
    int next = 0;
    std::string out;
    for (const char* p = tpl; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char* arg = next < 3 ? args[next] : nullptr;
            ++next;
            if (arg) out += arg;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// An unknown id is ignored, and adding an active one again changes nothing: its first text and
// count stay.
void AddGameInfo(int id, const char* a, const char* b, const char* c, int n) {
    const int index = SearchAzon(id);
    if (index < 0) return;
    if (!GameInfo) ClearGameInfo();
    for (int i = 0; i < GameInfoMut; ++i)
        if (GameInfo[i].index == index) return;
    // Each template is active at most once, so the list cannot fill; kept as a guard all the same.
    if (GameInfoMut >= GameInfoAlloc) {
        SDL_Log("AddGameInfo: the %d information entries are taken, %d not added", int(GameInfoAlloc), id);
        return;
    }
    GameInfoStruct& entry = GameInfo[GameInfoMut++];
    entry.index = index;
    entry.szam = n == 0 ? 1 : n;
    const char* tpl = GameInfoList[index].szoveg;
    // Filling comes before a2az so that it works on the text with the arguments in place. With a
    // null first argument the template is taken as it stands, with %s and %% untouched.
    entry.szoveg = a2az(a ? CString(FillTemplate(tpl, a, b, c).c_str()) : CString(tpl));
}

void RemoveGameInfo(int id) {
    if (!GameInfo || !GameInfoList) return;
    for (int i = 0; i < GameInfoMut; ++i) {
        const int index = GameInfo[i].index;
        if (index < 0 || index >= GameInfoListMut || GameInfoList[index].id != id) continue;
        // Shifting the later entries down keeps their order; the vacated last slot is then blanked
        // so it does not hold on to a text.
        for (int j = i; j + 1 < GameInfoMut; ++j) GameInfo[j] = GameInfo[j + 1];
        --GameInfoMut;
        GameInfo[GameInfoMut] = GameInfoStruct();
        return;
    }
}

// Settles the Hungarian article: the marker becomes "z" (0x95) or "Z" (0xB0) unless the next
// letter is a consonant, in which case it vanishes. With a marker after the "a", "a alma" becomes
// "az alma" while "a ház" stays. A marker with nothing behind it vanishes too.
CString Magyar_a2az_konverter(const char* text) {
    static const char consonants[] = "BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz";
    std::string s = text ? text : "";
    for (const char marker : {'\x95', '\xB0'}) {
        for (size_t at = s.find(marker); at != std::string::npos; at = s.find(marker, at)) {
            // Blanks are passed over one at a time, but a '~' takes the character after it along,
            // so neither decides the article.
            size_t next = at + 1;
            while (next < s.size() && (s[next] == ' ' || s[next] == '~')) next += s[next] == '~' ? 2 : 1;
            if (next < s.size() && !std::strchr(consonants, s[next]))
                s[at] = marker == '\x95' ? 'z' : 'Z';
            else
                s.erase(at, 1);
        }
    }
    return CString(s.c_str());
}

// --- Log channels --------------------------------------------------------------------------------------------------

FILE* LogFiles[LOG_SLOTS];
char LogBuffer[LOG_BUFFER_SIZE];

namespace {

// Counts down with every UniLog call; the files are closed when the game time has moved away from it.
int32_t LogIdo = 0;

// Must agree with GetFileLogName: channels outside 2 to 7 share slot 0, just as they share the
// default file name.
int log_slot(int channel) { return channel >= 2 && channel <= 7 ? channel : 0; }

bool logging_on() { return DebugData[DEBUG_LOG_OFF] == 0; }

} // namespace

const char* GetFileLogName(int channel) {
    switch (channel) {
    case 2: return "prglog.!";
    case 3: return "multilog.!";
    case 4: return "irclog.!";
    case 5: return "permsys.!";
    case 6: return "story.!";
    case 7: return "storyerr.!";
    default: return "syslog.!";
    }
}

// A level of 0 or below passes whatever the log level is set to, but the general switch and the
// single-player rule still silence it.
void UniLog(int level, int channel, const char* format, ...) {
    const bool quiet = !logging_on() || (level > 0 && level > DebugData[DEBUG_LOGLEVEL]) ||
                       (!MultiPlayerMode && DebugData[DEBUG_SINGLELOG] == 0);
    const bool abort = channel >= LOG_ABORT;
    // The abort request travels as an offset on the channel and has to come off before the slot
    // and file name are chosen.
    if (abort) channel -= LOG_ABORT;

    --LogIdo;
    // The countdown makes this fire even when the game time stands still: from equal values, the
    // 2001st call closes the files. The subtraction is done in 64 bits so that it cannot overflow.
    if (std::abs(int64_t(Ido) - LogIdo) > 2000) {
        LogIdo = Ido;
        FlushLogfiles();
    }

    // A reference, so that a newly opened file is stored in its slot. It is used only after the
    // flush above, which may have just emptied that slot.
    FILE*& file = LogFiles[log_slot(channel)];
    // An abort request is written whatever the quiet rules say, so its file is opened for it.
    if ((!quiet || abort) && !file) file = std::fopen(GetFileLogName(channel), "a");
    if (!format) format = "";

    va_list args;
    va_start(args, format);
    // Formatted even when nothing is written, so LogBuffer holds the latest message either way; a
    // longer one is cut to the buffer size.
    std::vsnprintf(LogBuffer, sizeof LogBuffer, format, args);
    va_end(args);

    if (file && (!quiet || abort)) std::fprintf(file, "%s%s\n", abort ? "Aborting: " : "", LogBuffer);
    // What an abort should do beyond its line: the line reaches the disc and SDL's log; the game goes on rather
    // than ending from a log call.
    if (abort) {
        if (file) std::fflush(file);
        SDL_Log("Aborting: %s", LogBuffer);
    }
}

// Closes the files instead of only flushing them; UniLog opens them again in append mode, so
// earlier lines are kept.
void FlushLogfiles() {
    for (FILE*& file : LogFiles) {
        if (file) std::fclose(file);
        file = nullptr;
    }
}

void ClearLogfiles() {
    if (!logging_on()) return;
    // Opening for writing and closing at once leaves each dump file empty; the channel files of
    // UniLog are not among them.
    for (const char* name : {"senddump.!", "truedump.!", "recvdump.!", "hexdump.!"})
        if (FILE* file = std::fopen(name, "w")) std::fclose(file);
}

void CheckMemory() {}
void CheckMemoryStart() {}

namespace {

// Returns the texts, lists and log state to their starting values. The counts must go to 0 along
// with the memory: InfoString_Read would otherwise not load again, and SearchAzon relies on the
// list pointer being null.
void reset_texts() {
    for (int i = 0; i < INFOSTRING_MAX; ++i) {
        std::free(InfoString[i].szoveg);
        InfoString[i] = InfoStringTipus{};
    }
    InfoStringMut = 0;
    delete[] GameInfoList;
    GameInfoList = nullptr;
    GameInfoListMut = 0;
    delete[] GameInfo;
    GameInfo = nullptr;
    GameInfoMut = 0;
    GameInfoAlloc = GAMEINFO_LIST_MAX;
    FlushLogfiles();
    LogBuffer[0] = 0;
    LogIdo = 0;
}

QTV_AT_START(Legacy_RegisterReset(&reset_texts));

} // namespace
