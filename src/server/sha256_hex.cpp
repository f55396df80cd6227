/*
 * Hashes the bytes in one EVP_Digest call, then writes each digest byte as two digits, high half
 * first, so a byte 0x3f becomes 3f.
 */
#include "server/sha256_hex.h"

#include <openssl/evp.h>

namespace server {

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int k = 0; k < length; ++k) {
        hex += kHex[digest[k] >> 4];
        hex += kHex[digest[k] & 15];
    }
    return hex;
}

}  // namespace server
