// Test-side writer of the packed and enciphered asset forms and of package files, built from the format
// description with hand-laid headers: "neXk" + enciphered content; "pcXk" + u32 P + u32 U + LZ4 block;
// "ecXk" + the packed form's lengths and block enciphered from stream offset 0; a package is a packed
// directory ({u32 data length, u32 name length, name}...) followed by the members' data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

std::string le32(uint32_t value);

// The cipher seed of a file: the 65599 name hash of its lower-cased name without the folder.
uint32_t asset_seed(const std::string& name);
// The key text from which the asset layer derives key (the 8 little-endian bytes, scrambled, in base64).
std::string asset_key_text(uint64_t key);
// Bytes enciphered (or deciphered) as if they stood at stream offset offset.
std::string encipher(std::string bytes, uint64_t key, uint32_t seed, uint32_t offset);
// One LZ4 block, made by liblz4.
std::string lz4_block(const std::string& content);

std::string enciphered_file(const std::string& content, uint64_t key, const std::string& name);
std::string packed_file(const std::string& content);
// The packed form of given lengths and block, for damaged files.
std::string packed_file(uint32_t packed_length, uint32_t length, const std::string& block);
std::string packed_enciphered_file(const std::string& content, uint64_t key, const std::string& name);

struct package_member {
    std::string name;
    std::string data;
};
// The directory alone (unpacked), for building damaged packages.
std::string package_directory(const std::vector<package_member>& members);
std::string package_file(const std::vector<package_member>& members);

// Deterministic bytes that do not pack to nothing (runs of words with noise).
std::string sample_bytes(size_t length, uint32_t seed);

} // namespace testsupport
