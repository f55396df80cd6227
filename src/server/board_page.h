#pragma once
// The board page's files, built into the server.

#include <string_view>

namespace server {

struct PageFile {
    const char* path;  // "/", "/board.css", ...
    const char* type;  // its Content-Type
    std::string_view body;
};

// The files, ended by one with a null path.
const PageFile* pageFiles();

}  // namespace server
