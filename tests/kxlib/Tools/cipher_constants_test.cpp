/*
 * Sets the scrambler key and the public key at run time and reads them back, up to the reset that
 * restores the defaults. The values are shared by the whole process, so both tests reset them
 * first and last.
 */
#include "kxlib/Tools/cipher_constants.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

TEST(CipherConstants, DeploymentOverridesHoldUntilReset) {
    cipher_constants::reset();
    EXPECT_EQ(cipher_constants::cryptKey(), cipher_constants::default_crypt_key);
    EXPECT_EQ(cipher_constants::rsaPubKey(), "");

    cipher_constants::setCryptKey(0x13572468u);
    cipher_constants::setRsaPubKey("c2NyYW1ibGVk");
    EXPECT_EQ(cipher_constants::cryptKey(), 0x13572468u);
    EXPECT_EQ(cipher_constants::rsaPubKey(), "c2NyYW1ibGVk");

    cipher_constants::reset();
    EXPECT_EQ(cipher_constants::cryptKey(), cipher_constants::default_crypt_key);
    EXPECT_EQ(cipher_constants::rsaPubKey(), "");
}

TEST(CipherConstants, AZeroScramblerKeyIsRefusedWithoutNamingTheKey) {
    cipher_constants::reset();
    cipher_constants::setCryptKey(0x13572468u);
    testsupport::LogCapture log;
    cipher_constants::setCryptKey(0);
    EXPECT_EQ(cipher_constants::cryptKey(), 0x13572468u);
    ASSERT_EQ(log.lines().size(), 1u);
    // The refused zero must leave the earlier key in force, and the one logged line must not show
    // that key in hexadecimal or, as 324478056, in decimal.
    EXPECT_EQ(log.lines()[0].find("13572468"), std::string::npos);
    EXPECT_EQ(log.lines()[0].find("324478056"), std::string::npos);
    cipher_constants::reset();
}
