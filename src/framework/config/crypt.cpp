#include "framework/config/crypt.h"

#include "framework/core/app_state.h"
#include "framework/core/digest.h"
#include "framework/platform/platform.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/bytes.h"
#include "framework/util/encoding.h"
#include "framework/util/exception.h"
#include "framework/util/handle.h"
#include "framework/util/random.h"

#include <absl/strings/escaping.h>
#include <boost/uuid/name_generator_sha1.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <utility>

Crypt g_crypt;

namespace {

using Uuid = std::array<uint8_t, 16>;
using BigNumber = stdext::unique_handle<BIGNUM, BN_clear_free>;

/// The name space under which the machine UUID itself is stored. It is no secret, but changing it makes every stored
/// value unreadable.
constexpr Uuid storageNameSpace{0x6b, 0x1f, 0xd2, 0x47, 0x90, 0x3c, 0x4e, 0x85,
                                0xa7, 0x52, 0x0e, 0xc9, 0x7d, 0x34, 0xb8, 0xf1};
constexpr size_t uuidTextLength = 36;
constexpr size_t checksumSize = sizeof(uint32_t);

std::string decodeBase64(std::string_view text)
{
    std::optional<std::string> bytes = stdext::decode_base64(text);
    if (!bytes)
        throw stdext::exception("invalid base64 text");
    return std::move(*bytes);
}

boost::uuids::uuid toBoost(const Uuid& bytes)
{
    boost::uuids::uuid uuid{};
    std::copy(bytes.begin(), bytes.end(), uuid.begin());
    return uuid;
}

Uuid fromBoost(const boost::uuids::uuid& uuid)
{
    Uuid bytes{};
    std::copy(uuid.begin(), uuid.end(), bytes.begin());
    return bytes;
}

boost::uuids::uuid randomUuid()
{
    return boost::uuids::basic_random_generator<std::mt19937>(stdext::random_engine())();
}

Uuid parseUuid(std::string text)
{
    std::erase(text, '-');
    try {
        return fromBoost(boost::uuids::string_generator()(text));
    } catch (const std::runtime_error&) {
        throw stdext::exception("invalid UUID text");
    }
}

/// Scrambles and unscrambles alike.
void applyKey(std::string& bytes, const Uuid& nameSpace)
{
    const std::string name =
        g_appState.getCompactName() + g_platform.getCPUName() + g_platform.getOSName() + g_resources.getUserDir();
    const Uuid key = fromBoost(boost::uuids::name_generator_sha1(toBoost(nameSpace))(name));
    constexpr size_t half = key.size() / 2;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % half] ^ key[half + i % half]);
}

std::string scramble(std::string_view value, const Uuid& nameSpace)
{
    std::string bytes(checksumSize, '\0');
    stdext::write_le(bytes.data(), crc32Of(value));
    bytes += value;
    applyKey(bytes, nameSpace);
    return absl::Base64Escape(bytes);
}

std::string unscramble(std::string_view text, const Uuid& nameSpace)
{
    std::string bytes = decodeBase64(text);
    if (bytes.size() < checksumSize)
        return {};
    applyKey(bytes, nameSpace);
    std::string value = bytes.substr(checksumSize);
    return crc32Of(value) == stdext::read_le<uint32_t>(bytes.data()) ? value : std::string();
}

/// Null unless the text starts with a positive number that is small enough to be part of a key.
BigNumber parseKeyNumber(std::string_view decimal)
{
    constexpr size_t maxDigits = 5000; // Just over 16,384 bits.
    BIGNUM* parsed = nullptr;
    if (decimal.size() <= maxDigits)
        BN_dec2bn(&parsed, std::string(decimal).c_str());
    BigNumber number(parsed);
    if (number && (BN_is_negative(parsed) || BN_is_zero(parsed)))
        number.reset();
    return number;
}

bool raiseToPower(std::span<uint8_t> block, const BIGNUM* exponent, const BIGNUM* modulus)
{
    if (!exponent || !modulus || !std::cmp_equal(block.size(), BN_num_bytes(modulus)))
        return false;

    const int size = static_cast<int>(block.size());
    const BigNumber value(BN_bin2bn(block.data(), size, nullptr));
    const BigNumber result(BN_new());
    const stdext::unique_handle<BN_CTX, BN_CTX_free> scratch(BN_CTX_new());
    return value && result && scratch && BN_cmp(value.get(), modulus) < 0 &&
           BN_mod_exp(result.get(), value.get(), exponent, modulus, scratch.get()) == 1 &&
           BN_bn2binpad(result.get(), block.data(), size) == size;
}

} // namespace

struct Crypt::RsaKey {
    BigNumber modulus;
    BigNumber publicExponent;
    BigNumber privateExponent;
};

Crypt::Crypt() : m_rsa(std::make_unique<RsaKey>()) {}
Crypt::~Crypt() = default;

std::string Crypt::crc32(std::string_view bytes, bool upperCase)
{
    return crc32Text(bytes, upperCase);
}

std::string Crypt::sha256(std::string_view bytes)
{
    return sha256Text(bytes);
}

std::string Crypt::openSigned(std::string_view payload, std::string_view signature, std::string_view publicKey)
{
    constexpr size_t signatureSize = 64;
    constexpr size_t keySize = 32;

    std::string message = decodeBase64(payload);
    const std::string signatureBytes = decodeBase64(signature);
    const std::string keyBytes = decodeBase64(publicKey);
    if (message.empty() || signatureBytes.size() != signatureSize || keyBytes.size() != keySize)
        return {};

    const stdext::unique_handle<EVP_PKEY, EVP_PKEY_free> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, stdext::as_bytes(keyBytes).data(), keySize));
    const stdext::unique_handle<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    const bool verified = key && context &&
                          EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                          EVP_DigestVerify(context.get(), stdext::as_bytes(signatureBytes).data(), signatureSize,
                                           stdext::as_bytes(message).data(), message.size()) == 1;
    if (!verified) {
        ERR_clear_error(); // TLS calls on this thread would take the error for their own.
        return {};
    }
    return message;
}

std::string Crypt::genUUID()
{
    return to_string(randomUuid());
}

std::string Crypt::getMachineUUID()
{
    if (m_machineUUID == Uuid{})
        m_machineUUID = fromBoost(randomUuid());
    return scramble(to_string(toBoost(m_machineUUID)), storageNameSpace);
}

bool Crypt::setMachineUUID(std::string_view scrambled)
{
    const std::string text = unscramble(scrambled, storageNameSpace);
    if (text.size() != uuidTextLength)
        return false;
    m_machineUUID = parseUuid(text);
    return true;
}

std::string Crypt::encrypt(std::string_view value) const
{
    return scramble(value, m_machineUUID);
}

std::string Crypt::decrypt(std::string_view scrambled) const
{
    return unscramble(scrambled, m_machineUUID);
}

bool Crypt::rsaSetPublicKey(std::string_view n, std::string_view e)
{
    BigNumber modulus = parseKeyNumber(n);
    BigNumber exponent = parseKeyNumber(e);
    if (!m_rsa->modulus && !(modulus && exponent))
        return false;
    if (modulus)
        m_rsa->modulus = std::move(modulus);
    if (exponent)
        m_rsa->publicExponent = std::move(exponent);
    return true;
}

bool Crypt::rsaSetPrivateKey(std::string_view /*p*/, std::string_view /*q*/, std::string_view d)
{
    // The factors would only speed up an operation that runs once a login.
    BigNumber exponent = parseKeyNumber(d);
    if (!exponent || !m_rsa->modulus)
        return false;
    BN_set_flags(exponent.get(), BN_FLG_CONSTTIME);
    m_rsa->privateExponent = std::move(exponent);
    return true;
}

int Crypt::rsaGetSize() const
{
    return m_rsa->modulus ? BN_num_bytes(m_rsa->modulus.get()) : 0;
}

bool Crypt::rsaEncrypt(std::span<uint8_t> block) const
{
    return raiseToPower(block, m_rsa->publicExponent.get(), m_rsa->modulus.get());
}

bool Crypt::rsaDecrypt(std::span<uint8_t> block) const
{
    return raiseToPower(block, m_rsa->privateExponent.get(), m_rsa->modulus.get());
}
