#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

/// Digests, identifiers, the scrambling of stored values and the RSA key of the login. The static functions may be
/// called from any thread; the rest belongs to the script thread.
class Crypt {
public:
    Crypt();
    ~Crypt();

    /// Hexadecimal, without leading zeros.
    static std::string crc32(std::string_view bytes, bool upperCase = false);
    /// 64 lower-case hexadecimal digits.
    static std::string sha256(std::string_view bytes);
    /// The payload when the Ed25519 signature holds, else "". All three are base64; other text throws.
    static std::string openSigned(std::string_view payload, std::string_view signature, std::string_view publicKey);
    static std::string genUUID();

    /// The installation's UUID in scrambled form, for the scripts to store. It is made on first use.
    std::string getMachineUUID();
    /// Takes what `getMachineUUID` gave. Throws for text that is not base64 or does not hold a UUID.
    bool setMachineUUID(std::string_view scrambled);

    /// Obfuscation bound to this machine, user and machine UUID; it keeps no secret from a determined reader.
    std::string encrypt(std::string_view value) const;
    /// "" for a damaged or foreign value. Throws for text that is not base64.
    std::string decrypt(std::string_view scrambled) const;

    /// The numbers are decimal; one that does not read keeps its former value. False, with nothing changed, when the
    /// key would be left without one of them.
    bool rsaSetPublicKey(std::string_view n, std::string_view e);
    /// Needs the public key first.
    bool rsaSetPrivateKey(std::string_view p, std::string_view q, std::string_view d);
    /// The modulus in bytes; 0 without a public key.
    int rsaGetSize() const;
    /// Raw RSA in place, without padding. False, with the block untouched, unless the key is set, the block is
    /// `rsaGetSize` bytes long and its value is below the modulus.
    bool rsaEncrypt(std::span<uint8_t> block) const;
    bool rsaDecrypt(std::span<uint8_t> block) const;

private:
    struct RsaKey;

    std::array<uint8_t, 16> m_machineUUID{};
    std::unique_ptr<RsaKey> m_rsa;
};

extern Crypt g_crypt;
