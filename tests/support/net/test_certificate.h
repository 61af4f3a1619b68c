#pragma once

#include <memory>
#include <string>

struct ssl_ctx_st;

/// A self-signed certificate with a fresh key, for a TLS server of a test.
class TestCertificate {
public:
    /// `names` is its subjectAltName, as OpenSSL writes it.
    explicit TestCertificate(const std::string& names = "DNS:localhost,IP:127.0.0.1");
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    /// The PEM file that a client must trust.
    const std::string& path() const { return m_path; }
    ssl_ctx_st* serverContext() const { return m_context.get(); }

private:
    std::string m_path;
    std::shared_ptr<ssl_ctx_st> m_context;
};
