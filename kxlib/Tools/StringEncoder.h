// Byte-string transformations: CRC-32, base64 (standard and URL-safe), URL percent-encoding, hex digits,
// SHA-1, SHA-256, AES-ECB, RSA and ECDSA over libtomcrypt, Ed25519 over libsodium, the kernel's random bytes, and the program's own keystreams: the scrambler for small stored
// data and the positional asset cipher. Strings hold arbitrary bytes.
#pragma once

#include <string>

class StringEncoder {
  public:
    // CRC-32 of IEEE 802.3, as zlib computes it.
    static unsigned crc32buf(const char* data, unsigned long length);
    static unsigned crc32(const std::string& data);
    // Feeds a 4096-byte buffer through reader until it delivers 0 bytes; reader returns the bytes it placed.
    static unsigned crc32stream(unsigned (*reader)(char* buffer, unsigned capacity, unsigned user),
                                unsigned user);
    // One table step, without the initial and final inversion.
    static unsigned updateCRC32(unsigned char byte, unsigned crc);

    // Standard alphabet with '=' padding, or the URL-safe alphabet without padding.
    static std::string base64_encode(unsigned char* data, unsigned length, bool urlsafe);
    static std::string base64_encode(const std::string& data, bool urlsafe);
    // Accepts both alphabets in any mix; unknown characters decode as 0 and are not reported.
    static std::string base64_decode(const std::string& text);

    // Keeps ASCII letters, digits and the bytes of allowed; every other byte becomes %xx (lower case).
    static std::string url_encode(const std::string& text, const std::string& allowed);
    static std::string url_decode(const std::string& text);
    static char to_hex(char v);
    static char from_hex(char c);

    // Selects LibTomMath and registers Yarrow, the system generator, SHA-1 and SHA-256, once per process.
    static void inittomcrypt();
    // The raw 20-byte digest; empty on failure.
    static std::string sha1_hash(const std::string& data);
    // The raw 32-byte SHA-256 digest; empty on failure.
    static std::string sha256_hash(const std::string& data);
    // n bytes from the kernel's generator (getrandom), unguessable; empty when it gives none.
    static std::string random_bytes(size_t n);
    // A fresh P-256 signing key from the kernel's generator: its private half as libtomcrypt's DER, its public half
    // as the 65-byte uncompressed point. False on failure.
    static bool ecdsa_make_key(std::string& private_der, std::string& public_point);
    // The 64-byte signature (r and s) of a 32-byte digest under a private key made above; empty on failure.
    static std::string ecdsa_sign(const std::string& private_der, const std::string& digest);
    // Whether the signature is the digest's under the public point; false for anything malformed.
    static bool ecdsa_verify(const std::string& public_point, const std::string& digest, const std::string& signature);
    // A fresh Ed25519 key pair from the kernel's generator: its 64-byte secret half, its 32-byte public half. False
    // on failure.
    static bool ed25519_make_key(std::string& secret, std::string& public_key);
    // The 64-byte Ed25519 signature of a message of any length; empty for a secret that is not 64 bytes.
    static std::string ed25519_sign(const std::string& secret, const std::string& message);
    // Whether the signature is the message's under the 32-byte public key; false for anything malformed.
    static bool ed25519_verify(const std::string& public_key, const std::string& message, const std::string& signature);
    // AES-ECB over data zero-padded to whole blocks; key of 16, 24 or 32 bytes. Empty on failure.
    static std::string aes256_encdec(const std::string& data, const std::string& key, bool encrypt);
    // PKCS #1 v1.5 signature over the SHA-1 of message, key a DER public key.
    static bool rsa_check_signature(const std::string& message, const std::string& signature,
                                    const std::string& key);
    // RSA-OAEP(SHA-1) block of a fresh 32-byte session key under the stored public key, followed by the
    // message enciphered with aes256_encdec under that session key. Empty on failure.
    static std::string rsa_encode(const std::string& message, std::string* sessionkey);

    // The keystreams' integer hash.
    static unsigned inthash(unsigned v);
    // Advances the scrambler state and returns it.
    static unsigned nextkey();
    // Adds (encode) or subtracts the keystream word by word; seed 0 means the default key.
    static std::string raw_encdec(const std::string& data, unsigned seed, bool encode);
    // The asset cipher, in place and its own inverse; offset is the stream offset of data[0].
    static void file_encdec(char* data, int length, const unsigned long& key, unsigned seed, int offset);

    // Forgets the RSA state and the scrambler state (tests).
    static void reset();
};
