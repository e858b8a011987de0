// Storage of the replaceable cipher keys.
#include "kxlib/Tools/cipher_constants.h"

#include <SDL_log.h>

namespace cipher_constants {

namespace {
// Holds the two replaceable keys in process-wide storage: the setters overwrite them, the getters
// hand them out and reset puts both defaults back.
uint32_t crypt_key = default_crypt_key;

// Being a function-local static, the string is built at the first call, so it is ready even during
// static initialisation elsewhere.
std::string& rsa_pub_key() {
    static std::string text = default_rsa_pub_key;
    return text;
}
} // namespace

uint32_t cryptKey() {
    return crypt_key;
}

void setCryptKey(uint32_t key) {
    if (key == 0) {
        SDL_Log("cipher_constants: a scrambler key of 0 is not a key; the previous one stays");
        return;
    }
    crypt_key = key;
}

const std::string& rsaPubKey() {
    return rsa_pub_key();
}

void setRsaPubKey(const std::string& text) {
    rsa_pub_key() = text;
}

void reset() {
    crypt_key = default_crypt_key;
    rsa_pub_key() = default_rsa_pub_key;
}

} // namespace cipher_constants
