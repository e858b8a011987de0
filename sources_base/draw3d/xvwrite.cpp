// The writer of mesh archives; see the header.
#include "sources_base/draw3d/xvwrite.h"

#include "sources_base/draw3d/rotate.h"

#include <cstring>

namespace {
// Lays the entries' bytes end to end, then appends one directory record per entry, its start
// offset as four little-endian bytes and its zero-padded name, and the entry count last.
void put_i32(std::vector<uint8_t>& out, int32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(uint32_t(v) >> shift));
}
} // namespace

std::vector<uint8_t> xv_archive(const std::vector<xv_entry>& entries) {
    if (entries.size() > size_t(XV_MAX_ENTRIES)) return {};
    std::vector<uint8_t> out;
    std::vector<int32_t> offsets;
    for (const xv_entry& e : entries) {
        // A name must be shorter than its field, so at least one zero byte ends it; refusing it
        // here also keeps the copy below inside the buffer.
        if (e.name.size() >= sizeof(XVDirEntry::name)) return {};
        offsets.push_back(int32_t(out.size()));
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        put_i32(out, offsets[i]);
        char name[sizeof(XVDirEntry::name)] = {};
        std::memcpy(name, entries[i].name.data(), entries[i].name.size());
        out.insert(out.end(), name, name + sizeof name);
    }
    put_i32(out, int32_t(entries.size()));
    return out;
}
