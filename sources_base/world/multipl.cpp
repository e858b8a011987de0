// The typed command records of a replayed turn; see the header.
#include "sources_base/world/multipl.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

MultiGameFullData* datarecv_list[100];
int32_t datarecv_ido;

namespace {

int16_t szo(const std::vector<uint8_t>& data, size_t at) {
    return int16_t(uint16_t(data[at] | (data[at + 1] << 8)));
}

// The turn being replayed, indexed; null when there is none.
MultiGameFullData* visszajatszott() {
    MultiGameFullData* turn = datarecv_list[((datarecv_ido % 100) + 100) % 100];
    if (turn) turn->Decomp();
    return turn;
}

} // namespace

void MultiGameFullData::Decomp() {
    if (decomposed) return;
    decomposed = true;
    index.clear();
    size_t at = 0;
    while (at < data.size()) {
        const size_t start = at;
        bool ep = data.size() - at >= 4;
        if (ep) at += 4;
        // Each field: a length word, then that many bytes; a 0 word ends the record.
        for (;;) {
            if (!ep || data.size() - at < 2) {
                ep = false;
                break;
            }
            const int16_t hossz = szo(data, at);
            at += 2;
            if (hossz == 0) break;
            if (hossz < 0 || data.size() - at < size_t(hossz)) {
                ep = false;
                break;
            }
            at += size_t(hossz);
        }
        if (!ep) {
            SDL_Log("MultiGameFullData::Decomp: turn %d holds a damaged record at byte %zu; the rest is dropped",
                    int(ido), start);
            break;
        }
        index.push_back({szo(data, start), szo(data, start + 2), int32_t(start)});
    }
    std::stable_sort(index.begin(), index.end(),
                     [](const MultiIndexTipus& a, const MultiIndexTipus& b) { return a.empire > b.empire; });
}

int Multi_GetNextTipus(int low, int high) {
    const MultiGameFullData* turn = visszajatszott();
    if (!turn) return -1;
    for (const MultiIndexTipus& entry : turn->index)
        if (entry.tipus != -1 && entry.tipus >= low && entry.tipus <= high) return entry.tipus;
    return -1;
}

bool Multi_GetFields(int type, int* empire, MultiMezo* fields, int count) {
    MultiGameFullData* turn = visszajatszott();
    if (!turn) return false;
    for (MultiIndexTipus& entry : turn->index) {
        if (entry.tipus == -1 || entry.tipus != type) continue;
        entry.tipus = -1;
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

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (MultiGameFullData*& turn : datarecv_list) {
        delete turn;
        turn = nullptr;
    }
    datarecv_ido = 0;
}));
} // namespace

void Multi_Skip(const char* who, int type, const char* kind) {
    int kuldo = 0;
    Multi_GetFields(type, &kuldo, nullptr, 0);
    SDL_Log("%s: command %d from empire %d is no %s command; skipped", who, type, kuldo, kind);
}
