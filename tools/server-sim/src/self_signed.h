// A throw-away certificate for the simulator's HTTPS port: an EC P-256 key
// and a self-signed certificate for 127.0.0.1 and localhost, made at every
// start. Clients trust it by naming the written PEM file as their CA file.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>

namespace serversim {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

struct SelfSigned {
    std::unique_ptr<X509, X509Free> certificate;
    std::unique_ptr<EVP_PKEY, KeyFree> key;
};

// Throws std::runtime_error when OpenSSL refuses a step.
SelfSigned makeSelfSigned();
void writeCertificatePem(const SelfSigned& cert, const std::filesystem::path& file);

}  // namespace serversim
