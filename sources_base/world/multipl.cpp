// The typed command records of the lock-step turns; see the header.
#include "sources_base/world/multipl.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

MultiGameComposer new_data;
MultiGameFullData* datarecv_list[100];
int32_t datarecv_ido;
bool Multi_SendLog_Enabled = false;
std::vector<MultiSendRecord> Multi_SendLog;

namespace {

int16_t szo(const uint8_t* data, size_t at) { return int16_t(uint16_t(data[at] | (data[at + 1] << 8))); }
int16_t szo(const std::vector<uint8_t>& data, size_t at) { return szo(data.data(), at); }

void szot_ir(std::vector<uint8_t>& to, int v) {
    to.push_back(uint8_t(v & 0xff));
    to.push_back(uint8_t((v >> 8) & 0xff));
}

// The end of the whole record that starts at `at` in the first `size` bytes of data, or 0 when it is damaged.
size_t rekord_vege(const uint8_t* data, size_t size, size_t at) {
    if (size - at < 4) return 0;
    at += 4;
    // Each field: a length word, then that many bytes; a 0 word ends the record.
    for (;;) {
        if (size - at < 2) return 0;
        const int16_t hossz = szo(data, at);
        at += 2;
        if (hossz == 0) return at;
        if (hossz < 0 || size - at < size_t(hossz)) return 0;
        at += size_t(hossz);
    }
}
size_t rekord_vege(const std::vector<uint8_t>& data, size_t at) { return rekord_vege(data.data(), data.size(), at); }

// Why the records from..to fail a contribution's checks (see Multi_ContributionFault), null when they pass; each
// whole record found is handed to `found` (its start, type and empire), whose own fault, when not null, ends the
// walk.
template <typename Found>
const char* rekordok(const uint8_t* data, size_t from, size_t to, int empire, Found&& found) {
    for (size_t at = from; at < to;) {
        const size_t vege = rekord_vege(data, to, at);
        if (vege == 0) return "a damaged record";
        const int e = szo(data, at + 2);
        if (empire > 0 && e != empire) return "a record of another empire";
        if (const char* fault = found(at, szo(data, at), int16_t(e))) return fault;
        at = vege;
    }
    return nullptr;
}

// The turn being replayed, indexed; null when there is none.
MultiGameFullData* visszajatszott() {
    MultiGameFullData* turn = datarecv_list[((datarecv_ido % 100) + 100) % 100];
    if (!turn || turn->ido != datarecv_ido) return nullptr;
    turn->Decomp();
    return turn;
}

} // namespace

MultiGameData::MultiGameData(int sender, size_t length, const void* bytes)
    : id(int16_t(sender)), data(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length) {}

void MultiGameComposer::AddData(int n, const void* bytes) {
    if (n <= 0) return;
    const auto* b = static_cast<const uint8_t*>(bytes);
    current.data.insert(current.data.end(), b, b + n);
}

void MultiGameComposer::Clear() { current.data.clear(); }

void MultiGameComposer::CreateDuplication() {
    duplication.id = current.id;
    duplication.data = current.data;
}

size_t MultiGameComposer::HandOver(size_t limit) {
    // The own data holds only records Multi_Send wrote whole, so each end is found.
    size_t vag = 0;
    while (vag < current.data.size()) {
        const size_t vege = rekord_vege(current.data, vag);
        if (vege == 0) {
            vag = current.data.size();
            break;
        }
        if (vege > limit && vag > 0) break;
        vag = vege;
    }
    duplication.id = current.id;
    duplication.data.assign(current.data.begin(), current.data.begin() + long(vag));
    current.data.erase(current.data.begin(), current.data.begin() + long(vag));
    return current.data.size();
}

size_t Multi_RecordEnd(const uint8_t* data, size_t size, size_t at) {
    return data && at < size ? rekord_vege(data, size, at) : 0;
}

const char* Multi_ContributionFault(const uint8_t* data, size_t size, int empire,
                                    const char* (*record_fault)(const uint8_t* data, size_t at, int type)) {
    return rekordok(data, 0, size, empire, [data, record_fault](size_t at, int16_t tipus, int16_t) {
        return record_fault ? record_fault(data, at, tipus) : nullptr;
    });
}

void MultiGameFullData::Decomp() {
    if (decomposed) return;
    decomposed = true;
    index.clear();
    for (KurzorHely& k : kurzorok_) k = {};
    // One walk over each contribution: its records go into the index as they are found, and come out again when
    // a later record of the same contribution fails.
    const auto indexed = [this](size_t from, size_t to, int empire) {
        const size_t first = index.size();
        const char* fault = rekordok(data.data(), from, to, empire, [this](size_t at, int16_t tipus, int16_t e) {
            if (int32_t(index.size()) == indexCapacity) {
                indexCapacity += 50;
                index.reserve(size_t(indexCapacity));
            }
            index.push_back({tipus, e, int32_t(at)});
            return static_cast<const char*>(nullptr);
        });
        if (fault) index.resize(first);
        return fault;
    };
    if (contributionCount == 0) {
        if (const char* fault = indexed(0, data.size(), 0))
            SDL_Log("MultiGameFullData::Decomp: turn %d holds %s; its records are dropped", int(ido), fault);
    }
    for (int i = 0; i < contributionCount && i < CONTRIBUTIONS; ++i) {
        const MultiContribution& c = contributions[i];
        if (c.start < 0 || c.end < c.start || size_t(c.end) > data.size()) continue;
        // The host's merged data holds every player's share as the host took it, the receiver's own among them.
        const int empire = c.empire > 0 ? c.empire : 0;
        if (const char* fault = indexed(size_t(c.start), size_t(c.end), empire))
            SDL_Log("MultiGameFullData::Decomp: the data of sender %d for turn %d holds %s; all of it is dropped",
                    int(c.empire), int(ido), fault);
    }
    std::stable_sort(index.begin(), index.end(),
                     [](const MultiIndexTipus& a, const MultiIndexTipus& b) { return a.empire > b.empire; });
}

void MultiGameFullData::FreeIndex() {
    index.clear();
    index.shrink_to_fit();
    indexCapacity = 0;
    for (KurzorHely& k : kurzorok_) k = {};
}

int32_t& MultiGameFullData::Kurzor(int low, int high) {
    const uint32_t kulcs = ((uint32_t(low) & 0xffff) << 16 | (uint32_t(high) & 0xffff)) + 1;
    for (uint32_t i = 0, h = (kulcs * 2654435761u) >> 25; i < 128; ++i, h = (h + 1) & 127) {
        KurzorHely& k = kurzorok_[h];
        if (k.kulcs == kulcs) return k.hely;
        if (k.kulcs == 0) {
            k = {kulcs, 0};
            return k.hely;
        }
    }
    // More ranges than slots: this one scans from the start every time.
    tulcsordult_ = 0;
    return tulcsordult_;
}

void Multi_SendFields(int type, int empire, const MultiKuldoMezo* fields, int count) {
    // A field of no bytes would be read as the record's end: as with Multi_Send, it ends the list.
    for (int i = 0; i < count; ++i)
        if (fields[i].length == 0) count = i;
    if (Multi_SendLog_Enabled) {
        MultiSendRecord record{type, empire, {}};
        for (int i = 0; i < count; ++i) {
            if (fields[i].length <= 0) continue;
            const auto* b = static_cast<const uint8_t*>(fields[i].bytes);
            record.data.insert(record.data.end(), b, b + fields[i].length);
            record.lengths.push_back(fields[i].length);
        }
        Multi_SendLog.push_back(std::move(record));
    }
    if (!GameStarted) return;
    size_t meret = 6;
    for (int i = 0; i < count; ++i) {
        if (fields[i].length < 0 || fields[i].length > 32767) {
            SDL_Log("Multi_Send: command %d of empire %d has a field of %d bytes; not sent", type, empire,
                    fields[i].length);
            return;
        }
        meret += 2 + size_t(fields[i].length);
    }
    // A player's data of one turn has its share of the turn's bytes: a longer record could never be handed over.
    if (meret > MULTI_SAJAT_KORLAT) {
        SDL_Log("Multi_Send: command %d of empire %d is %zu bytes, over a turn's %zu; not sent", type, empire, meret,
                MULTI_SAJAT_KORLAT);
        return;
    }
    std::vector<uint8_t>& to = new_data.current.data;
    szot_ir(to, type);
    szot_ir(to, empire);
    for (int i = 0; i < count; ++i) {
        szot_ir(to, fields[i].length);
        new_data.AddData(fields[i].length, fields[i].bytes);
    }
    szot_ir(to, 0);
}

void Multi_Send(int type, int empire, ...) {
    MultiKuldoMezo fields[32];
    int count = 0;
    va_list args;
    va_start(args, empire);
    for (int length = va_arg(args, int); length != 0; length = va_arg(args, int)) {
        const void* bytes = va_arg(args, const void*);
        if (count == 32) {
            va_end(args);
            SDL_Log("Multi_Send: command %d of empire %d has more than 32 fields; not sent", type, empire);
            return;
        }
        fields[count++] = {length, bytes};
    }
    va_end(args);
    Multi_SendFields(type, empire, fields, count);
}

int Multi_GetNextTipus(int low, int high) {
    MultiGameFullData* turn = visszajatszott();
    if (!turn) return -1;
    int32_t& kurzor = turn->Kurzor(low, high);
    const int32_t n = int32_t(turn->index.size());
    for (; kurzor < n; ++kurzor) {
        const MultiIndexTipus& entry = turn->index[size_t(kurzor)];
        if (entry.tipus != -1 && entry.tipus >= low && entry.tipus <= high) return entry.tipus;
    }
    return -1;
}

bool Multi_GetFields(int type, int* empire, MultiMezo* fields, int count) {
    MultiGameFullData* turn = visszajatszott();
    if (!turn) return false;
    int32_t& kurzor = turn->Kurzor(type, type);
    const int32_t n = int32_t(turn->index.size());
    for (; kurzor < n; ++kurzor) {
        MultiIndexTipus& entry = turn->index[size_t(kurzor)];
        if (entry.tipus == -1 || entry.tipus != type) continue;
        entry.tipus = -1;
        ++kurzor;
        if (empire) *empire = entry.empire;
        // Decomp has checked that every field lies inside the data.
        size_t at = size_t(entry.offset) + 4;
        for (int i = 0; i < count; ++i) {
            const int16_t hossz = szo(turn->data, at);
            if (fields[i].length) *fields[i].length = hossz;
            if (hossz == 0) continue; // the record has no more fields: the terminator stays where it is
            const int masol = std::clamp<int>(fields[i].capacity, 0, hossz);
            if (masol > 0 && fields[i].buffer) std::memcpy(fields[i].buffer, turn->data.data() + at + 2, size_t(masol));
            at += 2 + size_t(hossz);
        }
        return true;
    }
    return false;
}

bool Multi_Get(int type, int* empire, ...) {
    MultiMezo fields[16];
    int count = 0;
    va_list args;
    va_start(args, empire);
    while (count < 16) {
        int* length = va_arg(args, int*);
        if (!length) break;
        const int capacity = va_arg(args, int);
        void* buffer = va_arg(args, void*);
        fields[count++] = {length, capacity, buffer};
    }
    va_end(args);
    return Multi_GetFields(type, empire, fields, count);
}

bool Multi_GetExact(const char* who, int type, int& sender, std::initializer_list<MultiPontosMezo> fields) {
    MultiMezo mezok[16];
    int hossz[16] = {};
    int n = 0;
    for (const MultiPontosMezo& m : fields) {
        if (n == 16) break;
        mezok[n] = {&hossz[n], m.meret, m.buffer};
        ++n;
    }
    sender = 0;
    if (!Multi_GetFields(type, &sender, mezok, n)) return false;
    if (sender < 1 || sender > 18) {
        SDL_Log("%s: command %d names no empire (%d); dropped", who, type, sender);
        return false;
    }
    int i = 0;
    for (const MultiPontosMezo& m : fields) {
        if (i == n) break;
        if (hossz[i] != m.meret) {
            SDL_Log("%s: command %d from empire %d has %d bytes in field %d, not %d; dropped", who, type, sender,
                    hossz[i], i + 1, m.meret);
            return false;
        }
        ++i;
    }
    return true;
}

void Multi_Skip(const char* who, int type, const char* kind) {
    int kuldo = 0;
    Multi_GetFields(type, &kuldo, nullptr, 0);
    SDL_Log("%s: command %d from empire %d is no %s command; skipped", who, type, kuldo, kind);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (MultiGameFullData*& turn : datarecv_list) {
        delete turn;
        turn = nullptr;
    }
    datarecv_ido = 0;
    new_data.current = MultiGameData();
    new_data.duplication = MultiGameData();
    Multi_SendLog.clear();
}));
} // namespace
