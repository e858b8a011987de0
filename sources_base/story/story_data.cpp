// The story data files and the operations that apply them; see the header.
#include "sources_base/story/story_data.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

// The parsers append to these fixed tables and the Apply methods further down scan them from the
// front. Where an id stands twice among the designs, colours or values, the lookups take the
// earlier record. Fleet and building records are applied one after another for as long as object
// and condition match.
StoryFlottaDataTipus StoryFlottaData[ST_MAX_FLOTTA_DATA];
StoryDesignDataTipus StoryDesignData[ST_MAX_DESIGN_DATA];
StoryDesignColorDataTipus StoryDesignColorData[ST_MAX_DESIGN_COLOR_DATA];
StoryBuildingDataTipus StoryBuildingData[ST_MAX_BUILDING_DATA];
StoryValueDataTipus StoryValueData[ST_MAX_VALUE_DATA];
// Used length of each table and at the same time the index of the next free place; entries from
// there on hold no current data.
int32_t StoryFlottaDataMut, StoryDesignDataMut, StoryDesignColorDataMut, StoryBuildingDataMut, StoryValueDataMut;
int32_t StoryDesignElsoTerv = ST_ELSO_AUTO_TERV, akt_flotta_level = 1;
int32_t DisableAddShip;

namespace {

constexpr const char* ModulStoryData = "story_data.cpp";

// The file checks report their condition in the form the designers know from the files.
#define STORY_DATA_CHECK(condition, text)                                                                    \
    do {                                                                                                     \
        if (!(condition)) LEGACY_REPORT(text, ModulStoryData);                                               \
    } while (0)

// A file word and its number. The two tables below use the number differently: TervStrKonv gives a
// design index, which the parser stores negated, and DesignStrKonv gives a hull number stored as
// it is.
struct nev_konv {
    const char* name;
    int value;
};
// Design names of "fleet.txt" and the design index each stands for.
constexpr nev_konv TervStrKonv[] = {{"FIGHTER", 2},   {"FIGHTER1", 2},  {"FIGHTER2", 11},     {"FIGHTER3", 12},
                                    {"FIGHTER4", 13}, {"DESTROYER", 3}, {"COLONIZATION", 4}, {"SZALLITO", 8}};
// Hull names of "designs.txt".
constexpr nev_konv DesignStrKonv[] = {
    {"Fighter1", 1},     {"Fighter2", 2},   {"Fighter3", 3},    {"Fighter4", 4},     {"Destroyer", 5},
    {"HDestroyer", 6},   {"Corvette", 7},   {"HCorvette", 8},   {"Cruiser", 9},      {"HCruiser", 10},
    {"Battleship", 11},  {"Transport", 12}, {"Colonization", 13}, {"Terraformer", 14}, {"Base1", 15},
    {"Base2", 16},       {"Base3", 17},     {"Base4", 18},      {"Tank1", 19},       {"Tank2", 20},
    {"Tank3", 21},       {"Tank4", 22},     {"Tank5", 23}};

// Runs of separators count as one, so "5,6", "5, 6" and "5 , 6" read alike and a field cannot be
// left empty between two commas.
bool elvalaszto(char c) { return c == ' ' || c == '\t' || c == ','; }

// The reading position within one line.
struct sor_t {
    // Points into the caller's line and owns nothing, so it must not outlive that line.
    const char* s;
    // Reliable after szo(), which also removes the separators behind a word: trailing blanks on a
    // line do not look like another field.
    bool ures() const { return *s == 0; }
    void kihagy_elvalasztok() {
        while (elvalaszto(*s)) ++s;
    }
    // The word at the position, left behind with the separators after it.
    std::string szo() {
        // From "FIGHTER, 5 6" this returns "FIGHTER" and leaves "5 6". At the end of the line it
        // returns an empty word and does not move.
        const char* start = s;
        while (*s && !elvalaszto(*s)) ++s;
        // The word is copied before the separators are skipped; afterwards its end could no longer
        // be told from s.
        std::string w(start, s);
        kihagy_elvalasztok();
        return w;
    }
};

// A decimal number from the start of the text: blanks, tabs and a sign first; no digits read as 0. Held within
// the 32-bit range and above INT_MIN, so a hostile file overflows neither it nor its negation (objects and designs
// are negated ids).
int szam(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    bool minus = false;
    if (*s == '-' || *s == '+') minus = *s++ == '-';
    long long n = 0;
    // The value is capped after each digit, so a digit run of any length cannot overflow the
    // 64-bit sum. Reading stops at the first other character: "12/345" gives 12, which
    // objektum_szo relies on for the condition.
    for (; *s >= '0' && *s <= '9'; ++s) n = std::min<long long>(n * 10 + (*s - '0'), 1LL << 32);
    n = minus ? -n : n;
    return int(std::clamp<long long>(n, -INT_MAX, INT_MAX));
}

bool egyenlo_kisnagy(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    // The casts to unsigned char matter: toupper is undefined for negative values, which accented
    // letters have where char is signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A text shorter than the prefix fails at its terminator, so the comparison does not read past the
// end.
bool kezdodik_kisnagy(const char* s, const char* prefix) {
    for (; *prefix; ++s, ++prefix)
        if (!*s || std::toupper(static_cast<unsigned char>(*s)) != std::toupper(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

// The object word of a fleet or building line: (condition story, object), the condition story from the start of
// the line and the object after the word's last "/"; without a condition there is no object.
void objektum_szo(const char* line, const std::string& word, int& feltetel, int& object) {
    // "12/345" gives condition 12 and object 345, "12/-345" the garrison of planet 345 under the
    // same condition, and "345" object 345 without a condition.
    const size_t per = word.rfind('/');
    if (per == std::string::npos) {
        feltetel = 0;
        object = szam(word.c_str());
        return;
    }
    feltetel = szam(line);
    // A word with a slash but condition 0 yields object 0, which makes the calling parser drop the
    // line.
    object = feltetel == 0 ? 0 : szam(word.c_str() + per + 1);
}

// Guards the index Nehezseg - 1 into the four difficulty rows of a fleet record; callers add
// nothing when it returns false.
bool nehezseg_jo() {
    if (Nehezseg >= 1 && Nehezseg <= 4) return true;
    LEGACY_REPORT("Nehezseg>=1 && Nehezseg<=4", ModulStoryData);
    return false;
}

// Passing 0 for makeCurrent keeps this a pure query. With 1 the condition story would become
// StoryLastChecked, and the block that is running would go on with the wrong story.
bool fut_a_feltetel(int feltetel) { return feltetel == 0 || st_Story(feltetel, 0); }

void ReadLines(const char* name, void (*parse)(const char*)) {
    NewTextFile file;
    file.Reset(name);
    while (!file.Eof()) {
        // The line lives for this one parse call, so a parser has to copy what it keeps.
        const CString line = NewTextReadLn(&file);
        parse(line);
    }
}

} // namespace

void StoryData_Clear() {
    // Resetting the counts is enough: the old records stay in memory but no scan reaches them, and
    // a new record is written whole over them.
    StoryFlottaDataMut = StoryDesignDataMut = StoryDesignColorDataMut = StoryBuildingDataMut = StoryValueDataMut = 0;
    StoryDesignElsoTerv = ST_ELSO_AUTO_TERV;
    akt_flotta_level = 1;
}

// --- "fleet.txt" -----------------------------------------------------------------------------------------------

void ParseFlottaData(const char* line) {
    // The level stays in force for the following count lines until the next level line. Both
    // "level3" and "level 3" work, as szam skips leading blanks.
    if (kezdodik_kisnagy(line, "level")) {
        akt_flotta_level = szam(line + 5);
        STORY_DATA_CHECK(akt_flotta_level >= 1 && akt_flotta_level <= 9, "akt_flotta_level>=1 && akt_flotta_level<=9");
        return;
    }
    // A design or colour line may also stand in the fleet file behind a D or C. It goes into the
    // same tables as the lines of "designs.txt" and draws on the same automatic ids.
    if (*line == 'D' || *line == 'd') return ParseDesignData(line + 1);
    if (*line == 'C' || *line == 'c') return ParseDesignColorData(line + 1);

    sor_t s{line};
    s.kihagy_elvalasztok();
    int feltetel = 0, object = 0;
    objektum_szo(line, s.szo(), feltetel, object);
    if (object == 0 || s.ures()) return;
    // Counts of a level outside the table have no place: the level line was reported, its counts are dropped.
    if (akt_flotta_level < 1 || akt_flotta_level > 9) return;

    const std::string tervszo = s.szo();
    // A number is kept with its sign: above 0 a story design id, below 0 a design index. A name
    // ends up negative as well, so "FIGHTER2" becomes -11.
    int design = szam(tervszo.c_str());
    if (design == 0) {
        for (const nev_konv& k : TervStrKonv)
            if (egyenlo_kisnagy(tervszo, k.name)) design = -k.value;
    }
    if (design == 0 && kezdodik_kisnagy(tervszo.c_str(), "HOSHAJO")) {
        std::string rest = tervszo.substr(7);
        // The brackets must become blanks because szam would stop at "(" and read 0. "HOSHAJO(3)"
        // gives n = 3 and design 3 - 8 = -5, that is design index 5.
        std::replace_if(rest.begin(), rest.end(), [](char c) { return c == '(' || c == ')' || c == '+'; }, ' ');
        const int n = szam(rest.c_str());
        if (n > 0) design = n - 8;
    }

    // Lines with the same condition, object and design share one record, each filling the column
    // of its level. The same fleet listed under level 1 and level 5 therefore fills columns 0 and
    // 4 of one record.
    int elozo = 0;
    while (elozo < StoryFlottaDataMut &&
           !(StoryFlottaData[elozo].feltetel == feltetel && StoryFlottaData[elozo].object == object &&
             StoryFlottaData[elozo].design == design))
        ++elozo;
    if (elozo == StoryFlottaDataMut) {
        if (StoryFlottaDataMut >= ST_MAX_FLOTTA_DATA) {
            LEGACY_REPORT("StoryFlottaDataMut<400", ModulStoryData);
            return;
        }
        // A whole fresh record: nothing of an earlier game's table shows through.
        StoryFlottaDataTipus& r = StoryFlottaData[StoryFlottaDataMut++];
        r = {};
        r.feltetel = feltetel;
        r.object = object;
        r.design = design;
        // -1 means not given and must differ from 0, which is a real count of no ships and takes
        // part in the interpolation.
        for (auto& row : r.db) std::fill(std::begin(row), std::end(row), int16_t(-1));
        // Fires when the last place has just been taken: the 400th record is stored and reported,
        // a 401st is refused above.
        STORY_DATA_CHECK(StoryFlottaDataMut < 400, "StoryFlottaDataMut<400");
    }
    StoryFlottaDataTipus& r = StoryFlottaData[elozo];
    // The four numbers of the line are the counts for difficulties 1 to 4. A repeated level is
    // reported and the later number replaces the earlier one; a number missing at the end of the
    // line is reported and reads as 0.
    for (int l = 0; l < 4; ++l) {
        if (r.db[l][akt_flotta_level - 1] != -1)
            LEGACY_REPORT("StoryFlottaData[elozo].db[l][akt_flotta_level-1]==-1", ModulStoryData);
        // Clamped to what int16_t holds. A -1 written in the file is the same as leaving the level
        // out.
        r.db[l][akt_flotta_level - 1] = int16_t(std::clamp(szam(s.s), -1, int(INT16_MAX)));
        s.szo();
        if (l != 3 && s.ures()) LEGACY_REPORT("l==3 || s.GetLength()", ModulStoryData);
    }
}

// Works on each difficulty row by itself: the first given count is carried down to level 1, the
// last one up to level 9, and gaps between are interpolated. It needs the finished table, since a
// line read later would find its level already filled.
void StoryData_CompleteFlotta() {
    for (int i = 0; i < StoryFlottaDataMut; ++i) {
        for (auto& row : StoryFlottaData[i].db) {
            bool adott[9];
            // Which levels were given is noted before anything is filled in, so that interpolated
            // values do not serve as support points.
            for (int a = 0; a < 9; ++a) adott[a] = row[a] >= 0;
            int r = 0;
            while (r < 9 && !adott[r]) ++r;
            if (r >= 9) {
                LEGACY_REPORT("r<9", ModulStoryData);
                // No count at all: the row adds nothing rather than reading past it.
                std::fill(std::begin(row), std::end(row), int16_t(0));
                continue;
            }
            row[0] = row[r];
            adott[0] = true;
            r = 8;
            while (r >= 0 && !adott[r]) --r;
            STORY_DATA_CHECK(r >= 0, "r>=0");
            row[8] = row[r];
            adott[8] = true;
            int lo = 0;
            for (int a = 1; a < 9; ++a) {
                if (!adott[a]) continue;
                // Linear between the given neighbours lo and a, with integer division dropping the
                // fraction. Given 4 at level 3 and 10 at level 6, level 4 gets (4*2 + 10*1)/3 = 6
                // and level 5 gets (4*1 + 10*2)/3 = 8; the whole row becomes 4 4 4 6 8 10 10 10
                // 10.
                for (int m = lo + 1; m < a; ++m) row[m] = int16_t((row[lo] * (a - m) + row[a] * (m - lo)) / (a - lo));
                lo = a;
            }
        }
    }
}

void ReadFlottaData() {
    STORY_DATA_CHECK(1 <= Nehezseg && 4 >= Nehezseg, "1<=Nehezseg && 4>=Nehezseg");
    // Count lines before the first level line belong to level 1, whatever level an earlier reading
    // ended on.
    akt_flotta_level = 1;
    ReadLines("fleet.txt", ParseFlottaData);
    StoryData_CompleteFlotta();
}

// --- "designs.txt" ---------------------------------------------------------------------------------------------

void ParseDesignData(const char* line) {
    sor_t s{line};
    s.kihagy_elvalasztok();
    int id = 0;
    if (*s.s >= '0' && *s.s <= '9') {
        id = szam(s.s);
        s.szo();
    } else if (*s.s == '"') {
        // The automatic id is used up even if the line is dropped further down, so the automatic
        // ids can have gaps.
        id = StoryDesignElsoTerv++;
    } else {
        // A line starting with neither a digit nor a quote is passed over without a report.
        return;
    }
    if (s.ures() || id == 0) return;
    if (StoryDesignDataMut >= ST_MAX_DESIGN_DATA) {
        LEGACY_REPORT("StoryDesignDataMut<500", ModulStoryData);
        return;
    }
    // Built in a local record and stored at the very end, so a line rejected on the way leaves no
    // half-filled design in the table.
    StoryDesignDataTipus d{};
    d.id = id;

    // The name between double quotes.
    if (*s.s != '"') {
        LEGACY_REPORT("s.GetLength() && s[0]=='\"'", ModulStoryData);
    } else {
        const char* vege = std::strchr(s.s + 1, '"');
        if (!vege) LEGACY_REPORT("i>=1 && i<s.GetLength() && s[i]=='\"'", ModulStoryData);
        const char* nev = s.s + 1;
        const size_t hossz = vege ? size_t(vege - nev) : std::strlen(nev);
        if (hossz > ST_MAX_DESIGN_NAME) LEGACY_REPORT("sr.GetLength()<=20", ModulStoryData);
        // The record starts zeroed and at most 20 of the 24 bytes are copied, so the name stays
        // terminated.
        std::memcpy(d.nev, nev, std::min<size_t>(hossz, ST_MAX_DESIGN_NAME));
        // With the closing quote missing, the name takes the rest of the line. No hull is left to
        // read then, and the design is dropped below.
        s.s = vege ? vege + 1 : nev + hossz;
    }
    s.kihagy_elvalasztok();

    // The marker: "II" visible, "NN" hidden.
    if (std::strlen(s.s) <= 2) LEGACY_REPORT("s.GetLength()>2", ModulStoryData);
    if (kezdodik_kisnagy(s.s, "II")) {
        d.lathato = 1;
    } else if (kezdodik_kisnagy(s.s, "NN")) {
        d.lathato = 0;
    } else {
        LEGACY_REPORT("0", ModulStoryData);
        d.lathato = 1;
    }
    s.szo();
    d.faj = szam(s.s);
    s.szo();

    const std::string alapszo = s.szo();
    // The hull may be a number or a name in any case: "9" and "Cruiser" both give 9.
    d.alap = szam(alapszo.c_str());
    if (d.alap == 0) {
        for (const nev_konv& k : DesignStrKonv)
            if (egyenlo_kisnagy(alapszo, k.name)) d.alap = k.value;
        if (d.alap == 0) LEGACY_REPORT("DesignStrKonv[r].name", ModulStoryData);
    }
    // The hull indexes the hull table: a design without a hull of it is not kept.
    if (d.alap < 1 || d.alap > 23) {
        LEGACY_REPORT("alap>=1 && alap<=23", ModulStoryData);
        return;
    }

    while (!s.ures()) {
        // A thirteenth pod ends the reading, and the design is kept with its first twelve.
        if (d.hanypod >= ST_MAX_POD) {
            LEGACY_REPORT("StoryDesignData[StoryDesignDataMut].hanypod<=12", ModulStoryData);
            break;
        }
        // A pod is written invention/count: "34/2" stores invention 34 and count 2.
        const int talalmany = szam(s.s);
        const char* per = std::strchr(s.s, '/');
        if (!per) {
            LEGACY_REPORT("i<s.GetLength() && s[i]=='/'", ModulStoryData);
            break;
        }
        s.s = per + 1;
        s.kihagy_elvalasztok();
        const int darab = szam(s.s);
        // The count is passed before the invention is checked, so the continue below goes on with
        // the next pod instead of meeting the same one again.
        s.szo();
        // The invention indexes the invention table; a pod outside it is dropped.
        if (talalmany < 0 || talalmany > 192) {
            LEGACY_REPORT("talalmany>=0 && talalmany<=192", ModulStoryData);
            continue;
        }
        // Raised before use because pods are numbered from 1; place 0 stays empty.
        ++d.hanypod;
        d.podTalalmany[d.hanypod] = talalmany;
        // Held to 0 to 255 because st_GetTerv later narrows the count to one byte.
        d.podDarab[d.hanypod] = std::clamp(darab, 0, 255);
    }
    StoryDesignData[StoryDesignDataMut++] = d;
    STORY_DATA_CHECK(StoryDesignDataMut < 500, "StoryDesignDataMut<500");
}

void ParseDesignColorData(const char* line) {
    // The digit must follow the C directly; other lines are skipped without a report. Colour parts
    // missing at the end of the line read as 0.
    if (!(*line >= '0' && *line <= '9')) return;
    sor_t s{line};
    StoryDesignColorDataTipus c{};
    c.id = szam(s.s);
    s.szo();
    c.c1 = szam(s.s);
    s.szo();
    c.c2 = szam(s.s);
    s.szo();
    c.c3 = szam(s.s);
    if (StoryDesignColorDataMut >= ST_MAX_DESIGN_COLOR_DATA) {
        LEGACY_REPORT("StoryDesignColorDataMut<200", ModulStoryData);
        return;
    }
    StoryDesignColorData[StoryDesignColorDataMut++] = c;
    STORY_DATA_CHECK(StoryDesignColorDataMut < 200, "StoryDesignColorDataMut<200");
}

void ReadDesignData() {
    ReadLines("designs.txt", [](const char* line) {
        if (*line == 'C' || *line == 'c')
            ParseDesignColorData(line + 1);
        else
            ParseDesignData(line);
    });
}

// --- "building.txt" and "values.txt" ---------------------------------------------------------------------------

void ParseBuildingData(const char* line) {
    sor_t s{line};
    s.kihagy_elvalasztok();
    StoryBuildingDataTipus b{};
    // "12/345 7 50" puts a building of type 7 with 50 percent damage on story planet 345 while
    // story 12 runs. The planet id is positive here, unlike the negated one of a garrison in the
    // fleet file.
    objektum_szo(line, s.szo(), b.feltetel, b.bolygo);
    if (b.bolygo == 0 || s.ures()) return;
    b.tipus = szam(s.s);
    s.szo();
    b.serules = szam(s.s);
    // The type indexes the building descriptions: a line without one is not kept.
    if (b.tipus == 0) {
        LEGACY_REPORT("r", ModulStoryData);
        return;
    }
    if (b.tipus < 1 || b.tipus > 55) {
        LEGACY_REPORT("r>=1 && r<=55", ModulStoryData);
        return;
    }
    if (StoryBuildingDataMut >= ST_MAX_BUILDING_DATA) {
        LEGACY_REPORT("StoryBuildingDataMut<300", ModulStoryData);
        return;
    }
    StoryBuildingData[StoryBuildingDataMut++] = b;
    STORY_DATA_CHECK(StoryBuildingDataMut < 300, "StoryBuildingDataMut<300");
}

void ReadBuildingData() { ReadLines("building.txt", ParseBuildingData); }

void ParseValueData(const char* line) {
    // Lines that do not start with a number, such as headings, are skipped.
    if (!((*line >= '0' && *line <= '9') || *line == '-' || *line == '+')) return;
    sor_t s{line};
    StoryValueDataTipus v{};
    v.id = szam(s.s);
    s.szo();
    if (v.id == 0 || s.ures()) return;
    v.ertek = szam(s.s);
    if (StoryValueDataMut >= ST_MAX_VALUE_DATA) {
        LEGACY_REPORT("StoryValueDataMut<100", ModulStoryData);
        return;
    }
    StoryValueData[StoryValueDataMut++] = v;
    STORY_DATA_CHECK(StoryValueDataMut < 100, "StoryValueDataMut<100");
}

void ReadValues() { ReadLines("values.txt", ParseValueData); }

// --- Applying the tables ---------------------------------------------------------------------------------------

int GetRndStoryLevel() {
    // Lowest planet counts for levels 2 to 9. They must stay ascending because the loop stops at
    // the first one not reached: 10 planets pass 2, 4, 6 and 9 and give level 5. Eight limits keep
    // the result within 1 to 9, the columns of a fleet row.
    static constexpr int hatarok[] = {2, 4, 6, 9, 12, 15, 19, 24};
    const int n = (EN >= 0 && EN <= 18) ? BirodalomHanyBolygo[EN] : 0;
    int lev = 1;
    for (int h : hatarok) {
        if (n < h) break;
        ++lev;
    }
    STORY_DATA_CHECK(1 <= lev && lev <= 9, "1<=lev && lev<=9");
    return lev;
}

int st_GetValue(int id) {
    for (int i = 0; i < StoryValueDataMut; ++i) {
        if (StoryValueData[i].id != id) continue;
        float szorzo = 1.0f;
        switch (Nehezseg) {
        case 1: szorzo = 2.0f; break;
        case 2:
        case 3: szorzo = 1.3f; break;
        default: szorzo = 1.0f; break;
        }
        // The fraction is cut off: a value of 25 gives 50 at difficulty 1, 32 at difficulties 2
        // and 3, and 25 at 4.
        return int(float(StoryValueData[i].ertek) * szorzo);
    }
    return 10;
}

int st_GetTerv(int empire, int storyDesignId, int defaultDesign) {
    if (empire < 1 || empire > 18 || !Tervek[empire]) return defaultDesign;
    // An empire gets each story design once: tStorySzin holds the story design id, and a later
    // call finds the design by it and returns the same index.
    for (int d = 40; d <= OsszHanyTerv[empire]; ++d)
        if (Tervek[empire][d].tStorySzin == storyDesignId) return d;
    const StoryDesignDataTipus* sd = nullptr;
    for (int i = 0; i < StoryDesignDataMut && !sd; ++i)
        if (StoryDesignData[i].id == storyDesignId) sd = &StoryDesignData[i];
    if (!sd) return defaultDesign;

    const int d = TervNew(empire, sd->faj);
    TervTipus* t = TervRekord(empire, d);
    if (!t) return defaultDesign;
    std::memset(t->tNev, 0, sizeof t->tNev);
    std::memcpy(t->tNev, sd->nev, std::min<size_t>(std::strlen(sd->nev), sizeof t->tNev - 1));
    // This mark is what the search above and st_RemoveTerv look for; without it the next call
    // would create a second copy.
    t->tStorySzin = storyDesignId;
    t->tLathato = sd->lathato != 0;
    t->tNemLehetModositani = 1;
    t->tAlap = sd->alap;
    for (int p = 1; p <= sd->hanypod && p <= ST_MAX_POD; ++p) {
        t->tPodTalalmany[p] = uint8_t(sd->podTalalmany[p]);
        t->tPodDarab[p] = uint8_t(sd->podDarab[p]);
    }
    // Called last, when hull and pods are in place for the recalculation.
    TervUjraSzamol(empire, d, false, true);
    return d;
}

void st_RemoveTerv(int empire, int storyDesignId) {
    if (empire < 1 || empire > 18 || !Tervek[empire]) return;
    for (int d = 40; d <= OsszHanyTerv[empire]; ++d)
        if (Tervek[empire][d].tStorySzin == storyDesignId) {
            // The design is hidden, not deleted: its index stays valid, and st_GetTerv still finds
            // it by its mark and returns it without showing it again.
            Tervek[empire][d].tLathato = 0;
            return;
        }
}

int st_GetRandomTradeTerv(int* hull) {
    // Designs read, none of them a trade design: the file lacks them. Without the file at all the operation only
    // finds nothing, as every story operation does.
    if (StoryDesignDataMut > 0) STORY_DATA_CHECK(StoryDesignElsoTerv > 10000, "StoryDesignElsoTerv>10000");
    const int id = rndlog(11, ST_ELSO_AUTO_TERV, StoryDesignElsoTerv - 1, __FILE__, __LINE__);
    // The drawn id may belong to a line the parser dropped; no record is found then and the result
    // is 0.
    for (int i = 0; i < StoryDesignDataMut; ++i)
        if (StoryDesignData[i].id == id) {
            if (hull) *hull = StoryDesignData[i].alap;
            return id;
        }
    return 0;
}

int st_GetTervSzin(int storyDesignId) {
    for (int i = 0; i < StoryDesignColorDataMut; ++i) {
        // Components 255, 128 and 0 give 0x000080FF, the first one in the lowest byte.
        const StoryDesignColorDataTipus& c = StoryDesignColorData[i];
        // One byte a component: a value above 255 must not spill into the next channel.
        if (c.id == storyDesignId) return ((c.c3 & 255) << 16) | ((c.c2 & 255) << 8) | (c.c1 & 255);
    }
    return 0;
}

void st_SetTervSzin(int storyDesignId, int c1, int c2, int c3) {
    // Changes an existing colour record; an id without one is left as it is and no record is
    // added.
    for (int i = 0; i < StoryDesignColorDataMut; ++i) {
        StoryDesignColorDataTipus& c = StoryDesignColorData[i];
        if (c.id != storyDesignId) continue;
        c.c1 = c1;
        c.c2 = c2;
        c.c3 = c3;
        return;
    }
}

void AutoAddship(int fleetIndex, int storyFleetId) {
    // Cleared before the checks, so an early return leaves the scripts free to fill the fleet
    // themselves.
    DisableAddShip = 0;
    if (!nehezseg_jo()) return;
    const int lev = GetRndStoryLevel();
    if (fleetIndex < 1 || fleetIndex > OsszHanyFlotta) return;
    bool volt = false;
    for (int i = 0; i < StoryFlottaDataMut; ++i) {
        const StoryFlottaDataTipus& r = StoryFlottaData[i];
        if (r.object != storyFleetId || !fut_a_feltetel(r.feltetel)) continue;
        // A story design is made for the fleet's owner if it does not exist yet; design 3, the
        // DESTROYER of the name table, stands in when the id is unknown.
        const int design = r.design <= 0 ? -r.design : st_GetTerv(Flottak[fleetIndex].fTulaj, r.design, 3);
        // Difficulty picks the row and the player's strength the column: at difficulty 2 with 10
        // planets the count is db[1][4].
        st_fAddShip(-fleetIndex, design, r.db[Nehezseg - 1][lev - 1]);
        volt = true;
    }
    // Set once the loop is done and as soon as one record matched, even if its count was 0.
    if (volt) DisableAddShip = storyFleetId;
}

void AutoAddtank(int storyPlanetId) {
    const int p = storyPlanetId > 0 ? st_bSearch(storyPlanetId, 0) : 0;
    if (p == 0 || !nehezseg_jo()) return;
    for (int i = 0; i < StoryFlottaDataMut; ++i) {
        const StoryFlottaDataTipus& r = StoryFlottaData[i];
        // Garrisons are stored under the negated planet id, which keeps them apart from a fleet
        // with the same number.
        if (r.object != -storyPlanetId || !fut_a_feltetel(r.feltetel)) continue;
        const int design = r.design <= 0 ? -r.design : st_GetTerv(Bolygok[p].pTulaj, r.design, 1);
        // The count comes from the level 2 column whatever the player's planet count;
        // StoryData_CompleteFlotta has filled it even if the file gave other levels.
        TankNew(-p, design, r.db[Nehezseg - 1][1]);
    }
}

void AutoAddBuilding(int storyPlanetId) {
    const int p = storyPlanetId > 0 ? st_bSearch(storyPlanetId, 0) : 0;
    if (p == 0) return;
    int osszeg = 3000;
    for (int i = 0; i < StoryBuildingDataMut; ++i) {
        const StoryBuildingDataTipus& b = StoryBuildingData[i];
        if (b.bolygo != storyPlanetId || !fut_a_feltetel(b.feltetel)) continue;
        // The parser kept types 1 to 55, which the lookup in EpuletekLeiro on the next line
        // depends on.
        EpuletNewSearchLocation(p, b.tipus, true, b.serules, -1, -1);
        osszeg += EpuletekLeiro[b.tipus].Ember;
    }
    // The population is replaced, not increased, and also when no building matched. Two buildings
    // with Ember 500 and 800 give 3000 + 1300 = 4300, and the random part moves that to between
    // 4100 and 5600.
    Bolygok[p].pLakossag = osszeg + rndlog(5, -200, 1300, __FILE__, __LINE__);
}

void Debug_SaveTerv(int, int) {}

namespace {
// Registers the reset at program start. DisableAddShip is cleared here separately because
// StoryData_Clear does not touch it.
QTV_AT_START(Legacy_RegisterReset([] {
    StoryData_Clear();
    DisableAddShip = 0;
}));
} // namespace
