/*
 * Gives scripts g_crypt for identifiers, encryption, RSA keys, checksums and signatures. Functions
 * that take text go through small lambdas, and those without arguments are bound directly.
 */
#include "framework/bindings/framework_bindings.h"

#include "framework/config/crypt.h"
#include "framework/script/lua_binder.h"

// Texts are taken as strings here, because a view argument would end at a zero byte.
void bindCrypt(LuaInterface& lua)
{
    using Text = const std::string&;
    // A string reference keeps its full length: the bytes 97, 0, 98 arrive as three, where a view
    // would carry only the first. The lambdas for crc32, sha256 and openSigned call static
    // functions and use no object.
    lua.bindSingleton("g_crypt", g_crypt)
        .function<&Crypt::genUUID>("genUUID")
        .function("setMachineUUID", [](Text scrambled) { return g_crypt.setMachineUUID(scrambled); })
        .method<&Crypt::getMachineUUID>("getMachineUUID")
        .function("encrypt", [](Text value) { return g_crypt.encrypt(value); })
        .function("decrypt", [](Text scrambled) { return g_crypt.decrypt(scrambled); })
        .function("rsaSetPublicKey", [](Text n, Text e) { g_crypt.rsaSetPublicKey(n, e); })
        .function("rsaSetPrivateKey", [](Text p, Text q, Text d) { g_crypt.rsaSetPrivateKey(p, q, d); })
        .method<&Crypt::rsaGetSize>("rsaGetSize")
        .function("crc32", [](Text bytes, bool upperCase) { return Crypt::crc32(bytes, upperCase); })
        .function("sha256", [](Text bytes) { return Crypt::sha256(bytes); })
        .function("openSigned",
                  [](Text payload, Text signature, Text key) { return Crypt::openSigned(payload, signature, key); });
}
