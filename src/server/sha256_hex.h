#pragma once
// SHA-256 of some bytes as 64 lowercase hex digits (OpenSSL's libcrypto does the hashing).

#include <string>

namespace server {

std::string sha256Hex(const std::string& bytes);

}  // namespace server
