/*
 * Makes a P-256 key and a certificate signed with that same key, then writes both as PEM files for
 * a TLS server to load. Generate drives the steps and MakeCertificate fills and signs the
 * certificate. OpenSSL objects and files are held by unique_ptr, so each early return releases
 * what was made so far.
 */
#include "tests/peers/updateservice/KivTestCertificate.h"

#include <cstdio>
#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// One deleter for four types: the pointer type picks the overload. unique_ptr skips it for null,
// so fclose never gets a null file.
struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* cert) const { X509_free(cert); }
    void operator()(X509_EXTENSION* ext) const { X509_EXTENSION_free(ext); }
    void operator()(FILE* file) const { std::fclose(file); }
};

bool AddExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate stands as both issuer and subject, because it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    // X509_add_ext stores a copy, so ext is still freed here; -1 appends it.
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

std::unique_ptr<X509, Free> MakeCertificate(EVP_PKEY* key)
{
    std::unique_ptr<X509, Free> cert(X509_new());
    if (!cert)
        return nullptr;
    // The field counts from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), name);
    // Clients that connect to an IP address check it against the alternative name. The signature
    // covers all fields, so signing comes last.
    if (!AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1") ||
        !AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        X509_sign(cert.get(), key, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

} // namespace

KivTestCertificate KivTestCertificate::Generate(const std::string& folder)
{
    std::unique_ptr<EVP_PKEY, Free> key(EVP_EC_gen("P-256"));
    if (!key)
        return {};
    std::unique_ptr<X509, Free> cert = MakeCertificate(key.get());
    if (!cert)
        return {};
    KivTestCertificate files{folder + "/certificate.pem", folder + "/key.pem"};
    // Both files are closed, and so flushed, before the caller gets the paths.
    std::unique_ptr<FILE, Free> certFile(std::fopen(files.certificatePath.c_str(), "w"));
    std::unique_ptr<FILE, Free> keyFile(std::fopen(files.keyPath.c_str(), "w"));
    if (!certFile || !keyFile || PEM_write_X509(certFile.get(), cert.get()) != 1 ||
        PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    return files;
}
