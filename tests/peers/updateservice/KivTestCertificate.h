#pragma once
// A self-signed server certificate for 127.0.0.1, made for one test.
#include <string>

struct KivTestCertificate {
    std::string certificatePath; // PEM
    std::string keyPath;         // PEM, unencrypted

    // Writes certificate.pem and key.pem into folder; empty paths on failure.
    static KivTestCertificate Generate(const std::string& folder);
};
