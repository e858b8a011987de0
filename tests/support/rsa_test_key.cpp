// A throwaway RSA key pair for tests; see the header.
#include "tests/support/rsa_test_key.h"

#include "kxlib/Tools/StringEncoder.h"

#include <tomcrypt.h>

#include <stdexcept>

namespace testsupport {

// Defined here and only declared in the header, so that tests including the header do not need
// tomcrypt.h.
struct RsaTestKey::pair_t {
    rsa_key key;
    std::string public_der;
};

RsaTestKey::RsaTestKey() : pair_(new pair_t) {
    StringEncoder::inittomcrypt();
    const int prng = register_prng(&sprng_desc);
    // The size is given in bytes: 1024 / 8 = 128, which open() relies on as its block length. The
    // system's generator keeps no state, hence the null pointer.
    if (prng < 0 || rsa_make_key(nullptr, prng, 1024 / 8, 65537, &pair_->key) != CRYPT_OK)
        throw std::runtime_error("no RSA test key");
    unsigned char der[1024];
    // Holds the room in the buffer on the way in and the size of the DER data on the way out.
    unsigned long length = sizeof(der);
    if (rsa_export(der, &length, PK_PUBLIC | PK_STD, &pair_->key) != CRYPT_OK)
        throw std::runtime_error("RSA test key export failed");
    pair_->public_der.assign(reinterpret_cast<char*>(der), length);
}

const RsaTestKey& RsaTestKey::get() {
    // Kept for the whole run: one key costs a noticeable fraction of a second.
    static const RsaTestKey* key = new RsaTestKey;
    return *key;
}

std::string RsaTestKey::stored_form() const {
    return StringEncoder::base64_encode(StringEncoder::raw_encdec(pair_->public_der, 0, true), false);
}

std::string RsaTestKey::open(const std::string& sealed) const {
    // An RSA block is as long as the modulus, 128 bytes for this key. An envelope of 128 bytes or
    // fewer has no message behind it.
    const size_t block = 128;
    if (sealed.size() <= block) return "";
    unsigned char session[256];
    unsigned long length = sizeof(session);
    int valid = 0;
    const int err = rsa_decrypt_key_ex(reinterpret_cast<const unsigned char*>(sealed.data()), block, session,
                                       &length, nullptr, 0, find_hash("sha1"), LTC_PKCS_1_OAEP, &valid,
                                       &pair_->key);
    // Both are needed: the call can return CRYPT_OK for a block whose padding is wrong and report
    // that through valid alone.
    if (err != CRYPT_OK || valid != 1) return "";
    std::string message = StringEncoder::aes256_encdec(sealed.substr(block),
                                                       std::string(reinterpret_cast<char*>(session), length), false);
    // The padding carries no length, so zero bytes at the end of the message itself are removed
    // too.
    while (!message.empty() && message.back() == '\0')
        message.pop_back();
    return message;
}

} // namespace testsupport
