// Encoders, digests and ciphers. The digests, AES, RSA and ECDSA are libtomcrypt's (with libtommath); the CRC,
// base64, URL encoding and the two keystreams are ours.
#include "kxlib/Tools/StringEncoder.h"

#include "kxlib/Tools/cipher_constants.h"

#include <SDL_log.h>
#include <sodium.h>
#include <sys/random.h>
#include <tomcrypt.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

static_assert(sizeof(unsigned long) == 8, "the asset cipher's key is 64 bits");

namespace {

constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> crc_32_tab = make_crc_table();

constexpr char encoding_table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char encoding_table_urlsafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int mod_table[] = {0, 2, 1};

// Both alphabets decode; every other byte decodes as 0. Built at compile time, so the first decode has no
// set-up to race on.
constexpr std::array<uint8_t, 256> make_decoding_table() {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 64; ++i)
        table[uint8_t(encoding_table[i])] = uint8_t(i);
    table[uint8_t('-')] = 62;
    table[uint8_t('_')] = 63;
    return table;
}

constexpr std::array<uint8_t, 256> decoding_table = make_decoding_table();

unsigned randseed = cipher_constants::default_crypt_key;

bool tomcryptinitialised = false;
bool rsainitialised = false;
bool rsainiterror = false;
bool yarrow_started = false;
bool rsakey_loaded = false;
int hash_idx = -1;
int prng_idx = -1;
int sha256_idx = -1;
int system_prng_idx = -1;
prng_state yarrow;
rsa_key rsakey;

bool is_ascii_alnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The Yarrow generator picks the RSA session keys, so its seed must not be guessable: take it from the
// kernel.
bool seed_yarrow() {
    unsigned char entropy[32];
    size_t got = 0;
    while (got < sizeof(entropy)) {
        const ssize_t n = getrandom(entropy + got, sizeof(entropy) - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += size_t(n);
    }
    const bool ok = yarrow_add_entropy(entropy, sizeof(entropy), &yarrow) == CRYPT_OK &&
                    yarrow_ready(&yarrow) == CRYPT_OK;
    std::memset(entropy, 0, sizeof(entropy));
    return ok;
}

// Registers AES, seeds the generator and imports the stored public key; any failure disables rsa_encode.
void init_rsa() {
    rsainitialised = true;
    rsainiterror = true;
    register_cipher(&aes_desc);
    if (hash_idx < 0 || prng_idx < 0) {
        SDL_Log("StringEncoder: SHA-1 or Yarrow is missing from libtomcrypt; RSA encryption is off");
        return;
    }
    if (yarrow_start(&yarrow) != CRYPT_OK) {
        SDL_Log("StringEncoder: the Yarrow generator does not start; RSA encryption is off");
        return;
    }
    yarrow_started = true;
    if (!seed_yarrow()) {
        SDL_Log("StringEncoder: no entropy for the Yarrow generator; RSA encryption is off");
        return;
    }
    const std::string& stored = cipher_constants::rsaPubKey();
    if (stored.empty()) {
        SDL_Log("StringEncoder: no RSA public key is set; RSA encryption is off");
        return;
    }
    const std::string der = StringEncoder::raw_encdec(StringEncoder::base64_decode(stored), 0, false);
    const int err = rsa_import(bytes(der), der.size(), &rsakey);
    if (err != CRYPT_OK) {
        SDL_Log("StringEncoder: the stored RSA public key cannot be imported (%s); RSA encryption is off",
                error_to_string(err));
        return;
    }
    rsakey_loaded = true;
    rsainiterror = false;
}

} // namespace

// Checksums.

unsigned StringEncoder::updateCRC32(unsigned char byte, unsigned crc) {
    return crc_32_tab[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

unsigned StringEncoder::crc32buf(const char* data, unsigned long length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned long i = 0; i < length; ++i)
        crc = updateCRC32(uint8_t(data[i]), crc);
    return ~crc;
}

unsigned StringEncoder::crc32(const std::string& data) {
    return crc32buf(data.data(), data.size());
}

unsigned StringEncoder::crc32stream(unsigned (*reader)(char* buffer, unsigned capacity, unsigned user),
                                    unsigned user) {
    char buffer[4096];
    uint32_t crc = 0xFFFFFFFFu;
    for (;;) {
        unsigned got = reader(buffer, sizeof(buffer), user);
        if (got == 0) break;
        // A reader claiming more than it was given room for must not make us read past the buffer.
        if (got > sizeof(buffer)) {
            SDL_Log("crc32stream: the reader claims %u bytes of a %u-byte buffer", got,
                    unsigned(sizeof(buffer)));
            got = sizeof(buffer);
        }
        for (unsigned i = 0; i < got; ++i)
            crc = updateCRC32(uint8_t(buffer[i]), crc);
    }
    return ~crc;
}

// Text encodings.

std::string StringEncoder::base64_encode(unsigned char* data, unsigned length, bool urlsafe) {
    if (!data || length == 0) return {};
    const char* alphabet = urlsafe ? encoding_table_urlsafe : encoding_table;
    std::string out;
    out.reserve(4 * ((size_t(length) + 2) / 3));
    for (unsigned i = 0; i < length; i += 3) {
        const uint32_t a = data[i];
        const uint32_t b = i + 1 < length ? data[i + 1] : 0;
        const uint32_t c = i + 2 < length ? data[i + 2] : 0;
        const uint32_t triple = (a << 16) | (b << 8) | c;
        out += alphabet[(triple >> 18) & 63];
        out += alphabet[(triple >> 12) & 63];
        out += alphabet[(triple >> 6) & 63];
        out += alphabet[triple & 63];
    }
    const int padding = mod_table[length % 3];
    if (urlsafe)
        out.resize(out.size() - size_t(padding));
    else
        out.replace(out.size() - size_t(padding), size_t(padding), size_t(padding), '=');
    return out;
}

std::string StringEncoder::base64_encode(const std::string& data, bool urlsafe) {
    // The pointer form only reads its input.
    unsigned char* in = const_cast<unsigned char*>(bytes(data));
    return base64_encode(in, unsigned(data.size()), urlsafe);
}

std::string StringEncoder::base64_decode(const std::string& text) {
    if (text.empty()) return {};
    std::string in = text;
    if (in.size() % 4 != 0) in.append(4 - in.size() % 4, '=');
    size_t out_length = in.size() / 4 * 3;
    if (in[in.size() - 1] == '=') --out_length;
    if (in[in.size() - 2] == '=') --out_length;
    std::string out;
    out.reserve(out_length);
    for (size_t i = 0; i < in.size(); i += 4) {
        uint32_t triple = 0;
        for (size_t k = 0; k < 4; ++k)
            triple = (triple << 6) | (in[i + k] == '=' ? 0u : decoding_table[uint8_t(in[i + k])]);
        for (int shift = 16; shift >= 0 && out.size() < out_length; shift -= 8)
            out += char((triple >> shift) & 0xFF);
    }
    return out;
}

std::string StringEncoder::url_encode(const std::string& text, const std::string& allowed) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (is_ascii_alnum(uint8_t(c)) || allowed.find(c) != std::string::npos) {
            out += c;
        } else {
            out += '%';
            out += to_hex(char(uint8_t(c) >> 4));
            out += to_hex(c);
        }
    }
    return out;
}

std::string StringEncoder::url_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
        } else if (i + 2 < text.size()) {
            const unsigned hi = uint8_t(from_hex(text[i + 1]));
            const unsigned lo = uint8_t(from_hex(text[i + 2]));
            out += char(((hi << 4) | lo) & 0xFF);
            i += 2;
        }
        // A '%' with fewer than two characters after it is dropped; those characters are copied.
    }
    return out;
}

char StringEncoder::to_hex(char v) {
    return "0123456789abcdef"[uint8_t(v) & 15];
}

char StringEncoder::from_hex(char c) {
    if (c >= '0' && c <= '9') return char(c - '0');
    const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return char(lower - 87);
}

// Digests and ciphers.

void StringEncoder::inittomcrypt() {
    if (tomcryptinitialised) return;
    tomcryptinitialised = true;
    ltc_mp = ltm_desc;
    register_prng(&yarrow_desc);
    register_hash(&sha1_desc);
    prng_idx = find_prng("yarrow");
    hash_idx = find_hash("sha1");
    register_prng(&sprng_desc);
    register_hash(&sha256_desc);
    system_prng_idx = find_prng("sprng");
    sha256_idx = find_hash("sha256");
}

std::string StringEncoder::sha256_hash(const std::string& data) {
    inittomcrypt();
    if (sha256_idx < 0) return {};
    unsigned char digest[32];
    unsigned long length = sizeof(digest);
    if (hash_memory(sha256_idx, bytes(data), data.size(), digest, &length) != CRYPT_OK) return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string StringEncoder::random_bytes(size_t n) {
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
        const ssize_t r = getrandom(out.data() + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return {};
        got += size_t(r);
    }
    return out;
}

bool StringEncoder::ecdsa_make_key(std::string& private_der, std::string& public_point) {
    inittomcrypt();
    if (system_prng_idx < 0) return false;
    ecc_key key;
    // 32 bytes: the P-256 curve.
    if (ecc_make_key(nullptr, system_prng_idx, 32, &key) != CRYPT_OK) return false;
    unsigned char der[256], point[128];
    unsigned long der_length = sizeof(der), point_length = sizeof(point);
    const bool ok = ecc_export(der, &der_length, PK_PRIVATE, &key) == CRYPT_OK &&
                    ecc_ansi_x963_export(&key, point, &point_length) == CRYPT_OK;
    ecc_free(&key);
    if (ok) {
        private_der.assign(reinterpret_cast<const char*>(der), der_length);
        public_point.assign(reinterpret_cast<const char*>(point), point_length);
    }
    std::memset(der, 0, sizeof(der));
    return ok;
}

std::string StringEncoder::ecdsa_sign(const std::string& private_der, const std::string& digest) {
    inittomcrypt();
    if (system_prng_idx < 0 || private_der.empty() || digest.size() != 32) return {};
    ecc_key key;
    if (ecc_import(bytes(private_der), private_der.size(), &key) != CRYPT_OK) return {};
    unsigned char signature[128];
    unsigned long length = sizeof(signature);
    const bool ok = key.type == PK_PRIVATE &&
                    ecc_sign_hash_rfc7518(bytes(digest), digest.size(), signature, &length, nullptr, system_prng_idx,
                                          &key) == CRYPT_OK;
    ecc_free(&key);
    return ok ? std::string(reinterpret_cast<const char*>(signature), length) : std::string();
}

bool StringEncoder::ecdsa_verify(const std::string& public_point, const std::string& digest,
                                 const std::string& signature) {
    inittomcrypt();
    // Only the uncompressed point of P-256 and the two 32-byte halves of its signature are looked at.
    if (public_point.size() != 65 || uint8_t(public_point[0]) != 4 || digest.size() != 32 || signature.size() != 64)
        return false;
    ecc_key key;
    if (ecc_ansi_x963_import(bytes(public_point), public_point.size(), &key) != CRYPT_OK) return false;
    int valid = 0;
    const int err =
        ecc_verify_hash_rfc7518(bytes(signature), signature.size(), bytes(digest), digest.size(), &valid, &key);
    ecc_free(&key);
    return err == CRYPT_OK && valid == 1;
}

namespace {
// libsodium picks its fastest code once per process; false when it cannot start.
bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

bool StringEncoder::ed25519_make_key(std::string& secret, std::string& public_key) {
    if (!sodium_ready()) return false;
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    if (crypto_sign_keypair(pk, sk) != 0) return false;
    secret.assign(reinterpret_cast<const char*>(sk), sizeof sk);
    public_key.assign(reinterpret_cast<const char*>(pk), sizeof pk);
    sodium_memzero(sk, sizeof sk);
    return true;
}

std::string StringEncoder::ed25519_sign(const std::string& secret, const std::string& message) {
    if (!sodium_ready() || secret.size() != crypto_sign_SECRETKEYBYTES) return {};
    unsigned char signature[crypto_sign_BYTES];
    if (crypto_sign_detached(signature, nullptr, bytes(message), message.size(), bytes(secret)) != 0) return {};
    return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
}

bool StringEncoder::ed25519_verify(const std::string& public_key, const std::string& message,
                                   const std::string& signature) {
    if (!sodium_ready() || public_key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(bytes(signature), bytes(message), message.size(), bytes(public_key)) == 0;
}

std::string StringEncoder::sha1_hash(const std::string& data) {
    inittomcrypt();
    if (hash_idx < 0) return {};
    unsigned char digest[20];
    unsigned long length = sizeof(digest);
    if (hash_memory(hash_idx, bytes(data), data.size(), digest, &length) != CRYPT_OK) return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string StringEncoder::aes256_encdec(const std::string& data, const std::string& key, bool encrypt) {
    if (data.empty()) return {};
    symmetric_key skey;
    const int err = rijndael_setup(bytes(key), int(key.size()), 0, &skey);
    if (err != CRYPT_OK) {
        SDL_Log("aes256_encdec: AES refuses a key of %u bytes", unsigned(key.size()));
        return {};
    }
    std::string out((data.size() + 15) / 16 * 16, '\0');
    unsigned char* dst = reinterpret_cast<unsigned char*>(out.data());
    for (size_t i = 0; i < out.size(); i += 16) {
        unsigned char block[16] = {};
        std::memcpy(block, data.data() + i, std::min<size_t>(16, data.size() - i));
        if (encrypt)
            rijndael_ecb_encrypt(block, dst + i, &skey);
        else
            rijndael_ecb_decrypt(block, dst + i, &skey);
    }
    rijndael_done(&skey);
    return out;
}

bool StringEncoder::rsa_check_signature(const std::string& message, const std::string& signature,
                                        const std::string& key) {
    inittomcrypt();
    if (hash_idx < 0 || key.empty() || signature.empty()) return false;
    const std::string digest = sha1_hash(message);
    if (digest.empty()) return false;
    rsa_key public_key;
    if (rsa_import(bytes(key), key.size(), &public_key) != CRYPT_OK) return false;
    int valid = 0;
    const int err = rsa_verify_hash_ex(bytes(signature), signature.size(), bytes(digest), digest.size(),
                                       LTC_PKCS_1_V1_5, hash_idx, 0, &valid, &public_key);
    rsa_free(&public_key);
    return err == CRYPT_OK && valid == 1;
}

std::string StringEncoder::rsa_encode(const std::string& message, std::string* sessionkey) {
    inittomcrypt();
    if (!rsainitialised) init_rsa();
    if (rsainiterror) return {};
    unsigned char session[32];
    if (yarrow_read(session, sizeof(session), &yarrow) != sizeof(session)) {
        SDL_Log("rsa_encode: the Yarrow generator gives no session key");
        return {};
    }
    const std::string key(reinterpret_cast<const char*>(session), sizeof(session));
    std::memset(session, 0, sizeof(session));
    if (sessionkey) *sessionkey = key;
    unsigned char block[1024];
    unsigned long length = sizeof(block);
    const int err = rsa_encrypt_key_ex(bytes(key), key.size(), block, &length, nullptr, 0, &yarrow, prng_idx,
                                       hash_idx, LTC_PKCS_1_OAEP, &rsakey);
    if (err != CRYPT_OK) {
        SDL_Log("rsa_encode: RSA encryption failed (%s)", error_to_string(err));
        return {};
    }
    return std::string(reinterpret_cast<const char*>(block), length) + aes256_encdec(message, key, true);
}

// Keystreams.

unsigned StringEncoder::inthash(unsigned v) {
    uint32_t x = v;
    x ^= x >> 16;
    x *= cipher_constants::inthash_mul1;
    x ^= x >> 15;
    x *= cipher_constants::inthash_mul2;
    x ^= x >> 16;
    return x;
}

unsigned StringEncoder::nextkey() {
    randseed = inthash(randseed);
    return randseed;
}

std::string StringEncoder::raw_encdec(const std::string& data, unsigned seed, bool encode) {
    if (data.empty()) return {};
    randseed = seed ? seed : cipher_constants::cryptKey();
    std::string out(data.size(), '\0');
    for (size_t i = 0; i < data.size(); i += 4) {
        const size_t n = std::min<size_t>(4, data.size() - i);
        uint32_t word = 0;
        for (size_t t = 0; t < n; ++t)
            word |= uint32_t(uint8_t(data[i + t])) << (8 * t);
        const uint32_t k = nextkey();
        word = encode ? word + k : word - k;
        for (size_t t = 0; t < n; ++t)
            out[i + t] = char(word >> (8 * t));
    }
    return out;
}

void StringEncoder::file_encdec(char* data, int length, const unsigned long& key, unsigned seed, int offset) {
    if (!data || length <= 0 || offset < 0) return;
    const uint32_t a = uint32_t(key >> 32) + inthash(seed);
    const uint32_t b = uint32_t(key) + inthash(seed + cipher_constants::file_seed_addend);
    // Stream offsets are below 2^31 + 2^31, so block numbers fit in 32 bits.
    const uint64_t end = uint64_t(offset) + uint64_t(length);
    uint64_t p = uint64_t(offset);
    while (p < end) {
        const uint32_t n = uint32_t(p >> 4);
        const uint32_t h = inthash(n);
        const uint32_t w0 = inthash(b ^ h);
        const uint32_t w1 = inthash(a ^ h);
        const uint32_t words[4] = {w0, w1, inthash(w0), inthash(w1)};
        unsigned char stream[16];
        for (int j = 0; j < 4; ++j)
            for (int t = 0; t < 4; ++t)
                stream[4 * j + t] = uint8_t(words[j] >> (8 * t));
        const uint64_t block_end = std::min<uint64_t>(end, (uint64_t(n) + 1) * 16);
        char* dst = data + (p - uint64_t(offset));
        for (uint64_t q = p; q < block_end; ++q)
            *dst++ ^= char(stream[q & 15]);
        p = block_end;
    }
}

void StringEncoder::reset() {
    if (rsakey_loaded) rsa_free(&rsakey);
    if (yarrow_started) yarrow_done(&yarrow);
    rsakey_loaded = false;
    yarrow_started = false;
    rsainitialised = false;
    rsainiterror = false;
    randseed = cipher_constants::default_crypt_key;
}
