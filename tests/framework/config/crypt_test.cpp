/*
 * Checks digests, raw RSA, signed payloads, UUIDs and the scrambling of stored values against
 * fixed results and by round trips. RSA works in place on a block of exactly the key's size and
 * reports failure by returning false. Opening a payload or unscrambling a value gives an empty
 * text on a mismatch, but malformed base64 throws. Scrambled values depend on the machine UUID
 * held by the Crypt object and on the global compact name.
 */
#include "framework/config/crypt.h"

#include "framework/core/app_state.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"
#include "support/resources/mounted_resources.h"

#include <gmock/gmock.h>

#include <numeric>

namespace {

// The keys, the ciphertext, the signature and the SHA-256 values were made with the openssl command.
constexpr std::string_view modulus = "9934822008719146075438635784339148759730653355767589202927218950724061813791171"
                                     "359871336476255211766540903616499548020665518007060627345804647681522362619";
constexpr std::string_view privateExponent =
    "6821748404937215504841754259899690759977404087201081552724839098547896694728283740858882710905939918397400448231"
    "388898447329691320607800981776113445369873";
constexpr std::string_view p = "99882144408681702591625313088125934451106814477228630564880896274442766493219";
constexpr std::string_view q = "99465445676350703759350756260787875367035902936381192697218515122841056502601";

TEST(CryptTest, DigestsMatchPublishedValues)
{
    EXPECT_EQ(Crypt::crc32("123456789"), "cbf43926");
    EXPECT_EQ(Crypt::crc32("abc", true), "352441C2");
    // The checksum is written without leading zeros, so it may have fewer than eight digits, and
    // just "0" for empty input.
    EXPECT_EQ(Crypt::crc32("c"), "6b9df6f");
    EXPECT_EQ(Crypt::crc32({}), "0");
    EXPECT_EQ(Crypt::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Crypt::sha256({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CryptTest, RawRsaMatchesOpenSslBothWays)
{
    std::vector<uint8_t> plain(64);
    // The bytes run from 0 to 63. The leading zero keeps the number below the modulus, as raw RSA
    // requires.
    std::iota(plain.begin(), plain.end(), 0);
    std::vector<uint8_t> block = plain;

    Crypt crypt;
    // A second call replaces the key, so the small one must leave no trace in the result.
    ASSERT_TRUE(crypt.rsaSetPublicKey("3233", "17"));
    ASSERT_TRUE(crypt.rsaSetPublicKey(modulus, "65537"));
    ASSERT_TRUE(crypt.rsaEncrypt(block));
    EXPECT_EQ(stdext::to_hex(stdext::as_text(block)),
              "74b20b46367d87b32e3ba4734c708cd3e14546654be97076777c7a976ee16641"
              "6b7bb7ccc587373f3aab5789588efb65f5d6afc92f7de18b349d6e6faa47e6fd");

    // The public key alone cannot decrypt, and the failed call leaves the block as it was for the
    // next attempt.
    EXPECT_FALSE(crypt.rsaDecrypt(block));
    ASSERT_TRUE(crypt.rsaSetPrivateKey(p, q, privateExponent));
    ASSERT_TRUE(crypt.rsaDecrypt(block));
    EXPECT_EQ(block, plain);
}

TEST(CryptTest, RsaRefusesBadKeysAndBlocks)
{
    Crypt crypt;
    EXPECT_EQ(crypt.rsaGetSize(), 0);
    EXPECT_FALSE(crypt.rsaEncrypt({}));

    for (const std::string& bad : std::vector<std::string>{"", "0", "-3233", "key", std::string(100'000, '7')})
        EXPECT_FALSE(crypt.rsaSetPublicKey(bad, "17") || crypt.rsaSetPublicKey("3233", bad));
    // The numbers fit each other, as 61 * 53 is 3233 and 17 * 2753 is 15 * 3120 + 1, but no public
    // key has been accepted so far.
    EXPECT_FALSE(crypt.rsaSetPrivateKey("61", "53", "2753"));
    EXPECT_EQ(crypt.rsaGetSize(), 0);

    crypt.rsaSetPublicKey(modulus, "65537");
    EXPECT_EQ(crypt.rsaGetSize(), 64);

    // The first block is one byte short. The second has the right length, but as a number it is
    // larger than the modulus.
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(63, 1), std::vector<uint8_t>(64, 0xff)}) {
        std::vector<uint8_t> block = bad;
        EXPECT_FALSE(crypt.rsaEncrypt(block));
        EXPECT_EQ(block, bad);
    }
}

TEST(CryptTest, RsaNumberThatIsLeftOutKeepsItsFormerValue)
{
    Crypt crypt;
    crypt.rsaSetPublicKey(modulus, "3");
    // An empty text keeps the former number: the modulus stays here and the exponent 17 stays in
    // the next call, which leaves 3233 and 17.
    crypt.rsaSetPublicKey("", "17");
    crypt.rsaSetPublicKey("3233", "");
    std::vector<uint8_t> block{0, 65};
    ASSERT_TRUE(crypt.rsaEncrypt(block));
    // 65 to the power of 17 leaves 2790 modulo 3233, which is stored high byte first as 10 and
    // 230.
    EXPECT_EQ(block, (std::vector<uint8_t>{2790 / 256, 2790 % 256}));
}

TEST(CryptTest, OpensOnlyWhatTheKeySigned)
{
    const std::string payload = "c2lnbmVkIG5ld3M=";
    const std::string signature =
        "IFu+UA5+SHRSQYPY0DJo4PsHH2XuC9qGcsjlzW0vDKgMVsi6XmsyC6XFj0SevmijvMRU5L+H1m5Yc11hz5IQDg==";
    const std::string key = "3MzK0XChkOPdoLAfsSeDr2pVbF7sJjhjHP5j1HAtN5M=";
    // None of the three texts begins with A, so the result always differs while it remains valid
    // base64.
    const auto altered = [](const std::string& text) { return "A" + text.substr(1); };

    EXPECT_EQ(Crypt::openSigned(payload, signature, key), "signed news");
    EXPECT_EQ(Crypt::openSigned(altered(payload), signature, key), "");
    EXPECT_EQ(Crypt::openSigned(payload, altered(signature), key), "");
    EXPECT_EQ(Crypt::openSigned(payload, signature, altered(key)), "");
    // 84 characters decode to 63 bytes, one fewer than the whole signature.
    EXPECT_EQ(Crypt::openSigned(payload, signature.substr(0, 84), key), "");
    EXPECT_THROW(Crypt::openSigned(payload, "no*base64", key), stdext::exception);
}

TEST(CryptTest, UuidsAreRandomVersionFour)
{
    // The 4 is the version digit, and the digit from 8 to b carries the variant bits.
    EXPECT_THAT(Crypt::genUUID(),
                testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_NE(Crypt::genUUID(), Crypt::genUUID());
}

TEST(CryptTest, ScrambledValuesComeBackUnlessDamaged)
{
    const MountedResources files;
    const Crypt crypt;
    // The explicit length 3 keeps the zero byte from ending the text early.
    for (const std::string& value : {std::string(), std::string("a\0\xff", 3), std::string(1000, 'x')})
        EXPECT_EQ(crypt.decrypt(crypt.encrypt(value)), value);

    std::string scrambled = crypt.encrypt("password");
    // Picks a letter that differs from the present one, so the damage is certain and base64
    // decoding still succeeds.
    scrambled[7] = scrambled[7] == 'A' ? 'B' : 'A';
    EXPECT_EQ(crypt.decrypt(scrambled), "");
    EXPECT_EQ(crypt.decrypt("AAAA"), "");
    EXPECT_THROW(crypt.decrypt("no*base64"), stdext::exception);
}

TEST(CryptTest, ValuesAreBoundToTheMachineUuidAndTheApplication)
{
    const MountedResources files;
    Crypt first;
    const std::string uuid = first.getMachineUUID();
    const std::string stored = first.encrypt("password");

    Crypt restarted;
    // A new object has a UUID of its own and cannot read the value until it is given the first
    // one.
    EXPECT_EQ(restarted.decrypt(stored), "");
    EXPECT_TRUE(restarted.setMachineUUID(uuid));
    // Refused UUIDs leave the accepted one in place, as the decryption below depends on it.
    EXPECT_FALSE(restarted.setMachineUUID(""));
    EXPECT_FALSE(restarted.setMachineUUID(stored));
    EXPECT_EQ(restarted.getMachineUUID(), uuid);
    EXPECT_EQ(restarted.decrypt(stored), "password");

    g_appState.setCompactName("another");
    EXPECT_EQ(restarted.decrypt(stored), "");
}

} // namespace
