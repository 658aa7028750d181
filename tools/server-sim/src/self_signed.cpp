#include "self_signed.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace serversim {

namespace {

void check(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("certificate: ") + step + " failed");
}

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Subject and issuer context are both this certificate, which the "hash" subject key
    // identifier needs in order to read its public key.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

}  // namespace

SelfSigned makeSelfSigned() {
    SelfSigned out;
    out.key.reset(EVP_EC_gen("P-256"));
    check(out.key != nullptr, "key generation");
    out.certificate.reset(X509_new());
    X509* cert = out.certificate.get();
    check(cert != nullptr, "X509_new");
    // The value 2 means X.509 v3, the version that may carry the extensions added below.
    X509_set_version(cert, 2);

    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clearing the top bit keeps the DER integer serial positive.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    check(bn != nullptr, "serial");
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);

    // Valid from one hour ago for 30 days, so a client whose clock is slightly behind still
    // accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("server-sim"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    // The public key must be set before the extensions, because the subject key identifier is
    // computed from it. Signing comes last because any later change would not be covered by the
    // signature.
    check(X509_set_pubkey(cert, out.key.get()) == 1, "public key");
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert, NID_ext_key_usage, "serverAuth");
    addExtension(cert, NID_subject_key_identifier, "hash");
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    check(X509_sign(cert, out.key.get(), EVP_sha256()) > 0, "signing");
    return out;
}

void writeCertificatePem(const SelfSigned& cert, const std::filesystem::path& file) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) throw std::runtime_error("cannot write " + file.string());
    bool ok = PEM_write_X509(f, cert.certificate.get()) == 1;
    // fclose runs even when the PEM write failed, because it is evaluated first; either failure is
    // reported.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace serversim
