/*
 * Builds JSON text by hand in two steps: traceFields() writes the event name and typed values
 * without braces, and traceLine() adds the frame number and the braces. Keys and texts are escaped
 * in the first step, so the second inserts its fields as they are.
 */
#include "platform/session/trace_line.h"

#include <cstdio>

namespace platform {
namespace {

std::string jsonEscape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

}  // namespace

std::string traceFields(const char* event, std::initializer_list<TraceField> fields) {
    std::string line = "\"event\":\"" + jsonEscape(event) + "\"";
    for (const TraceField& field : fields) {
        line += ",\"" + jsonEscape(field.key) + "\":";
        switch (field.value.kind) {
            case TraceValue::Int: line += std::to_string(field.value.number); break;
            case TraceValue::Bool: line += field.value.number ? "true" : "false"; break;
            case TraceValue::Text: line += "\"" + jsonEscape(field.value.text) + "\""; break;
        }
    }
    return line;
}

std::string traceLine(long long frame, const std::string& fields) {
    return "{\"frame\":" + std::to_string(frame < 0 ? 0 : frame) + "," + fields + "}";
}

}  // namespace platform
