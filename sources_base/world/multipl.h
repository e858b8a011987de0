// The typed command records of the lock-step turns: the own turn data that every player command is written into
// (Multi_Send), the turn data of all players of one turn with its record index in replay order (empires from the
// highest down, each in send order), and the two takes every replay step uses. Legacy thread only.
//
// A record: i16 type, i16 empire, then fields of an i16 length (1 to 32767) and that many bytes, closed by an i16 0;
// little-endian. Turn data from peers is not trusted: each sender's data of a turn (a contribution) is indexed whole
// or not at all, so that every peer holding it drops the same records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// One player's turn data in transit.
struct MultiGameData {
    int16_t id = -1;           // the empire whose data this is; 0 for the host's merged data at a client
    std::vector<uint8_t> data; // the records

    MultiGameData() = default;
    MultiGameData(int sender, size_t length, const void* bytes);
};

// The builder of the own turn data: Multi_Send appends to current; the turn step hands duplication on.
class MultiGameComposer {
public:
    MultiGameData current;
    MultiGameData duplication;

    // Appends n bytes to current (nothing for n <= 0).
    void AddData(int n, const void* bytes);
    // Empties current; its id stays.
    void Clear();
    // Copies current into duplication.
    void CreateDuplication();
    // Hands the whole records of current up to limit bytes over into duplication and keeps the rest in current
    // for the next turn; a first record longer than the limit goes alone. Answers the bytes kept back.
    size_t HandOver(size_t limit);
};
extern MultiGameComposer new_data;

// One entry of a turn's record index.
struct MultiIndexTipus {
    int16_t tipus;  // the record type, -1 once the record has been taken
    int16_t empire;
    int32_t offset; // where the record starts in the turn's data
};

// Where one sender's data lies in a turn's data: the sender's empire, or 0 for the host's merged data at a client.
struct MultiContribution {
    int16_t empire;
    int32_t start;
    int32_t end;
};

// The end of the whole record that starts at `at` in the first `size` bytes of data, 0 when it is damaged.
size_t Multi_RecordEnd(const uint8_t* data, size_t size, size_t at);

// Why a contribution of turn data fails the checks it passes before it is replayed, null when it passes: every
// record whole; with `empire` above 0 every record of that empire (a player's own data). Every peer that holds the
// contribution checks it alike.
// With `record_fault`, each whole record is also handed to it (the data, the record's start, its type) in the same
// walk: its answer, when not null, is the contribution's fault.
const char* Multi_ContributionFault(const uint8_t* data, size_t size, int empire,
                                    const char* (*record_fault)(const uint8_t* data, size_t at, int type) = nullptr);

// A signature of a seat (Ed25519), over a turn or a share of one.
constexpr int MULTI_SIGNATURE_SIZE = 64;

// The signatures that come with a turn: the host seat's over the merged data, and each player's seat's over his
// share as he handed it over (carried in the merged turn, so that a holder can show what a player signed).
struct MultiTurnSeal {
    int32_t signer = 0; // the empire of the host seat whose signature is over the whole data; 0 none
    uint8_t signature[MULTI_SIGNATURE_SIZE] = {};
    uint32_t shares = 0; // bit e: share[e] is empire e's signature over its share
    uint8_t share[9][MULTI_SIGNATURE_SIZE] = {};
};

// A returning player's version of a turn the new host of a host change lacked: the old host's merged data as he
// holds it, under the old host's seal.
struct MultiHeldVersion {
    int holder;
    std::vector<uint8_t> data;
    MultiTurnSeal seal;
};

// All players' data of one turn as known here.
class MultiGameFullData {
public:
    // The contribution table's entries: one a sender; a tenth sender is refused.
    static constexpr int CONTRIBUTIONS = 9;

    int32_t ido = 0;                      // the turn number
    int32_t indexCapacity = 0;            // grows by 50 entries
    int32_t contributionCount = 0;
    bool complete = false;                // every player's data of the turn is here
    bool resent = false;                  // received whole from a peer
    bool decomposed = false;              // index has been built
    std::vector<MultiIndexTipus> index;   // built by Decomp; its size is the entries in use
    MultiContribution contributions[CONTRIBUTIONS] = {};
    std::vector<uint8_t> data;            // the records of every sender, concatenated in the order added
    // The host: the shares' signatures as they came, and once it sends the turn its own seal (or the seal of the
    // departed host whose turn it is). A client: its own share's signature until the host's turn comes, then the
    // host's seal as it came and passed its check (none when it did not).
    MultiTurnSeal seal;
    // The new host of a host change: the versions of this turn under the old host's valid seal that the returning
    // players sent, kept until the turn is complete; the turn is then the old host's as they hold it.
    std::vector<MultiHeldVersion> wholeReports;

    // Builds the index once: the records of every contribution that passes its checks (the whole data as one
    // when none is marked), in data order, then stably sorted by empire, highest first. A contribution of sender e
    // holds e's records only; the host's merged data (sender 0) any empire's. A contribution that fails is dropped
    // whole, with one log line.
    void Decomp();
    // Frees the index after the replay.
    void FreeIndex();

    // Where the search for a type range (one type: low = high) goes on in index: every entry of the range before
    // it is taken, since a take always takes the first untaken entry of its type. A replay asks the same few types
    // and ranges again and again; without this each take would scan the taken entries anew.
    int32_t& Kurzor(int low, int high);

private:
    struct KurzorHely {
        uint32_t kulcs; // (low << 16 | high) + 1, 0 an empty slot
        int32_t hely;
    };
    KurzorHely kurzorok_[128] = {};
    int32_t tulcsordult_ = 0;
};

// The ring of turns by number modulo 100 (owned here: the reset deletes them) and the turn being replayed.
extern MultiGameFullData* datarecv_list[100];
extern int32_t datarecv_ido;

// While a game runs (GameStarted), appends one record to the own turn data: the type, the low 16 bits of the
// empire, then (int length, const void* bytes) pairs ended by a length of 0. A record that cannot be written whole
// (a field longer than 32767 bytes or negative) is refused with one log line.
void Multi_Send(int type, int empire, ...);
// The same with the fields as (length, bytes) pairs.
struct MultiKuldoMezo {
    int length;
    const void* bytes;
};
void Multi_SendFields(int type, int empire, const MultiKuldoMezo* fields, int count);

// Every Multi_Send call with its fields, kept only while Multi_SendLog_Enabled is set (the test programs set it, so
// that a test sees what a screen sent whether or not a game runs); the program never sets it.
struct MultiSendRecord {
    int type;
    int empire;
    std::vector<uint8_t> data;     // the fields' bytes, concatenated
    std::vector<int> lengths = {}; // each field's length, in order
};
extern bool Multi_SendLog_Enabled;
extern std::vector<MultiSendRecord> Multi_SendLog;

// One field to take: its stored length goes to *length (0 when the record has no such field), and at most capacity
// bytes of it are copied into buffer (a receiver that needs the whole field compares the length).
struct MultiMezo {
    int* length;
    int capacity;
    void* buffer;
};

// The type of the first untaken record of the replayed turn whose type lies in low to high, -1 when none.
int Multi_GetNextTipus(int low, int high);
// Takes the first untaken record of the type from the replayed turn: its empire into *empire, its fields in order
// into the given fields. False when there is none (nothing is written then).
bool Multi_GetFields(int type, int* empire, MultiMezo* fields, int count);
// The same with the fields as (int* length, int capacity, void* buffer) triples, ended by a null length pointer.
bool Multi_Get(int type, int* empire, ...);

// A field that must have exactly meret bytes.
struct MultiPontosMezo {
    void* buffer;
    int meret;
};
// Takes the first untaken record of the type for the replay step named who. True when its sender is an empire
// (1 to 18) and every field has exactly its size; a record that does not is taken and dropped with one log line.
bool Multi_GetExact(const char* who, int type, int& sender, std::initializer_list<MultiPontosMezo> fields);
// Takes the first untaken record of a type that the replay step named who owns but nothing sends, so that the
// replay goes on past it; one log line names it, kind saying whose commands these are.
void Multi_Skip(const char* who, int type, const char* kind);
