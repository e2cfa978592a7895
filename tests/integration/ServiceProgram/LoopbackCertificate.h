#pragma once
// A self-signed certificate for a service listening on 127.0.0.1, made with the openssl program
// (valid two days): the service serves HTTPS with it and a client trusts it by name.

#include "support/RunProgram.h"

#include <string>

namespace quelm::test {

// Writes the key and the certificate; false when the openssl program is missing or failed.
inline bool makeLoopbackCertificate(std::string const& keyFile, std::string const& certificateFile)
{
    return runProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", keyFile, "-out",
                       certificateFile}) == 0;
}

} // namespace quelm::test
