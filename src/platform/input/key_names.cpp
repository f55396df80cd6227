/*
 * Translates between scan codes and key names by searching one table in either direction. A code
 * without a row is written as hex, and the name lookup reads that form back, so each code from 0
 * to 255 survives the round trip.
 */
#include "platform/input/key_names.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// PC keyboard scan codes (set 1, with 0x80 added for the extended keys) and the names scripts
// and journals give them.
struct KeyRow {
    int code;
    const char* name;
};
// Codes and names are each unique here, so the first match is the only one and the order of rows
// does not matter. Names must stay in upper case, because the lookup raises only its input. An
// extended key differs from its plain twin by 0x80: RETURN is 0x1C, NUMPADENTER 0x9C.
const KeyRow kKeys[] = {
    {0x01, "ESCAPE"},      {0x02, "1"},         {0x03, "2"},         {0x04, "3"},
    {0x05, "4"},           {0x06, "5"},         {0x07, "6"},         {0x08, "7"},
    {0x09, "8"},           {0x0A, "9"},         {0x0B, "0"},         {0x0C, "MINUS"},
    {0x0D, "EQUALS"},      {0x0E, "BACK"},      {0x0F, "TAB"},       {0x10, "Q"},
    {0x11, "W"},           {0x12, "E"},         {0x13, "R"},         {0x14, "T"},
    {0x15, "Y"},           {0x16, "U"},         {0x17, "I"},         {0x18, "O"},
    {0x19, "P"},           {0x1A, "LBRACKET"},  {0x1B, "RBRACKET"},  {0x1C, "RETURN"},
    {0x1D, "LCONTROL"},    {0x1E, "A"},         {0x1F, "S"},         {0x20, "D"},
    {0x21, "F"},           {0x22, "G"},         {0x23, "H"},         {0x24, "J"},
    {0x25, "K"},           {0x26, "L"},         {0x27, "SEMICOLON"}, {0x28, "APOSTROPHE"},
    {0x29, "GRAVE"},       {0x2A, "LSHIFT"},    {0x2B, "BACKSLASH"}, {0x2C, "Z"},
    {0x2D, "X"},           {0x2E, "C"},         {0x2F, "V"},         {0x30, "B"},
    {0x31, "N"},           {0x32, "M"},         {0x33, "COMMA"},     {0x34, "PERIOD"},
    {0x35, "SLASH"},       {0x36, "RSHIFT"},    {0x37, "MULTIPLY"},  {0x38, "LMENU"},
    {0x39, "SPACE"},       {0x3A, "CAPITAL"},   {0x3B, "F1"},        {0x3C, "F2"},
    {0x3D, "F3"},          {0x3E, "F4"},        {0x3F, "F5"},        {0x40, "F6"},
    {0x41, "F7"},          {0x42, "F8"},        {0x43, "F9"},        {0x44, "F10"},
    {0x45, "NUMLOCK"},     {0x46, "SCROLL"},    {0x47, "NUMPAD7"},   {0x48, "NUMPAD8"},
    {0x49, "NUMPAD9"},     {0x4A, "SUBTRACT"},  {0x4B, "NUMPAD4"},   {0x4C, "NUMPAD5"},
    {0x4D, "NUMPAD6"},     {0x4E, "ADD"},       {0x4F, "NUMPAD1"},   {0x50, "NUMPAD2"},
    {0x51, "NUMPAD3"},     {0x52, "NUMPAD0"},   {0x53, "DECIMAL"},   {0x56, "OEM_102"},
    {0x57, "F11"},         {0x58, "F12"},       {0x70, "KANA"},      {0x73, "ABNT_C1"},
    {0x79, "CONVERT"},     {0x7B, "NOCONVERT"}, {0x7D, "YEN"},       {0x8D, "NUMPADEQUALS"},
    {0x9C, "NUMPADENTER"}, {0x9D, "RCONTROL"},  {0xB5, "DIVIDE"},    {0xB7, "SYSRQ"},
    {0xB8, "RMENU"},       {0xC5, "PAUSE"},     {0xC7, "HOME"},      {0xC8, "UP"},
    {0xC9, "PRIOR"},       {0xCB, "LEFT"},      {0xCD, "RIGHT"},     {0xCF, "END"},
    {0xD0, "DOWN"},        {0xD1, "NEXT"},      {0xD2, "INSERT"},    {0xD3, "DELETE"},
    {0xDB, "LWIN"},        {0xDC, "RWIN"},      {0xDD, "APPS"},
};

}  // namespace

int scanCodeFromName(const std::string& name) {
    // Only a 0x prefix with something after it is read as a number. A bare "0" goes to the table
    // as the digit key and gives 0x0B, not code 0.
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        char* end = nullptr;
        long value = std::strtol(name.c_str() + 2, &end, 16);
        // strtol stops at the first character that is no hex digit, so "0x2G" leaves `end` on the
        // G and is refused; "0x1FF" parses whole but gives 511, past the last code.
        if (*end != '\0' || value < 0 || value > 255) return -1;
        return static_cast<int>(value);
    }
    std::string upper;
    // toupper is undefined for negative values other than EOF, which a byte above 0x7F would be
    // where char is signed.
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const KeyRow& row : kKeys)
        if (upper == row.name) return row.code;
    return -1;
}

std::string scanCodeName(int code) {
    for (const KeyRow& row : kKeys)
        if (row.code == code) return row.name;
    char hex[8];
    // The mask holds the text to two digits, so 0x54 becomes "0x54" and fits the buffer with its
    // terminator.
    std::snprintf(hex, sizeof hex, "0x%02X", code & 0xFF);
    return hex;
}

}  // namespace platform
