/*
 * Translates between key names and key codes through two tables that one constructor fills
 * together, entry by entry, so both directions agree. They are const afterwards, and a name lookup
 * hands out a reference into them or to one shared empty string, not a copy.
 */
#include "Runtime/Input/KeyCodes.h"

#include <array>
#include <unordered_map>

#include "Runtime/Core/Log.h"

namespace
{
struct KeyTables
{
    std::array<std::string, kKeyCodeCount> names;
    std::unordered_map<std::string, int32_t> codes;

    void Add(int32_t code, std::string name)
    {
        // The map copies the name before the array takes it by move; in the other order the map
        // would be given a moved-from string.
        codes.emplace(name, code);
        names[static_cast<size_t>(code)] = std::move(name);
    }

    KeyTables()
    {
        Add(8, "backspace");
        Add(9, "tab");
        Add(12, "clear");
        Add(13, "return");
        Add(19, "pause");
        Add(27, "escape");
        Add(32, "space");
        // The printable characters name their own keys; '%' has no key.
        for (int32_t c = 33; c <= 64; ++c)
            if (c != 37)
                Add(c, std::string(1, static_cast<char>(c)));
        // Runs from '[' to 'z', which leaves 65 to 90 without names. Lookup is therefore
        // case-sensitive: "a" gives 97, "A" gives 0.
        for (int32_t c = 91; c <= 122; ++c)
            Add(c, std::string(1, static_cast<char>(c)));
        Add(127, "delete");
        for (int32_t n = 0; n < 96; ++n)
            Add(160 + n, FormatToString("world %d", n));
        for (int32_t n = 0; n < 10; ++n)
            Add(256 + n, FormatToString("[%d]", n));
        const char* const keypad[] = {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals",
                                      "up", "down", "right", "left", "insert", "home", "end", "page up", "page down"};
        // Fills 266 to 281, so the keypad's "enter" is 271, apart from "return" at 13, and "f1"
        // follows directly at 282.
        for (int32_t i = 0; i < 16; ++i)
            Add(266 + i, keypad[i]);
        for (int32_t n = 1; n <= 15; ++n)
            Add(281 + n, FormatToString("f%d", n));
        const char* const modifiers[] = {"numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl",
                                         "left ctrl", "right alt", "left alt", "right cmd", "left cmd", "left super",
                                         "right super", "alt gr", "compose", "help", "print screen", "sys req", "break",
                                         "menu", "power", "euro", "undo"};
        for (int32_t i = 0; i < 23; ++i)
            Add(300 + i, modifiers[i]);
        for (int32_t n = 0; n < kMouseButtonCount; ++n)
            Add(kKeyMouse0 + n, FormatToString("mouse %d", n));
        for (int32_t b = 0; b < kJoystickButtonCount; ++b)
            Add(JoystickButtonKeyCode(0, b), FormatToString("joystick button %d", b));
        // Joystick 2, button 3 is 330 + 40 + 3 = 373. The last pair, joystick 11 and button 19,
        // gives 569, the final slot of the names array.
        for (int32_t j = 1; j <= kJoystickCount; ++j)
            for (int32_t b = 0; b < kJoystickButtonCount; ++b)
                Add(JoystickButtonKeyCode(j, b), FormatToString("joystick %d button %d", j, b));
    }
};

const KeyTables& GetKeyTables()
{
    static const KeyTables tables;
    return tables;
}

const std::string kNoName;
}

int32_t KeyCodeFromName(const std::string& name)
{
    const KeyTables& tables = GetKeyTables();
    auto it = tables.codes.find(name);
    return it != tables.codes.end() ? it->second : 0;
}

const std::string& KeyNameFromCode(int32_t code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return kNoName;
    // An in-range code that was never added, such as 65, yields its untouched, empty array entry.
    return GetKeyTables().names[static_cast<size_t>(code)];
}
