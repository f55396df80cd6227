#pragma once
// `torumerika-server review list | show ID | accept ID | reject ID [--data DIR | --database URL]`:
// a person decides the games held as beyond what people do.

#include <string>
#include <vector>

namespace server {

// `args` are the words after `review`. Returns the program's status (2 on a usage mistake).
int runReview(const std::vector<std::string>& args);

extern const char* const kReviewUsage;

}  // namespace server
