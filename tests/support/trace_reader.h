#pragma once
// The trace as the tests read it: each line parsed as the JSON object it is, a field by its name.
// A line that is not one fails the test that reads it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace simtest {

inline nlohmann::json traceObject(const std::string& line) {
    nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object() || !object.contains("frame") || !object.contains("event")) {
        ADD_FAILURE() << "not a trace line: " << line;
        return nlohmann::json::object();
    }
    return object;
}

inline std::string eventOf(const std::string& line) {
    const nlohmann::json object = traceObject(line);
    return object.contains("event") && object["event"].is_string() ? object["event"].get<std::string>() : "";
}

inline bool hasField(const std::string& line, const std::string& key) { return traceObject(line).contains(key); }

// A whole-number field, e.g. the frame; a missing one, or one of another kind, fails the test.
inline long long numberField(const std::string& line, const std::string& key) {
    const nlohmann::json object = traceObject(line);
    if (!object.contains(key) || !object[key].is_number_integer()) {
        ADD_FAILURE() << "no whole number \"" << key << "\" in " << line;
        return -1;
    }
    return object[key].get<long long>();
}

inline std::string textField(const std::string& line, const std::string& key) {
    const nlohmann::json object = traceObject(line);
    if (!object.contains(key) || !object[key].is_string()) {
        ADD_FAILURE() << "no text \"" << key << "\" in " << line;
        return "";
    }
    return object[key].get<std::string>();
}

// Whether the line holds every field of `fields`, written as the trace writes them
// ("\"id\":10" or "\"id\":10,\"x\":3"): "id":1 is not "id":10. Empty `fields` matches any line.
inline bool holdsFields(const std::string& line, std::string fields) {
    if (fields.empty()) return true;
    if (fields.back() == '}') fields.pop_back();
    const nlohmann::json wanted = nlohmann::json::parse("{" + fields + "}", nullptr, false);
    if (!wanted.is_object()) {
        ADD_FAILURE() << "not trace fields: " << fields;
        return false;
    }
    const nlohmann::json object = traceObject(line);
    for (const auto& [key, value] : wanted.items())
        if (!object.contains(key) || object[key] != value) return false;
    return true;
}

}  // namespace simtest
