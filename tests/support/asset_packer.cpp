// Writes asset files in the packed and enciphered forms; see the header.
#include "tests/support/asset_packer.h"

#include "kxlib/Tools/StringEncoder.h"

#include <lz4.h>

#include <random>
#include <stdexcept>

namespace testsupport {

// Builds asset files in memory as byte strings. Content is first packed into an LZ4 block, then
// given its lengths, then enciphered, and last comes the four-byte tag, which stays plain. A
// package packs its directory the same way and appends the members' data as it stands.
std::string le32(uint32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = char(value >> (8 * i));
    return out;
}

uint32_t asset_seed(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    uint32_t h = 0;
    for (char c : file) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        // The byte is added sign-extended, so 0xE9 counts as -23 modulo 2^32. Both "a" and
        // "Data/A" give 97 * 65599 = 6363103.
        h = (h + uint32_t(int(static_cast<signed char>(c)))) * 65599u;
    }
    return h;
}

std::string asset_key_text(uint64_t key) {
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[size_t(i)] = char(key >> (8 * i));
    return StringEncoder::base64_encode(StringEncoder::raw_encdec(bytes, 0, true), true);
}

// Works on its own copy of the bytes and keeps their length, so the lengths written in a header
// hold before and after.
std::string encipher(std::string bytes, uint64_t key, uint32_t seed, uint32_t offset) {
    const unsigned long k = key;
    StringEncoder::file_encdec(bytes.data(), int(bytes.size()), k, seed, int(offset));
    return bytes;
}

std::string lz4_block(const std::string& content) {
    // The bound is the worst case for this input, so packing has room even when the content grows;
    // the string is then cut to the n bytes written.
    std::string out(size_t(LZ4_compressBound(int(content.size()))), '\0');
    const int n = LZ4_compress_default(content.data(), out.data(), int(content.size()), int(out.size()));
    if (n <= 0) throw std::runtime_error("liblz4 failed to pack test data");
    out.resize(size_t(n));
    return out;
}

std::string enciphered_file(const std::string& content, uint64_t key, const std::string& name) {
    return "neXk" + encipher(content, key, asset_seed(name), 0);
}

std::string packed_file(uint32_t packed_length, uint32_t length, const std::string& block) {
    return "pcXk" + le32(packed_length) + le32(length) + block;
}

std::string packed_file(const std::string& content) {
    const std::string block = lz4_block(content);
    return packed_file(uint32_t(block.size()), uint32_t(content.size()), block);
}

std::string packed_enciphered_file(const std::string& content, uint64_t key, const std::string& name) {
    const std::string block = lz4_block(content);
    // The two lengths are enciphered with the block as one stream, so the block starts at stream
    // offset 8.
    const std::string body = le32(uint32_t(block.size())) + le32(uint32_t(content.size())) + block;
    return "ecXk" + encipher(body, key, asset_seed(name), 0);
}

std::string package_directory(const std::vector<package_member>& members) {
    std::string out;
    // No positions are stored: a member's data starts where the lengths of those before it add up
    // to, so package_file must append data in this same order.
    for (const package_member& m : members)
        out += le32(uint32_t(m.data.size())) + le32(uint32_t(m.name.size())) + m.name;
    return out;
}

std::string package_file(const std::vector<package_member>& members) {
    std::string out = packed_file(package_directory(members));
    for (const package_member& m : members)
        out += m.data;
    return out;
}

std::string sample_bytes(size_t length, uint32_t seed) {
    static const char* words[] = {"ship ", "planet ", "colony ", "0.125 ", "\"name\": ", "{\"x\": ", "}, "};
    // The standard fixes this generator's sequence, so a seed gives the same bytes on each run,
    // and a shorter length gives a prefix of a longer one.
    std::mt19937 rng(seed);
    std::string out;
    out.reserve(length);
    while (out.size() < length) {
        if (rng() % 4 == 0) {
            out += char(rng());
            continue;
        }
        // A word is cut off once the length is reached, which keeps the result exact.
        for (const char* w = words[rng() % 7]; *w && out.size() < length; ++w)
            out += *w;
    }
    return out;
}

} // namespace testsupport
