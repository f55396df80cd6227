#pragma once
// Whether a request's Accept-Encoding takes a coding: named without q=0, or not named and "*"
// without q=0.

#include <string>

namespace server {

bool acceptsCoding(const std::string& header, const std::string& coding);

}  // namespace server
