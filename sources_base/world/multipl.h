// The typed command records of the lock-step turns as the modules' replay steps take them back: the turn data of
// all players of one turn, its record index in replay order (empires from the highest down, each in send order),
// and the two takes every replay step uses. Legacy thread only.
//
// A record: i16 type, i16 empire, then fields of an i16 length (1 to 32767) and that many bytes, closed by an i16 0;
// little-endian. Turn data from peers is not trusted: a record that runs past the data or carries a negative length
// ends the index there.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// One entry of a turn's record index.
struct MultiIndexTipus {
    int16_t tipus;  // the record type, -1 once the record has been taken
    int16_t empire;
    int32_t offset; // where the record starts in the turn's data
};

// All players' data of one turn as known here.
class MultiGameFullData {
public:
    int32_t ido = 0;                      // the turn number
    std::vector<uint8_t> data;            // the records of every sender, concatenated
    std::vector<MultiIndexTipus> index;   // built by Decomp
    bool decomposed = false;

    // Builds the index once: every whole record in data order, then stably sorted by empire, highest first.
    void Decomp();
};

// The ring of turns by number modulo 100 (owned here: the reset deletes them) and the turn being replayed.
extern MultiGameFullData* datarecv_list[100];
extern int32_t datarecv_ido;

// One field to take: its stored length goes to *length (0 when the record has no such field), and at most capacity
// bytes of it are copied into buffer.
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
