// One 64-bit hash over every world table of the legacy game, for determinism tests: two runs that make the
// same moves must end with the same hash. The tables are listed as byte spans in a fixed order; a module that
// adds world tables adds its spans to WorldSpans().
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct WorldSpan {
    const char* name;
    const void* data;
    size_t size;
    // The local player's own table (who the local empire is, its contact list, its spy reports, its greetings):
    // saved with the game, but each peer of a network game holds its own player's.
    bool viewer = false;
};

// Every world table as byte spans, in a fixed order. Growable tables contribute their records 0 to their
// count (what a saved game carries), so that spare capacity does not enter the hash.
std::vector<WorldSpan> WorldSpans();

// FNV-1a over the size and bytes of every span of WorldSpans().
uint64_t WorldHash();
// The same over the spans every peer of a network game holds alike, whichever empire it plays: all but the
// viewer's own.
uint64_t SharedWorldHash();
// The same over the spans of the given names only (every span of a name, in WorldSpans() order): golden hashes of
// one part of the world that stay put when other tables join the hash.
uint64_t WorldHash(std::initializer_list<const char*> names);
// The same over every span but those of the given names.
uint64_t WorldHashExcept(std::initializer_list<const char*> names);
// The shared spans but those of the given names: what the peers hold alike besides state a Part keeps per machine.
uint64_t SharedWorldHashExcept(std::initializer_list<const char*> names);
// The hash of each span name (all spans of a name together), the viewer's own left out with shared_only: where
// two worlds differ, by name.
std::map<std::string, uint64_t> WorldHashByName(bool shared_only = false);
// The names whose hashes differ between two such maps, separated by spaces ("" when none).
std::string WorldHashDifference(const std::map<std::string, uint64_t>& a, const std::map<std::string, uint64_t>& b);

} // namespace testsupport
