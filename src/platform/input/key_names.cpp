/*
 * Translates between three ways of naming a key: SDL's scan code, the game's PC scan code and the
 * name used in text. One constant table holds all three, and each function searches it from the
 * top for the column it is given. A lookup that must yield a code answers -1 when nothing matches,
 * while the lookup that yields a name falls back to hexadecimal, which the name parser can read
 * back.
 */
#include "platform/key_names.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// PC keyboard scan codes (set 1, with 0x80 added for the extended keys) of the SDL keys.
struct KeyRow {
    // SDL numbers keys by its own scheme, unrelated to the PC codes beside it, so the two must
    // never be mixed.
    SDL_Scancode sdl;
    // Always within 0 to 255, the range that the key arrays of the input code can index.
    int code;
    // Must be in upper case, since scanCodeFromName() raises its input to upper case before
    // comparing. Some names are not the obvious ones: BACK is Backspace, CAPITAL is Caps Lock,
    // LMENU is left Alt, PRIOR is Page Up and NEXT is Page Down.
    const char* name;
};
// Extended keys differ from their base key by 0x80: RETURN is 0x1C and NUMPADENTER 0x9C, LCONTROL
// is 0x1D and RCONTROL 0x9D. Keep codes and names unique, because a search stops at the first
// match and a later duplicate would never be found.
const KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, "ESCAPE"}, {SDL_SCANCODE_1, 0x02, "1"}, {SDL_SCANCODE_2, 0x03, "2"},
    {SDL_SCANCODE_3, 0x04, "3"}, {SDL_SCANCODE_4, 0x05, "4"}, {SDL_SCANCODE_5, 0x06, "5"},
    {SDL_SCANCODE_6, 0x07, "6"}, {SDL_SCANCODE_7, 0x08, "7"}, {SDL_SCANCODE_8, 0x09, "8"},
    {SDL_SCANCODE_9, 0x0A, "9"}, {SDL_SCANCODE_0, 0x0B, "0"}, {SDL_SCANCODE_MINUS, 0x0C, "MINUS"},
    {SDL_SCANCODE_EQUALS, 0x0D, "EQUALS"}, {SDL_SCANCODE_BACKSPACE, 0x0E, "BACK"},
    {SDL_SCANCODE_TAB, 0x0F, "TAB"}, {SDL_SCANCODE_Q, 0x10, "Q"}, {SDL_SCANCODE_W, 0x11, "W"},
    {SDL_SCANCODE_E, 0x12, "E"}, {SDL_SCANCODE_R, 0x13, "R"}, {SDL_SCANCODE_T, 0x14, "T"},
    {SDL_SCANCODE_Y, 0x15, "Y"}, {SDL_SCANCODE_U, 0x16, "U"}, {SDL_SCANCODE_I, 0x17, "I"},
    {SDL_SCANCODE_O, 0x18, "O"}, {SDL_SCANCODE_P, 0x19, "P"},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, "LBRACKET"}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B, "RBRACKET"},
    {SDL_SCANCODE_RETURN, 0x1C, "RETURN"}, {SDL_SCANCODE_LCTRL, 0x1D, "LCONTROL"},
    {SDL_SCANCODE_A, 0x1E, "A"}, {SDL_SCANCODE_S, 0x1F, "S"}, {SDL_SCANCODE_D, 0x20, "D"},
    {SDL_SCANCODE_F, 0x21, "F"}, {SDL_SCANCODE_G, 0x22, "G"}, {SDL_SCANCODE_H, 0x23, "H"},
    {SDL_SCANCODE_J, 0x24, "J"}, {SDL_SCANCODE_K, 0x25, "K"}, {SDL_SCANCODE_L, 0x26, "L"},
    {SDL_SCANCODE_SEMICOLON, 0x27, "SEMICOLON"}, {SDL_SCANCODE_APOSTROPHE, 0x28, "APOSTROPHE"},
    {SDL_SCANCODE_GRAVE, 0x29, "GRAVE"}, {SDL_SCANCODE_LSHIFT, 0x2A, "LSHIFT"},
    {SDL_SCANCODE_BACKSLASH, 0x2B, "BACKSLASH"}, {SDL_SCANCODE_Z, 0x2C, "Z"},
    {SDL_SCANCODE_X, 0x2D, "X"}, {SDL_SCANCODE_C, 0x2E, "C"}, {SDL_SCANCODE_V, 0x2F, "V"},
    {SDL_SCANCODE_B, 0x30, "B"}, {SDL_SCANCODE_N, 0x31, "N"}, {SDL_SCANCODE_M, 0x32, "M"},
    {SDL_SCANCODE_COMMA, 0x33, "COMMA"}, {SDL_SCANCODE_PERIOD, 0x34, "PERIOD"},
    {SDL_SCANCODE_SLASH, 0x35, "SLASH"}, {SDL_SCANCODE_RSHIFT, 0x36, "RSHIFT"},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, "MULTIPLY"}, {SDL_SCANCODE_LALT, 0x38, "LMENU"},
    {SDL_SCANCODE_SPACE, 0x39, "SPACE"}, {SDL_SCANCODE_CAPSLOCK, 0x3A, "CAPITAL"},
    {SDL_SCANCODE_F1, 0x3B, "F1"}, {SDL_SCANCODE_F2, 0x3C, "F2"}, {SDL_SCANCODE_F3, 0x3D, "F3"},
    {SDL_SCANCODE_F4, 0x3E, "F4"}, {SDL_SCANCODE_F5, 0x3F, "F5"}, {SDL_SCANCODE_F6, 0x40, "F6"},
    {SDL_SCANCODE_F7, 0x41, "F7"}, {SDL_SCANCODE_F8, 0x42, "F8"}, {SDL_SCANCODE_F9, 0x43, "F9"},
    {SDL_SCANCODE_F10, 0x44, "F10"}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, "NUMLOCK"},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, "SCROLL"}, {SDL_SCANCODE_KP_7, 0x47, "NUMPAD7"},
    {SDL_SCANCODE_KP_8, 0x48, "NUMPAD8"}, {SDL_SCANCODE_KP_9, 0x49, "NUMPAD9"},
    {SDL_SCANCODE_KP_MINUS, 0x4A, "SUBTRACT"}, {SDL_SCANCODE_KP_4, 0x4B, "NUMPAD4"},
    {SDL_SCANCODE_KP_5, 0x4C, "NUMPAD5"}, {SDL_SCANCODE_KP_6, 0x4D, "NUMPAD6"},
    {SDL_SCANCODE_KP_PLUS, 0x4E, "ADD"}, {SDL_SCANCODE_KP_1, 0x4F, "NUMPAD1"},
    {SDL_SCANCODE_KP_2, 0x50, "NUMPAD2"}, {SDL_SCANCODE_KP_3, 0x51, "NUMPAD3"},
    {SDL_SCANCODE_KP_0, 0x52, "NUMPAD0"}, {SDL_SCANCODE_KP_PERIOD, 0x53, "DECIMAL"},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, "OEM_102"}, {SDL_SCANCODE_F11, 0x57, "F11"},
    {SDL_SCANCODE_F12, 0x58, "F12"}, {SDL_SCANCODE_INTERNATIONAL2, 0x70, "KANA"},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73, "ABNT_C1"}, {SDL_SCANCODE_INTERNATIONAL4, 0x79, "CONVERT"},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B, "NOCONVERT"}, {SDL_SCANCODE_INTERNATIONAL3, 0x7D, "YEN"},
    {SDL_SCANCODE_KP_EQUALS, 0x8D, "NUMPADEQUALS"}, {SDL_SCANCODE_KP_ENTER, 0x9C, "NUMPADENTER"},
    {SDL_SCANCODE_RCTRL, 0x9D, "RCONTROL"}, {SDL_SCANCODE_KP_DIVIDE, 0xB5, "DIVIDE"},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7, "SYSRQ"}, {SDL_SCANCODE_RALT, 0xB8, "RMENU"},
    {SDL_SCANCODE_PAUSE, 0xC5, "PAUSE"}, {SDL_SCANCODE_HOME, 0xC7, "HOME"},
    {SDL_SCANCODE_UP, 0xC8, "UP"}, {SDL_SCANCODE_PAGEUP, 0xC9, "PRIOR"},
    {SDL_SCANCODE_LEFT, 0xCB, "LEFT"}, {SDL_SCANCODE_RIGHT, 0xCD, "RIGHT"},
    {SDL_SCANCODE_END, 0xCF, "END"}, {SDL_SCANCODE_DOWN, 0xD0, "DOWN"},
    {SDL_SCANCODE_PAGEDOWN, 0xD1, "NEXT"}, {SDL_SCANCODE_INSERT, 0xD2, "INSERT"},
    {SDL_SCANCODE_DELETE, 0xD3, "DELETE"}, {SDL_SCANCODE_LGUI, 0xDB, "LWIN"},
    {SDL_SCANCODE_RGUI, 0xDC, "RWIN"}, {SDL_SCANCODE_APPLICATION, 0xDD, "APPS"},
};

}  // namespace

int scanCodeFromName(const std::string& name) {
    // At least one digit must follow the prefix; a bare "0x" falls through to the names and gives
    // -1. A plain digit is a key name, not a number: "1" gives 0x02.
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        char* end = nullptr;
        long value = std::strtol(name.c_str() + 2, &end, 16);
        // Text left over after the digits makes the whole name invalid, so "0x2G" is refused
        // rather than read as 2.
        if (*end != '\0' || value < 0 || value > 255) return -1;
        return static_cast<int>(value);
    }
    std::string upper;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 0x7F can have as plain char.
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const KeyRow& row : kKeys)
        if (upper == row.name) return row.code;
    return -1;
}

std::string scanCodeName(int code) {
    for (const KeyRow& row : kKeys)
        if (row.code == code) return row.name;
    char hex[8];
    // The mask keeps two digits at most, so the text and its terminating zero take five bytes. A
    // code above 255 loses its high bits: 0x12C is written as 0x2C.
    std::snprintf(hex, sizeof hex, "0x%02X", code & 0xFF);
    return hex;
}

int scanCodeFromSdl(int sdlScancode) {
    for (const KeyRow& row : kKeys)
        if (row.sdl == sdlScancode) return row.code;
    // HeldInput::key() ignores -1, so a key without a row has no effect there.
    return -1;
}

}  // namespace platform
