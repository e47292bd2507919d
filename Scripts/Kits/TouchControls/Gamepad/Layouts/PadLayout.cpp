/*
 * Turns a joystick name into a yes or no and answers which button or axis drives a logical
 * control. A layout owns one source object for each key and a mapping of four sources for each
 * stick, and the constructors put empty objects where a caller passes null. Because of that, the
 * comparisons treat a null source or mapping as an error and throw instead of calling it unequal.
 * Matches is the test used to pick a layout for a device, while HasSameMapping compares two
 * layouts control by control. The registrations at the end name the fields for the script runtime.
 */
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayout.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadTexts.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2
{
namespace
{
using PadSource = PadLayout::GamepadSource;
using PadMapping = PadLayout::GamepadStickMapping;

// Folds case byte by byte, so both sides of a comparison must go through it. The lambda takes
// unsigned char because std::toupper is undefined for negative values, which a plain char above
// 127 can be.
std::string PadLayoutUpper(const std::string& text)
{
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// Compares by content, not by object identity: two separately made sources for button 3 are the
// same. A null on either side throws, even when both are null.
bool PadLayoutSameSource(const PadLayout::SourceRef& a, const PadLayout::SourceRef& b)
{
    if (!a || !b)
        throw System::NullReferenceException("");
    return a->Equals(*b);
}

bool PadLayoutSameMapping(const PadLayout::MappingRef& a, const PadLayout::MappingRef& b)
{
    if (!a || !b)
        throw System::NullReferenceException("");
    return a->Equals(*b);
}

// Each null gets a newly made empty source, so no two keys of a layout end up sharing one object
// through this path.
PadLayout::SourceRef PadLayoutSourceOrEmpty(PadLayout::SourceRef source) { return source ? source : PadSource::Empty(); }
PadLayout::MappingRef PadLayoutMappingOrEmpty(PadLayout::MappingRef mapping) { return mapping ? mapping : PadMapping::Empty(); }
} // namespace

// Sources

bool PadLayout::GamepadSource::Equals(const GamepadSource& other) const
{
    // The sign flag counts even when there is no axis. FromButton, Clear and SetButton all leave
    // it true, so plain button sources differ only by number, whereas axis 3 positive and axis 3
    // negative are different sources.
    return button == other.button && axis == other.axis && axisPositive == other.axisPositive;
}

void PadLayout::GamepadSource::Clear()
{
    // A negative number means the part is absent, which is what IsEmpty tests. Zero can't serve
    // for that, since 0 is a valid button and a valid axis.
    button = -1;
    axis = -1;
    axisPositive = true;
}

// Replaces the whole source: an axis set earlier is dropped and its sign goes back to the default,
// so stale axis data can't upset Equals.
void PadLayout::GamepadSource::SetButton(int32_t b)
{
    button = b;
    axis = -1;
    axisPositive = true;
}

void PadLayout::GamepadSource::SetAxis(int32_t a, bool positive)
{
    button = -1;
    axis = a;
    axisPositive = positive;
}

// The factories don't check the number. A negative one gives a source that IsEmpty reports as
// empty.
PadLayout::SourceRef PadLayout::GamepadSource::FromButton(int32_t b) { return scripting::MakeRef<GamepadSource>(b, -1, true); }
PadLayout::SourceRef PadLayout::GamepadSource::FromAxisPositive(int32_t a) { return scripting::MakeRef<GamepadSource>(-1, a, true); }
PadLayout::SourceRef PadLayout::GamepadSource::FromAxisNegative(int32_t a) { return scripting::MakeRef<GamepadSource>(-1, a, false); }
// Fills both halves of the source. A later SetButton or SetAxis would remove the other half again,
// so such a pair has to be made here or by writing the fields directly.
PadLayout::SourceRef PadLayout::GamepadSource::FromButtonAndAxisPositive(int32_t b, int32_t a)
{
    return scripting::MakeRef<GamepadSource>(b, a, true);
}
PadLayout::SourceRef PadLayout::GamepadSource::FromButtonAndAxisNegative(int32_t b, int32_t a)
{
    return scripting::MakeRef<GamepadSource>(b, a, false);
}
// Makes a new object on each call, so the caller may change the result without touching other
// empty sources.
PadLayout::SourceRef PadLayout::GamepadSource::Empty() { return scripting::MakeRef<GamepadSource>(); }

// Stick mappings

PadLayout::GamepadStickMapping::GamepadStickMapping()
    : up(scripting::MakeRef<GamepadSource>()), down(scripting::MakeRef<GamepadSource>()), right(scripting::MakeRef<GamepadSource>()),
      left(scripting::MakeRef<GamepadSource>())
{
}

// The chain stops at the first difference, so a null direction throws only if the directions
// compared before it were equal.
bool PadLayout::GamepadStickMapping::Equals(const GamepadStickMapping& other) const
{
    return PadLayoutSameSource(down, other.down) && PadLayoutSameSource(up, other.up) && PadLayoutSameSource(left, other.left) &&
           PadLayoutSameSource(right, other.right);
}

// The arguments run clockwise from up, unlike the field order up, down, right, left. All four are
// plain integers, so a swapped pair compiles without complaint.
PadLayout::MappingRef PadLayout::GamepadStickMapping::FromButtons(int32_t upButton, int32_t rightButton, int32_t downButton, int32_t leftButton)
{
    MappingRef mapping = scripting::MakeRef<GamepadStickMapping>();
    mapping->up = GamepadSource::FromButton(upButton);
    mapping->right = GamepadSource::FromButton(rightButton);
    mapping->down = GamepadSource::FromButton(downButton);
    mapping->left = GamepadSource::FromButton(leftButton);
    return mapping;
}

// Opposite directions get equal sources in separate objects. FromAxes(0, true, 1, false) gives
// right and left axis 0 with a true flag, and up and down axis 1 with a false flag. The flag
// therefore tells the sign of the whole axis, not which direction the source belongs to.
PadLayout::MappingRef PadLayout::GamepadStickMapping::FromAxes(int32_t xAxis, bool xPositive, int32_t yAxis, bool yPositive)
{
    MappingRef mapping = scripting::MakeRef<GamepadStickMapping>();
    mapping->right = scripting::MakeRef<GamepadSource>(-1, xAxis, xPositive);
    mapping->left = scripting::MakeRef<GamepadSource>(-1, xAxis, xPositive);
    mapping->up = scripting::MakeRef<GamepadSource>(-1, yAxis, yPositive);
    mapping->down = scripting::MakeRef<GamepadSource>(-1, yAxis, yPositive);
    return mapping;
}

PadLayout::MappingRef PadLayout::GamepadStickMapping::Empty() { return scripting::MakeRef<GamepadStickMapping>(); }

// Layouts

PadLayout::PadLayout()
    : name(Texts::kPadLayoutDefaultName), deviceNameText(Texts::kPadLayoutDefaultDeviceText), minEngineVersion(Texts::kPadLayoutMinEngineVersion),
      maxEngineVersion(Texts::kPadLayoutMaxEngineVersion), stick(PadMapping::Empty()), secondStick(PadMapping::Empty()),
      dpad(PadMapping::Empty()), key2(PadSource::Empty()), key1(PadSource::Empty()), key0(PadSource::Empty()), key3(PadSource::Empty()),
      key4(PadSource::Empty()), key5(PadSource::Empty()), key6(PadSource::Empty()), key7(PadSource::Empty()), key8(PadSource::Empty()),
      key9(PadSource::Empty()), key10(PadSource::Empty()), key11(PadSource::Empty())
{
}

// The parameters put k3 before k2 and k5 before k4, and all twelve have the same type, so a caller
// that passes them in plain numeric order silently swaps keys. The initializers go by name and
// follow the declaration order of the fields. Each reference is moved from once.
PadLayout::PadLayout(const std::string& layoutName, const std::string& deviceText, int32_t mode, const std::string& minVersion,
                     const std::string& maxVersion, MappingRef stickMapping, MappingRef secondStickMapping, MappingRef dpadMapping, SourceRef k0,
                     SourceRef k1, SourceRef k3, SourceRef k2, SourceRef k5, SourceRef k4, SourceRef k6, SourceRef k7, SourceRef k8,
                     SourceRef k9, SourceRef k10, SourceRef k11)
    : name(layoutName), deviceNameText(deviceText), matchMode(mode),
      minEngineVersion(minVersion.empty() ? std::string(Texts::kPadLayoutMinEngineVersion) : minVersion),
      maxEngineVersion(maxVersion.empty() ? std::string(Texts::kPadLayoutMaxEngineVersion) : maxVersion),
      stick(PadLayoutMappingOrEmpty(std::move(stickMapping))), secondStick(PadLayoutMappingOrEmpty(std::move(secondStickMapping))),
      dpad(PadLayoutMappingOrEmpty(std::move(dpadMapping))), key2(PadLayoutSourceOrEmpty(std::move(k2))),
      key1(PadLayoutSourceOrEmpty(std::move(k1))), key0(PadLayoutSourceOrEmpty(std::move(k0))), key3(PadLayoutSourceOrEmpty(std::move(k3))),
      key4(PadLayoutSourceOrEmpty(std::move(k4))), key5(PadLayoutSourceOrEmpty(std::move(k5))), key6(PadLayoutSourceOrEmpty(std::move(k6))),
      key7(PadLayoutSourceOrEmpty(std::move(k7))), key8(PadLayoutSourceOrEmpty(std::move(k8))), key9(PadLayoutSourceOrEmpty(std::move(k9))),
      key10(PadLayoutSourceOrEmpty(std::move(k10))), key11(PadLayoutSourceOrEmpty(std::move(k11)))
{
}

// The version bounds are tested first and apply in every mode. They are ordered as text, not as
// numbers: "2021" lies between the defaults "0" and "9999", but "10" sorts before "9".
bool PadLayout::Matches(const std::string& joystickName) const
{
    const std::string version = QuarnEngine::Application::get_quarnVersion();
    // Both bounds are exclusive, compared as texts by the runtime's default (culture) order.
    if (scripting::CultureCompare(minEngineVersion, version) >= 0)
        return false;
    if (scripting::CultureCompare(maxEngineVersion, version) <= 0)
        return false;
    if (matchMode == 1)
    {
        // A stored pattern that does not compile, or that the matcher gives up on, matches nothing.
        try
        {
            // The pattern is compiled anew on each call, so a changed deviceNameText takes effect
            // at once, at the cost of a compilation for each name tested.
            const std::regex pattern(deviceNameText, std::regex::ECMAScript | std::regex::icase);
            // A search, not a full match: the pattern "standard (gamepad|controller)" accepts "My
            // Standard Controller 2".
            return std::regex_search(joystickName, pattern);
        }
        catch (const std::regex_error&)
        {
            return false;
        }
    }
    if (matchMode != 0)
        return true;
    // The joystick name is the needle and the device text the haystack. With the text "Compact
    // Pad,Compact Controller" the name "compact pad" matches, but "Compact Pad 2" does not, as the
    // longer name is nowhere in the text.
    return PadLayoutUpper(deviceNameText).find(PadLayoutUpper(joystickName)) != std::string::npos;
}

// Only ever widens the range: an empty or lower version leaves the bound alone. A bound of "2019"
// becomes "2020" when given "2020", while "9999" stays, by the same text order Matches uses.
void PadLayout::RaiseMaxEngineVersion(const std::string& version)
{
    if (!version.empty() && scripting::CultureCompare(maxEngineVersion, version) < 0)
        maxEngineVersion = version;
}

// Returns the layout's own object, so a change made through the pointer changes the layout. Null
// means either an index outside 0 to 2 or a field that holds nothing.
PadLayout::GamepadStickMapping* PadLayout::GetStickMapping(int32_t index) const
{
    switch (index)
    {
        case 0: return stick.Get();
        case 1: return secondStick.Get();
        case 2: return dpad.Get();
        default: return nullptr;
    }
}

// The switch maps key numbers to fields by hand because the fields are declared as 2, 1, 0, 3 and
// onward, so a key number is not a position. A new key needs a case here, a larger kKeyCount and a
// place in HasSameMapping's loop range.
PadLayout::GamepadSource* PadLayout::GetKeySource(int32_t key) const
{
    switch (key)
    {
        case 0: return key0.Get();
        case 1: return key1.Get();
        case 2: return key2.Get();
        case 3: return key3.Get();
        case 4: return key4.Get();
        case 5: return key5.Get();
        case 6: return key6.Get();
        case 7: return key7.Get();
        case 8: return key8.Get();
        case 9: return key9.Get();
        case 10: return key10.Get();
        case 11: return key11.Get();
        default: return nullptr;
    }
}

bool PadLayout::HasSameMapping(const PadLayout& other) const
{
    // Settles the cheap text test first; layouts for different devices return here before any
    // source is looked at.
    if (PadLayoutUpper(deviceNameText) != PadLayoutUpper(other.deviceNameText))
        return false;
    for (int32_t key = 0; key < kKeyCount; ++key)
    {
        GamepadSource* mine = GetKeySource(key);
        GamepadSource* theirs = other.GetKeySource(key);
        // The loop stays within 0 to 11, so a null here means an unset field, not a bad key
        // number.
        if (mine == nullptr || theirs == nullptr)
            throw System::NullReferenceException("");
        if (!mine->Equals(*theirs))
            return false;
    }
    return PadLayoutSameMapping(stick, other.stick) && PadLayoutSameMapping(secondStick, other.secondStick) &&
           PadLayoutSameMapping(dpad, other.dpad);
}

// The generic layout

GenericPadLayout::GenericPadLayout()
    : PadLayout(Texts::kPadLayoutGeneric, "", 0, "", "", PadMapping::FromAxes(0, true, 1, false), nullptr, nullptr, PadSource::FromButton(0),
                PadSource::FromButton(1), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
}

// Fixes the name, device text and mode and forwards the rest in the same order, 3 before 2 and 5
// before 4, which must stay in step with the base constructor.
GenericPadLayout::GenericPadLayout(MappingRef stickMapping, MappingRef secondStickMapping, MappingRef dpadMapping, SourceRef k0, SourceRef k1,
                                   SourceRef k3, SourceRef k2, SourceRef k5, SourceRef k4, SourceRef k6, SourceRef k7, SourceRef k8,
                                   SourceRef k9, SourceRef k10, SourceRef k11)
    : PadLayout(Texts::kPadLayoutGeneric, "", 0, "", "", std::move(stickMapping), std::move(secondStickMapping), std::move(dpadMapping),
                std::move(k0), std::move(k1), std::move(k3), std::move(k2), std::move(k5), std::move(k4), std::move(k6), std::move(k7),
                std::move(k8), std::move(k9), std::move(k10), std::move(k11))
{
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::PadLayout::GamepadSource, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadSource")
{
    using Source = Ruskel2::PadLayout::GamepadSource;
    c.Field("button", &Source::button);
    c.Field("axis", &Source::axis);
    c.Field("axisPositive", &Source::axisPositive);
}

SCRIPT_REGISTER_CLASS(Ruskel2::PadLayout::GamepadStickMapping, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadStickMapping")
{
    using Mapping = Ruskel2::PadLayout::GamepadStickMapping;
    c.Field("up", &Mapping::up);
    c.Field("down", &Mapping::down);
    c.Field("right", &Mapping::right);
    c.Field("left", &Mapping::left);
}

// The field list follows the declaration order in the header, key2, key1, key0 and then key3
// onward. Keep the two lists in step when a field is added or moved.
SCRIPT_REGISTER_CLASS(Ruskel2::PadLayout, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "PadLayout")
{
    using Ruskel2::PadLayout;
    c.Field("name", &PadLayout::name);
    c.Field("deviceNameText", &PadLayout::deviceNameText);
    c.Field("matchMode", &PadLayout::matchMode);
    c.Field("minEngineVersion", &PadLayout::minEngineVersion);
    c.Field("maxEngineVersion", &PadLayout::maxEngineVersion);
    c.Field("stick", &PadLayout::stick);
    c.Field("secondStick", &PadLayout::secondStick);
    c.Field("dpad", &PadLayout::dpad);
    c.Field("key2", &PadLayout::key2);
    c.Field("key1", &PadLayout::key1);
    c.Field("key0", &PadLayout::key0);
    c.Field("key3", &PadLayout::key3);
    c.Field("key4", &PadLayout::key4);
    c.Field("key5", &PadLayout::key5);
    c.Field("key6", &PadLayout::key6);
    c.Field("key7", &PadLayout::key7);
    c.Field("key8", &PadLayout::key8);
    c.Field("key9", &PadLayout::key9);
    c.Field("key10", &PadLayout::key10);
    c.Field("key11", &PadLayout::key11);
    c.Method<&PadLayout::Matches>("Matches");
}

SCRIPT_REGISTER_CLASS(Ruskel2::GenericPadLayout, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GenericPadLayout")
{
    // The fields are registered once, on the base; this class adds none of its own.
    c.Base<Ruskel2::PadLayout>();
}
