/*
 * Creates a P-256 key and a certificate signed with it, loads both into a server context, and
 * writes the certificate alone to a temporary file that lasts as long as the object.
 */
#include "support/net/test_certificate.h"

#include "framework/util/handle.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>

TestCertificate::TestCertificate(const std::string& names)
    : m_path(testing::TempDir() + "korvu-certificate-XXXXXX"), m_context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free)
{
    constexpr long day = 86'400;
    const stdext::unique_handle<EVP_PKEY, EVP_PKEY_free> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    const stdext::unique_handle<X509, X509_free> certificate(X509_new());
    const stdext::unique_handle<X509_EXTENSION, X509_EXTENSION_free> altNames(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, names.c_str()));

    X509_NAME* subject = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Korvu test"), -1,
                               -1, 0);
    // The issuer equals the subject and the key signs its own certificate, so a client can trust
    // it without any other authority.
    X509_set_issuer_name(certificate.get(), subject);
    X509_set_version(certificate.get(), X509_VERSION_3);
    // Valid from a day ago until a day ahead, so a small clock difference does no harm.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -day);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), day);
    X509_set_pubkey(certificate.get(), key.get());
    X509_add_ext(certificate.get(), altNames.get(), -1);
    // Signing comes last, since the signature covers the fields set above.
    X509_sign(certificate.get(), key.get(), EVP_sha256());

    EXPECT_EQ(SSL_CTX_use_cert_and_key(m_context.get(), certificate.get(), key.get(), nullptr, 1), 1);
    // mkstemp() replaces the X's in place, so m_path names the real file from here on.
    std::FILE* file = fdopen(mkstemp(m_path.data()), "w");
    EXPECT_EQ(PEM_write_X509(file, certificate.get()), 1);
    std::fclose(file);
}

TestCertificate::~TestCertificate()
{
    std::remove(m_path.c_str());
}
