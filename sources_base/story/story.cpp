// The story engine's state: lists, tables, the switch block, the globals, the new-game reset and the saved bytes.
#include "sources_base/story/story.h"
#include "sources_base/story/multi_modes.h"

#include "sources_base/story/story_data.h"
#include "sources_base/story/story_end.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps the story scripts' data in global lists and fixed tables, and resets, saves and restores
// it. A list is a pair of parallel arrays; a table is scanned by id from entry 1, so index 0 can
// stand for "not found". The variable, logical and counter functions report a missing id or a full
// table through the shared StoryError, which the next such call overwrites. Story_SaveBytes and
// Story_LoadBytes walk the same fields in the same order and must change together; loading parses
// into locals first and then replaces the globals. Counter start marks lie beside the counter
// table by index and are dropped when it is reset or reloaded.
StoryVodorClass StoryVodor[256];
StoryVodorClass HistoryVodor, OlvasasVodor, VegzesVodor, StartVodor, TalalmanyVodor;

StoryParTipus sValtozok[ST_MAX_VALTOZO + 1];
StoryParTipus sLogikaiak[ST_MAX_LOGIKAI + 1];
sSzamlaloTipus sSzamlalok[ST_MAX_SZAMLALO + 1];
StoryParTipus sBolygok[ST_MAX_BOLYGO + 1];
int32_t sHanyValtozo, sHanyLogikai, sHanySzamlalo, sHanyBolygo, sHanyDuma;
// Read it right after the call in question. The plain searches and st_bBinding leave it untouched,
// so after those it still tells of an earlier operation.
int32_t StoryError;
StoryAdatTipus StoryAdat;

uint8_t StoryEsemeny[17];
int32_t StoryLastChecked, Story_check_locked, ent_count, Story_SkipFirst;
int32_t ErkezettFlotta, ErkezettFlottaNumber, FleetArrivedCel, FleetArrivedCelTipus, FleetArrivedCelFlottaAzonosito;
int32_t SzamlaloMelyikVegzett, StorySignalMelyik, StorySignalTipus;
int32_t StoryDiplomaciaMelyik, StoryDiplomaciaBirodalom, StoryDiplomaciaValasz;
int32_t MessageSelectedBlokk, MessageSelectedReszlet;
int32_t ArrivedToRadarBolygo, ArrivedToRadarFleet;
int32_t KemkedesAzonosito, KemkedesTipus, KemkedesCelFaj, KemkedesCel, KemkedesCel2, KemkedesTulaj, KemkedesValasz,
    KemkedesAktKem;
int32_t SpecialType, SpecialData1, SpecialData2, SpecialData3, SpecialData4, SpecialData5, SpecialData6, SpecialData7;
int32_t GrWarFlotta, GrWarFlottaAzon, GrWarFlottaTulaj, GrWarBolygo, GrWarBolygoRegiTulaj;
uint8_t SpWarYouWasInBattle, GrWarAttackerWin, GrWarDefenderWin;
spwsflotta* SpwFlottak;
int32_t SpwFlottaNum;

int32_t Story_SpWarTiltas, Story_SpWarSimulateTiltas, Story_GrWarSimulateTiltas, Story_GrWarTiltas;
int32_t StoryUrharcViszony[19];
int32_t StoryUrharcVisszavonulhate[19];
int32_t StoryUrharcProfesszorBarkacs;
int32_t Story_Minden_Flotta_Latszik;
int32_t Story_UtalokBarkacsolniDeNeLegyenGrwarFrissitesEzenABolygon;
// The starting value 30 is repeated in Story_Generate and reset_story; a change has to be made in
// all three places.
int32_t StoryInterregnumIdo, StoryTerroristaCselValoszinusege = 30;
int32_t StoryKemParameterek[14];

// --- StoryVodorClass ---------------------------------------------------------------------------------------------

StoryVodorClass::~StoryVodorClass() {
    Clear();
}

// Appends without looking for the id, so duplicates are possible. Each call copies the whole list,
// so filling a long one this way costs quadratic time; fill avoids that on loading.
void StoryVodorClass::Add(int32_t id, int32_t value) {
    // The list keeps no spare room: both arrays are made anew one entry longer.
    auto* i = new int32_t[size_t(count) + 1];
    auto* v = new int32_t[size_t(count) + 1];
    // An empty list has null arrays, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (count > 0) {
        std::memcpy(i, ids, size_t(count) * sizeof *i);
        std::memcpy(v, values, size_t(count) * sizeof *v);
    }
    i[count] = id;
    v[count] = value;
    // The old arrays are freed only after their contents have been copied.
    delete[] ids;
    delete[] values;
    ids = i;
    values = v;
    ++count;
}

namespace {
// Needs 0 <= k < count. Closes the gap so that the order of the rest is kept: with count 4 and k
// 1, the two entries behind move down one place. The ranges overlap, hence memmove.
void remove_at(StoryVodorClass& l, int32_t k) {
    std::memmove(l.ids + k, l.ids + k + 1, size_t(l.count - k - 1) * sizeof *l.ids);
    std::memmove(l.values + k, l.values + k + 1, size_t(l.count - k - 1) * sizeof *l.values);
    // The arrays are not shortened, so they may be longer than count after a removal. The last
    // removal frees them, which brings the list back to null arrays and count 0.
    if (--l.count == 0) l.Clear();
}
} // namespace

// Takes out one entry per call: with ids 7, -7, 7 and key 7, the first call leaves -7, 7 and the
// second leaves 7.
void StoryVodorClass::Remove(int32_t key) {
    for (int32_t k = 0; k < count; ++k)
        if (ids[k] == key || ids[k] == -key) {
            remove_at(*this, k);
            return;
        }
}

void StoryVodorClass::RemoveFirst() {
    if (count > 0) remove_at(*this, 0);
}

// Compares the id with its sign, unlike Remove: an entry stored as -5 is not found under 5.
bool StoryVodorClass::isElem(int32_t id) const {
    for (int32_t k = 0; k < count; ++k)
        if (ids[k] == id) return true;
    return false;
}

// A stored value of 0 and a missing id give the same answer; isElem tells them apart.
int32_t StoryVodorClass::GetDual(int32_t id) const {
    for (int32_t k = 0; k < count; ++k)
        if (ids[k] == id) return values[k];
    return 0;
}

// May be called repeatedly: deleting null does nothing, and the pointers are set to null so that
// the destructor or a later Add does not free the arrays again.
void StoryVodorClass::Clear() {
    delete[] ids;
    delete[] values;
    ids = values = nullptr;
    count = 0;
}

const char* StoryVodorClass::Dump() const {
    static char text[500];
    text[0] = 0;
    size_t len = 0;
    // The longest entry, with separator and two eleven-character numbers, takes 27 characters. One
    // begun at length 399 therefore ends at 426, within the 500 bytes.
    for (int32_t k = 0; k < count && len < 400; ++k) {
        const int n = std::snprintf(text + len, sizeof text - len, k == 0 ? "(%d:%d)" : ", (%d:%d)", ids[k],
                                    values[k]);
        if (n < 0) break;
        // snprintf returns the length it wanted to write, not the length written, so the sum is
        // held inside the buffer.
        len = std::min(sizeof text - 1, len + size_t(n));
    }
    return text;
}

std::vector<int32_t> StoryVodorClass::Azonositok() const {
    // For an empty list both ends of the range are null, which gives an empty vector.
    return std::vector<int32_t>(ids, ids + count);
}

// --- Tables ------------------------------------------------------------------------------------------------------

namespace {

template <typename Entry>
int search(const Entry* table, int32_t n, int id) {
    // A linear scan over entries 1 to n, where the first match wins. Entries past n may still hold
    // data from an earlier game and must not be looked at.
    for (int32_t k = 1; k <= n; ++k)
        if (table[k].id == id) return k;
    return 0;
}

// The index of the id or of a new entry after the last; 0 when the table is full.
template <typename Entry>
int search_create(const Entry* table, int32_t& n, int max, int id) {
    // Searching comes before the size check, so an id already present is still found in a full
    // table.
    if (const int k = search(table, n, id)) return k;
    if (n >= max) return 0;
    // The count grows before the entry is filled. The caller must write the id at once, or the
    // entry would keep whatever id the slot held before.
    return ++n;
}

// The lookup for variables that reports a miss through StoryError; st_vSearch does the same search
// without touching the flag.
int32_t valtozo(int id) {
    const int k = search(sValtozok, sHanyValtozo, id);
    StoryError = k == 0;
    return k;
}

} // namespace

int st_vSearch(int id) {
    return search(sValtozok, sHanyValtozo, id);
}
int st_lSearch(int id) {
    return search(sLogikaiak, sHanyLogikai, id);
}
int st_szSearch(int id) {
    return search(sSzamlalok, sHanySzamlalo, id);
}
int st_vSearchCreate(int id) {
    return search_create(sValtozok, sHanyValtozo, ST_MAX_VALTOZO, id);
}
int st_szSearchCreate(int id) {
    return search_create(sSzamlalok, sHanySzamlalo, ST_MAX_SZAMLALO, id);
}
int st_lSearchCreate(int id) {
    const int k = search_create(sLogikaiak, sHanyLogikai, ST_MAX_LOGIKAI, id);
    if (k) sLogikaiak[k].id = id;
    return k;
}

// Creates the variable when it is absent. With a full table nothing is stored and StoryError is 1.
void st_vSet(int id, int value) {
    const int k = st_vSearchCreate(id);
    StoryError = k == 0;
    if (k) sValtozok[k] = {id, value};
}

// An absent variable reads as 0 with StoryError 1, so the flag alone tells it from a stored 0.
int st_vGet(int id) {
    const int k = valtozo(id);
    return k ? sValtozok[k].ertek : 0;
}

void st_vInc(int id) {
    // Creates an absent variable with the value 1: the read gives 0, then st_vSet stores 0 + 1 and
    // overwrites the error flag that the read had set.
    st_vSet(id, st_vGet(id) + 1);
}

namespace {
// Changes an existing variable only. Unlike st_vInc, an absent id is not created; it leaves the
// table alone and sets StoryError to 1.
void valtoztat(int id, int n) {
    if (const int k = valtozo(id)) sValtozok[k].ertek += n;
}
} // namespace

void st_vDec(int id) {
    valtoztat(id, -1);
}
void st_vAdd(int id, int n) {
    valtoztat(id, n);
}
void st_vSub(int id, int n) {
    valtoztat(id, -n);
}
// The three comparisons go through st_vGet, so an absent variable is compared as 0:
// st_vIsEqual(id, 0) is true for it, with StoryError 1.
bool st_vIsEqual(int id, int n) {
    return st_vGet(id) == n;
}
bool st_vGreater(int id, int n) {
    return st_vGet(id) >= n;
}
bool st_vSmaller(int id, int n) {
    return st_vGet(id) <= n;
}

namespace {
void logikai(int id, int32_t value) {
    const int k = st_lSearchCreate(id);
    StoryError = k == 0;
    if (k) sLogikaiak[k].ertek = value;
}
} // namespace

void st_lSetToTrue(int id) {
    logikai(id, 1);
}
void st_lSetToFalse(int id) {
    logikai(id, 0);
}
// An absent logical counts as false, so st_lIsFalse is true for an id that was never set;
// StoryError is then 1.
bool st_lGet(int id) {
    const int k = st_lSearch(id);
    StoryError = k == 0;
    return k && sLogikaiak[k].ertek != 0;
}
bool st_lIsTrue(int id) {
    return st_lGet(id);
}
bool st_lIsFalse(int id) {
    return !st_lGet(id);
}

namespace {
// The date each counter entry was last started at, for the entries a start has touched since the last reset.
struct counter_start_t {
    bool started;
    int32_t date;
};
// Runs parallel to sSzamlalok by entry index, not by counter id. Whenever the indices may come to
// belong to other ids, the marks have to be forgotten.
counter_start_t counter_starts[ST_MAX_SZAMLALO + 1];

void forget_counter_starts() {
    std::fill(std::begin(counter_starts), std::end(counter_starts), counter_start_t{});
}

// Common path of starting and stopping. It creates the entry if needed and marks it with the
// current date in both cases, so a stop also makes story_counter_started_now true.
void szamlalo(int id, int32_t ido) {
    const int k = st_szSearchCreate(id);
    StoryError = k == 0;
    if (!k) return;
    sSzamlalok[k] = {id, ido};
    counter_starts[k] = {true, Ido};
}
int szamlalo_index(int id) {
    const int k = st_szSearch(id);
    StoryError = k == 0;
    return k;
}
} // namespace

void st_szStart(int id, int days) {
    // One day is 50 units of remaining time, so 3 days are stored as 150. The product is formed in
    // 64 bits and clamped, since a large day count would overflow 32 bits.
    szamlalo(id, int32_t(std::clamp<int64_t>(int64_t(days) * 50, INT32_MIN, INT32_MAX)));
}
// Stopping an unknown counter creates its entry, after which st_szIsEverStarted answers true for
// it.
void st_szStop(int id) {
    szamlalo(id, -1);
}
int st_szGet(int id) {
    const int k = szamlalo_index(id);
    if (!k || sSzamlalok[k].ido < 0) return 0;
    // Adding 49 rounds up: 101 units give 150 / 50 = 3 days, 100 give 149 / 50 = 2, and 1 gives 1.
    // The sum is 64-bit because ido may be close to INT32_MAX.
    return int((int64_t(sSzamlalok[k].ido) + 49) / 50);
}
bool st_szIsNowGoing(int id) {
    const int k = szamlalo_index(id);
    // A counter that stands at exactly 0 is not going, and neither is a stopped one at -1.
    return k && sSzamlalok[k].ido > 0;
}
bool st_szIsEverStarted(int id) {
    return szamlalo_index(id) != 0;
}
bool story_counter_started_now(int k) {
    // Takes an entry index as st_szSearch returns it, not an id. The range test comes first, so
    // index 0 for "not found" answers false.
    return k >= 1 && k <= ST_MAX_SZAMLALO && counter_starts[k].started && counter_starts[k].date == Ido;
}

void st_bAddNewAzonosito(int planet, int id) {
    // Planet 0 is the answer for "unbound" in st_bBinding, so it cannot be bound. StoryError keeps
    // its former value here.
    if (planet == 0) return;
    const int k = search(sBolygok, sHanyBolygo, id);
    if (k) {
        sBolygok[k].ertek = planet;
        StoryError = 0;
        return;
    }
    // A full table would be written past its end: the binding is refused instead.
    if (sHanyBolygo >= ST_MAX_BOLYGO) {
        StoryError = 1;
        return;
    }
    sBolygok[++sHanyBolygo] = {id, planet};
    StoryError = 0;
}

void st_bRemoveAzonosito(int id) {
    if (id < 0) return;
    const int k = search(sBolygok, sHanyBolygo, id);
    StoryError = k == 0;
    // The entry is blanked in place and the count stays, so the indices of later bindings do not
    // move. A new id is still appended at the end and does not take the blanked place.
    if (k) sBolygok[k] = {0, 0};
}

int st_bBinding(int id) {
    const int k = search(sBolygok, sHanyBolygo, id);
    return k ? sBolygok[k].ertek : 0;
}

// --- New game -------------------------------------------------------------------------------------------------------

void NEWGAME_Story() {
    Story_ClearOzonviz();
    MultiModes_NewGame();
    // Zeroing the counts is enough to empty the tables, as searches stop at the count. The old
    // entries remain in memory until overwritten.
    sHanyBolygo = sHanySzamlalo = sHanyLogikai = sHanyValtozo = sHanyDuma = 0;
    // Entry indices are handed out anew from 1, so a mark kept from the last game would count for
    // a different counter.
    forget_counter_starts();
    StoryAdat = {};
    StoryData_Clear();
    ReadFlottaData();
    ReadValues();
    ReadBuildingData();
    ReadDesignData();
}

void Story_Generate() {
    std::memset(StoryEsemeny, 0, sizeof StoryEsemeny);
    StoryInterregnumIdo = 0;
    StoryTerroristaCselValoszinusege = 30;
}

void Story_ClearLists() {
    for (StoryVodorClass& v : StoryVodor)
        v.Clear();
    HistoryVodor.Clear();
    VegzesVodor.Clear();
    StartVodor.Clear();
    OlvasasVodor.Clear();
    // TalalmanyVodor is not emptied here; reset_story and Story_LoadBytes clear it themselves.
    StoryAdat = {};
}

// --- Saved bytes ---------------------------------------------------------------------------------------------------

namespace {

struct Writer {
    std::vector<uint8_t> out;
    // Writes the lowest byte first whatever the machine's own order: 258 becomes the bytes 2, 1,
    // 0, 0.
    void i32(int32_t v) {
        for (int b = 0; b < 4; ++b)
            out.push_back(uint8_t(uint32_t(v) >> (8 * b)));
    }
    // Copies memory as it lies, so the layout of the structure is part of the saved format.
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    void list(const StoryVodorClass& l) {
        i32(l.count);
        for (int32_t k = 0; k < l.count; ++k) {
            i32(l.ids[k]);
            i32(l.values[k]);
        }
    }
    template <typename Entry>
    void table(const Entry* t, int32_t n) {
        i32(n);
        // Entry 0 is written too, although the count leaves it out: a count of 2 is followed by 3
        // entries, 28 bytes in all. read_table expects the same.
        for (int32_t k = 0; k <= n; ++k) {
            i32(t[k].id);
            // The second field is named ertek in one entry type and ido in the other, so it is
            // reached by position. This relies on both types being exactly two int32_t.
            i32(reinterpret_cast<const int32_t*>(&t[k])[1]);
        }
    }
};

struct Reader {
    const uint8_t* p;
    size_t left;
    // Once false it is never set back to true. A caller can therefore read many fields in a row
    // and test it once at the end.
    bool ok = true;
    int32_t i32() {
        if (left < 4) {
            ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= uint32_t(p[b]) << (8 * b);
        p += 4;
        left -= 4;
        return int32_t(v);
    }
    // A count of pairs that the bytes left can hold, at most max; anything else damages the block.
    int32_t count(int32_t max, size_t pairSize) {
        const int32_t n = i32();
        // Checking against the bytes left keeps a wrong count from reserving memory for data that
        // is not there: 5 pairs of 8 bytes with 30 bytes left fail, since 40 > 30.
        if (!ok || n < 0 || n > max || size_t(n) * pairSize > left) ok = false;
        return ok ? n : 0;
    }
    void bytes(void* out, size_t n) {
        if (left < n) {
            ok = false;
            return;
        }
        std::memcpy(out, p, n);
        p += n;
        left -= n;
    }
};

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

Pairs read_pairs(Reader& r, int32_t n) {
    Pairs v;
    v.reserve(size_t(n));
    for (int32_t k = 0; k < n && r.ok; ++k) {
        // The id is read in a statement of its own because the order in which function arguments
        // are evaluated is not fixed; two reads inside one call could swap id and value.
        const int32_t id = r.i32();
        v.emplace_back(id, r.i32());
    }
    return v;
}

// Made at once in its final length, as entry after entry would leave it, without a copy for every entry.
void fill(StoryVodorClass& l, const Pairs& v) {
    // Returning after this for an empty vector keeps the rule that an empty list has null arrays.
    l.Clear();
    if (v.empty()) return;
    l.ids = new int32_t[v.size()];
    l.values = new int32_t[v.size()];
    for (size_t k = 0; k < v.size(); ++k) {
        l.ids[k] = v[k].first;
        l.values[k] = v[k].second;
    }
    l.count = int32_t(v.size());
}

// A table is count, then entries 0 to count.
template <typename Entry>
bool read_table(Reader& r, int max, int32_t& count, std::vector<Entry>& entries) {
    // This check covers count pairs, but count + 1 entries follow. If the last one is missing, i32
    // notices it and the table is refused.
    count = r.count(max, 8);
    if (!r.ok) return false;
    entries.resize(size_t(count) + 1);
    for (Entry& e : entries) {
        e.id = r.i32();
        reinterpret_cast<int32_t*>(&e)[1] = r.i32();
    }
    return r.ok;
}

// Lists hold at most this many entries in a saved game: far above what any campaign reaches, low enough that a
// damaged count cannot make the reader allocate without bound.
constexpr int32_t LISTA_MAX = 1 << 16;

} // namespace

std::vector<uint8_t> Story_SaveBytes() {
    Writer w;
    // The buckets are saved as one flat list with the total in front. No bucket numbers are
    // written, as loading derives them from the ids.
    int32_t futo = 0;
    for (const StoryVodorClass& v : StoryVodor)
        futo += v.count;
    w.i32(futo);
    for (const StoryVodorClass& v : StoryVodor)
        for (int32_t k = 0; k < v.count; ++k) {
            w.i32(v.ids[k]);
            w.i32(v.values[k]);
        }
    w.list(HistoryVodor);
    w.list(StartVodor);
    w.list(OlvasasVodor);
    w.i32(st_vOzonvizMut);
    for (int32_t k = 0; k < st_vOzonvizMut; ++k) {
        w.i32(st_vOzonviz[k].kind);
        w.i32(st_vOzonviz[k].data);
        w.i32(st_vOzonviz[k].owner);
    }
    w.i32(StoryInterregnumIdo);
    // Goes out as raw memory, so moving a field inside StoryAdatTipus would change what existing
    // saved games mean.
    w.bytes(&StoryAdat, sizeof StoryAdat);
    w.i32(CampaignType);
    w.i32(Story_Minden_Flotta_Latszik);
    w.table(sBolygok, sHanyBolygo);
    w.table(sSzamlalok, sHanySzamlalo);
    w.table(sLogikaiak, sHanyLogikai);
    w.table(sValtozok, sHanyValtozo);
    w.i32(StoryTerroristaCselValoszinusege);
    return std::move(w.out);
}

bool Story_LoadBytes(const uint8_t* data, size_t size) {
    // A null pointer is treated as zero bytes: the first read fails and the function answers
    // false.
    Reader r{data, data ? size : 0};
    // Everything is read and checked before anything changes, so a damaged block leaves the story state whole.
    const Pairs futo = read_pairs(r, r.count(LISTA_MAX, 8));
    const Pairs history = read_pairs(r, r.count(LISTA_MAX, 8));
    const Pairs start = read_pairs(r, r.count(LISTA_MAX, 8));
    const Pairs olvasas = read_pairs(r, r.count(LISTA_MAX, 8));
    // Each entry is three 32-bit values, hence 12 bytes. The limit also makes sure that the copy
    // into st_vOzonviz fits.
    const int32_t ozonvizMut = r.count(ST_OZONVIZ_MAX, 12);
    std::vector<StoryOzonvizTipus> ozonviz(size_t(std::max(ozonvizMut, 0)));
    for (StoryOzonvizTipus& e : ozonviz)
        e = {r.i32(), r.i32(), r.i32()};
    const int32_t interregnum = r.i32();
    StoryAdatTipus adat{};
    r.bytes(&adat, sizeof adat);
    const int32_t campaign = r.i32();
    const int32_t latszik = r.i32();
    int32_t nb = 0, nsz = 0, nl = 0, nv = 0;
    std::vector<StoryParTipus> bolygok, logikaiak, valtozok;
    std::vector<sSzamlaloTipus> szamlalok;
    if (r.ok) read_table(r, ST_MAX_BOLYGO, nb, bolygok);
    if (r.ok) read_table(r, ST_MAX_SZAMLALO, nsz, szamlalok);
    if (r.ok) read_table(r, ST_MAX_LOGIKAI, nl, logikaiak);
    if (r.ok) read_table(r, ST_MAX_VALTOZO, nv, valtozok);
    const int32_t terrorista = r.i32();
    // One test covers all the reads above. Bytes left over after the last field are not looked at.
    if (!r.ok) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "story: the saved story state is damaged; not loaded");
        return false;
    }
    for (StoryVodorClass& v : StoryVodor)
        v.Clear();
    // The end and invention lists are not saved: entries left from the game before would act in the loaded one.
    VegzesVodor.Clear();
    TalalmanyVodor.Clear();
    for (const auto& [id, flag] : futo)
        StoryVodor[id & 255].Add(id, flag);
    fill(HistoryVodor, history);
    fill(StartVodor, start);
    fill(OlvasasVodor, olvasas);
    Story_ClearOzonviz();
    std::copy(ozonviz.begin(), ozonviz.end(), st_vOzonviz);
    st_vOzonvizMut = ozonvizMut;
    StoryInterregnumIdo = interregnum;
    StoryAdat = adat;
    CampaignType = campaign;
    Story_Minden_Flotta_Latszik = latszik;
    // Copies nb + 1 entries, entry 0 included. read_table limits the count to the table's maximum
    // and the arrays have one element more, so the copy fits.
    std::copy(bolygok.begin(), bolygok.end(), sBolygok);
    sHanyBolygo = nb;
    std::copy(szamlalok.begin(), szamlalok.end(), sSzamlalok);
    sHanySzamlalo = nsz;
    // The marks are not in the saved bytes, and those of the game before would otherwise apply to
    // the loaded counters at the same indices.
    forget_counter_starts();
    std::copy(logikaiak.begin(), logikaiak.end(), sLogikaiak);
    sHanyLogikai = nl;
    std::copy(valtozok.begin(), valtozok.end(), sValtozok);
    sHanyValtozo = nv;
    StoryTerroristaCselValoszinusege = terrorista;
    // Event flags are not saved either; flags raised in the game before must not be taken for
    // events of the loaded one.
    std::memset(StoryEsemeny, 0, sizeof StoryEsemeny);
    return true;
}

// --- Program start and the test reset ---------------------------------------------------------------------------

namespace {
// Goes further than NEWGAME_Story: it zeroes the tables' contents as well as their counts and also
// resets the event data and battle switches, but reads no data files. A new global of this kind
// needs its line here.
void reset_story() {
    Story_ClearLists();
    TalalmanyVodor.Clear();
    Story_ClearOzonviz();
    std::memset(sValtozok, 0, sizeof sValtozok);
    std::memset(sLogikaiak, 0, sizeof sLogikaiak);
    std::memset(sSzamlalok, 0, sizeof sSzamlalok);
    forget_counter_starts();
    std::memset(sBolygok, 0, sizeof sBolygok);
    sHanyValtozo = sHanyLogikai = sHanySzamlalo = sHanyBolygo = sHanyDuma = 0;
    StoryError = 0;
    std::memset(StoryEsemeny, 0, sizeof StoryEsemeny);
    StoryLastChecked = Story_check_locked = ent_count = Story_SkipFirst = 0;
    ErkezettFlotta = ErkezettFlottaNumber = FleetArrivedCel = FleetArrivedCelTipus = 0;
    FleetArrivedCelFlottaAzonosito = SzamlaloMelyikVegzett = StorySignalMelyik = StorySignalTipus = 0;
    StoryDiplomaciaMelyik = StoryDiplomaciaBirodalom = StoryDiplomaciaValasz = 0;
    MessageSelectedBlokk = MessageSelectedReszlet = ArrivedToRadarBolygo = ArrivedToRadarFleet = 0;
    KemkedesAzonosito = KemkedesTipus = KemkedesCelFaj = KemkedesCel = KemkedesCel2 = KemkedesTulaj = 0;
    KemkedesValasz = KemkedesAktKem = 0;
    SpecialType = SpecialData1 = SpecialData2 = SpecialData3 = SpecialData4 = SpecialData5 = SpecialData6 = 0;
    SpecialData7 = 0;
    GrWarFlotta = GrWarFlottaAzon = GrWarFlottaTulaj = GrWarBolygo = GrWarBolygoRegiTulaj = 0;
    SpWarYouWasInBattle = GrWarAttackerWin = GrWarDefenderWin = 0;
    // Only the count is zeroed; SpwFlottak keeps its pointer, so the list must be read by the
    // count and not by testing the pointer.
    SpwFlottaNum = 0;
    Story_SpWarTiltas = Story_SpWarSimulateTiltas = Story_GrWarSimulateTiltas = Story_GrWarTiltas = 0;
    std::memset(StoryUrharcViszony, 0, sizeof StoryUrharcViszony);
    std::memset(StoryUrharcVisszavonulhate, 0, sizeof StoryUrharcVisszavonulhate);
    StoryUrharcProfesszorBarkacs = 0;
    Story_Minden_Flotta_Latszik = 0;
    Story_UtalokBarkacsolniDeNeLegyenGrwarFrissitesEzenABolygon = 0;
    StoryInterregnumIdo = 0;
    StoryTerroristaCselValoszinusege = 30;
    std::memset(StoryKemParameterek, 0, sizeof StoryKemParameterek);
}
// reset_story is local to this unit and not called by name, so this registration is the only way
// it gets run.
QTV_AT_START(Legacy_RegisterReset(reset_story));
} // namespace
