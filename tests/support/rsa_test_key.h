// A throwaway RSA key pair made for the test run (no private key is stored anywhere): its public half in the
// stored form the encoders read, and the opening of what StringEncoder::rsa_encode sealed under it.
#pragma once

#include <string>

namespace testsupport {

class RsaTestKey {
  public:
    // Makes the 1024-bit pair once per process.
    static const RsaTestKey& get();

    // The DER public key scrambled under the default seed, in base64: what cipher_constants::setRsaPubKey takes.
    std::string stored_form() const;
    // The message of an rsa_encode envelope (session key block, then the AES-enciphered message, its zero
    // padding removed); "" when it does not open.
    std::string open(const std::string& sealed) const;

  private:
    RsaTestKey();
    struct pair_t;
    pair_t* pair_;
};

} // namespace testsupport
