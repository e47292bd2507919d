#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Ruskel2
{
// How one kind of gamepad reports its controls: which joystick button or axis drives each of the twelve
// logical keys and the four directions of the three logical sticks, and which devices (by joystick name
// and engine version) it applies to.
class PadLayout : public scripting::ScriptObject
{
public:
    static constexpr int32_t kKeyCount = 12;

    // One input: a joystick button, a joystick axis (its positive or negative half), or both at once.
    class GamepadSource : public scripting::ScriptObject
    {
    public:
        GamepadSource() = default;
        GamepadSource(int32_t button, int32_t axis, bool axisPositive) : button(button), axis(axis), axisPositive(axisPositive) {}

        bool IsEmpty() const { return button < 0 && axis < 0; }
        bool Equals(const GamepadSource& other) const;
        void Clear();
        void SetButton(int32_t b);
        void SetAxis(int32_t a, bool positive);

        static scripting::Ref<GamepadSource> FromButton(int32_t b);
        static scripting::Ref<GamepadSource> FromAxisPositive(int32_t a);
        static scripting::Ref<GamepadSource> FromAxisNegative(int32_t a);
        static scripting::Ref<GamepadSource> FromButtonAndAxisPositive(int32_t b, int32_t a);
        static scripting::Ref<GamepadSource> FromButtonAndAxisNegative(int32_t b, int32_t a);
        static scripting::Ref<GamepadSource> Empty();

        int32_t button = -1;
        int32_t axis = -1;
        bool axisPositive = true;
    };

    // The four direction sources of a stick.
    class GamepadStickMapping : public scripting::ScriptObject
    {
    public:
        GamepadStickMapping();

        bool Equals(const GamepadStickMapping& other) const;
        static scripting::Ref<GamepadStickMapping> FromButtons(int32_t up, int32_t right, int32_t down, int32_t left);
        // Both halves of x on one axis, both halves of y on another; a false flag negates that axis.
        static scripting::Ref<GamepadStickMapping> FromAxes(int32_t xAxis, bool xPositive, int32_t yAxis, bool yPositive);
        static scripting::Ref<GamepadStickMapping> Empty();

        scripting::Ref<GamepadSource> up;
        scripting::Ref<GamepadSource> down;
        scripting::Ref<GamepadSource> right;
        scripting::Ref<GamepadSource> left;
    };

    using SourceRef = scripting::Ref<GamepadSource>;
    using MappingRef = scripting::Ref<GamepadStickMapping>;

    PadLayout();
    // The twelve sources come in the key order 0, 1, 3, 2, 5, 4, 6, 7, 8, 9, 10, 11. Empty bounds take
    // the default bounds, missing mappings and sources empty ones.
    PadLayout(const std::string& name, const std::string& deviceNameText, int32_t matchMode, const std::string& minVersion,
              const std::string& maxVersion, MappingRef stick, MappingRef secondStick, MappingRef dpad, SourceRef key0, SourceRef key1,
              SourceRef key3, SourceRef key2, SourceRef key5, SourceRef key4, SourceRef key6, SourceRef key7, SourceRef key8,
              SourceRef key9, SourceRef key10, SourceRef key11);

    // The engine version lies strictly between the bounds, and the name matches the device text: mode 0
    // finds the name inside the text (ignoring case), mode 1 searches the text as a regular expression
    // in the name (ignoring case), any other mode matches every name.
    bool Matches(const std::string& joystickName) const;
    void RaiseMaxEngineVersion(const std::string& version);
    // 0 stick, 1 second stick, 2 directional pad; null otherwise.
    GamepadStickMapping* GetStickMapping(int32_t index) const;
    // Null outside 0..11.
    GamepadSource* GetKeySource(int32_t key) const;
    // The same device text (ignoring case), key sources and stick mappings; names, mode and bounds aside.
    bool HasSameMapping(const PadLayout& other) const;


    std::string name;
    std::string deviceNameText;
    int32_t matchMode = 0;
    std::string minEngineVersion;
    std::string maxEngineVersion;
    MappingRef stick;
    MappingRef secondStick;
    MappingRef dpad;
    // Declared in the key order 2, 1, 0, 3, 4 ... 11, as the stored form lists them.
    SourceRef key2;
    SourceRef key1;
    SourceRef key0;
    SourceRef key3;
    SourceRef key4;
    SourceRef key5;
    SourceRef key6;
    SourceRef key7;
    SourceRef key8;
    SourceRef key9;
    SourceRef key10;
    SourceRef key11;
};

// The layout every device of a platform with a bank gets when nothing else matches: the generic name,
// no device text.
class GenericPadLayout : public PadLayout
{
public:
    // Stick on axes 0 and 1 (y inverted), key 0 on button 0, key 1 on button 1.
    GenericPadLayout();
    GenericPadLayout(MappingRef stick, MappingRef secondStick, MappingRef dpad, SourceRef key0, SourceRef key1, SourceRef key3,
                     SourceRef key2, SourceRef key5, SourceRef key4, SourceRef key6, SourceRef key7, SourceRef key8, SourceRef key9,
                     SourceRef key10, SourceRef key11);
};
} // namespace Ruskel2
