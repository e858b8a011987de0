// The project's cipher constants in one place: the fixed ones that stored data depend on, and the keys a
// deployment may replace at start-up (before the first use). Never log the keys.
#pragma once

#include <cstdint>
#include <string>

namespace cipher_constants {

// Fixed: stored data depend on them. The integer hash of the keystreams (multiply-xorshift rounds) and
// the addend that separates the asset cipher's two per-file words.
inline constexpr uint32_t inthash_mul1 = 0x7feb352du;
inline constexpr uint32_t inthash_mul2 = 0x846ca68bu;
inline constexpr uint32_t file_seed_addend = 0x9e3779b9u;

// Fixed: stored data depend on it. The scrambler's default seed (StringEncoder::raw_encdec with seed 0),
// which is also the key of the user's properties files (DataManager).
inline constexpr uint32_t default_crypt_key = 0x5a17c3e9u;

// The score service's RSA public key: base64 of the DER key scrambled with raw_encdec under the default seed.
// Empty by default: the desktop build talks to no score service, so RSA encryption fails cleanly.
inline constexpr const char* default_rsa_pub_key = "";

// The asset file key text (AssetHelper::filekey_base64): base64 of the 8 little-endian bytes of the 64-bit
// asset file key, scrambled with raw_encdec under the default seed: the key of the game's asset packages. The
// program entry sets the text (a "filekey" in "qtv.settings" replaces it) before the first file is opened.
// Obfuscation, not a secret; still never logged.
inline constexpr const char* default_filekey_base64 = "Rq3ZtkPm9Xa";

// The scrambler's default seed in use; 0 is not accepted (it means "the default" to raw_encdec).
uint32_t cryptKey();
void setCryptKey(uint32_t key);

// The stored RSA public key text in use; read once, at the first StringEncoder::rsa_encode.
const std::string& rsaPubKey();
void setRsaPubKey(const std::string& text);

// Restores the defaults (tests).
void reset();

} // namespace cipher_constants
