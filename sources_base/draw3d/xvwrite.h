// The writer of mesh archives (".xv"): named entries one after the other, then the directory and the count, as
// the archive reader reads them. The data generator and the tests build their archives with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct xv_entry {
    std::string name;          // at most 63 characters
    std::vector<uint8_t> data; // the entry's bytes
};

// The bytes of an archive holding the entries in order; empty when a name does not fit its field or there are
// more entries than a directory holds.
std::vector<uint8_t> xv_archive(const std::vector<xv_entry>& entries);
