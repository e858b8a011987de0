// Colony terrain data for tests: writers of the terrain description "colony/TerepLeiro.txt" (background and
// descriptor paragraphs) and of the generated map files "colony/gen_maps/%d.map", and the loading of both from a
// legacy data folder.
#pragma once

#include "sources_base/colony/colony_terrain.h"
#include "tests/support/legacy_files.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

struct background_paragraph {
    std::string sky = "egbolt.xvb";
    int fog[3] = {10, 20, 30};
    std::vector<int> match;
    std::vector<int> extra;
};

struct descriptor_paragraph {
    int surface = 0;
    std::vector<int> codes;
    std::string mesh = "terep.xvb";
    std::string extra1 = "fa.xvb";
    std::string extra2 = "to.xvb";
    std::string picture = "kep.bmp";
    int offset = 0; // the text's height offset (110 is added when it is read)
    std::string extra3 = "viz.xvb";
    int defaultX = 100, defaultY = 100;
};

inline std::string number_list(const std::vector<int>& numbers) {
    std::string line;
    for (size_t i = 0; i < numbers.size(); ++i) line += (i ? ", " : "") + std::to_string(numbers[i]);
    return line;
}

// The terrain description: every background paragraph, then every descriptor paragraph, with a comment line first.
inline std::string terrain_text(const std::vector<background_paragraph>& backgrounds,
                                const std::vector<descriptor_paragraph>& descriptors) {
    std::vector<std::string> lines = {"; terrain description"};
    for (const background_paragraph& b : backgrounds) {
        lines.push_back("[hatter]");
        lines.push_back("\"" + b.sky + "\" ; sky");
        lines.push_back(number_list({b.fog[0], b.fog[1], b.fog[2]}));
        lines.push_back(number_list(b.match));
        lines.push_back(number_list(b.extra));
        lines.push_back("");
    }
    for (const descriptor_paragraph& d : descriptors) {
        lines.push_back("[felszin]");
        lines.push_back(std::to_string(d.surface) + " ; surface");
        lines.push_back(number_list(d.codes));
        for (const std::string* name : {&d.mesh, &d.extra1, &d.extra2, &d.picture})
            lines.push_back("\"" + *name + "\"");
        lines.push_back(std::to_string(d.offset));
        lines.push_back("\"" + d.extra3 + "\"");
        lines.push_back("\"unused\"");
        lines.push_back(std::to_string(d.defaultX) + " " + std::to_string(d.defaultY));
        lines.push_back("\"unused\"");
        lines.push_back("");
    }
    return crlf_lines(lines);
}

// One generated map: the two blocking bitmaps, the height index map and heights, the palette and the stored v.
struct terrain_map {
    uint8_t buildBlocking[50][13] = {};
    uint8_t unitBlocking[50][13] = {};
    uint8_t heightIndexMap[2500] = {};
    int16_t heightMap[2500] = {};
    std::vector<float> palette;
    float v = 0.0f;

    // Marks block column c of block row r as blocked in the building bitmap.
    void block(int c, int r) { buildBlocking[r][c / 4] |= uint8_t(1u << (2 * (c % 4))); }

    std::string bytes() const {
        std::string out;
        auto put = [&out](const void* data, size_t size) { out.append(static_cast<const char*>(data), size); };
        put(buildBlocking, sizeof buildBlocking);
        put(unitBlocking, sizeof unitBlocking);
        put(heightIndexMap, sizeof heightIndexMap);
        put(heightMap, sizeof heightMap);
        const int32_t n = int32_t(palette.size());
        put(&n, 4);
        if (n) put(palette.data(), 4 * palette.size());
        put(&v, 4);
        return out;
    }
};

// Descriptor i serves surface type i, for the eight types.
inline std::vector<descriptor_paragraph> one_descriptor_per_surface() {
    std::vector<descriptor_paragraph> descriptors(8);
    for (int i = 0; i < 8; ++i) descriptors[i].surface = i;
    return descriptors;
}

inline std::string map_name(int descriptor) {
    return "dataraw/colony/gen_maps/" + std::to_string(descriptor) + ".map";
}

// Writes the description and the given maps (map i for descriptor i) and loads the tables.
inline void load_terrain(const LegacyDataDir& folder, const std::vector<background_paragraph>& backgrounds,
                         const std::vector<descriptor_paragraph>& descriptors,
                         const std::vector<terrain_map>& maps = {}) {
    folder.write("dataraw/colony/terepleiro.txt", terrain_text(backgrounds, descriptors));
    for (size_t i = 0; i < maps.size(); ++i) folder.write(map_name(int(i)), maps[i].bytes());
    InitHatterekEsTerepek();
}

} // namespace testsupport
