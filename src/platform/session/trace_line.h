#pragma once
// The trace's JSON lines, one per event of the game, built once for every back end: the runner
// writes them to --trace, the window to its --trace file, the page to the browser's console.

#include "platform/platform.h"

#include <initializer_list>
#include <string>

namespace platform {

// The event's fields: "event":"NAME" and then each field, in order.
std::string traceFields(const char* event, std::initializer_list<TraceField> fields);

// The whole line (without its line end): {"frame":N,FIELDS}; frames before the first count as 0.
std::string traceLine(long long frame, const std::string& fields);

}  // namespace platform
