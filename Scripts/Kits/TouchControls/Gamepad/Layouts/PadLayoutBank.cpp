/*
 * Holds the built-in layout tables and picks the one for the running platform. The first lookup
 * builds a bank from the platform number and keeps it in a global until it is reset; later lookups
 * walk its layouts in order and take the first that matches the joystick name. The tables are
 * written in a compact notation of small constexpr structs, which the BankMake functions expand
 * into layout objects. A bank's default layout is separate from that search, so callers ask for it
 * themselves when nothing matches.
 */
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutBank.h"

#include <initializer_list>
#include <type_traits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadTexts.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2
{
namespace
{
using BankSource = PadLayout::GamepadSource;
using BankMapping = PadLayout::GamepadStickMapping;

// Owns the cached bank. It is null before the first lookup, after a reset, and on a platform that
// has no bank; in that last case each lookup runs the platform switch again.
scripting::Ref<PadLayoutBank> g_PlatformBank;

// One entry of a table: a stick by axes (x, y and whether y is positive) or by four buttons (up,
// right, down, left), or a default mapping.
struct BankStick
{
    // Decides which of the other fields count: yPositive is read only for 'x', and c and d only
    // for 'b'.
    char kind; // 'x' axes, 'b' buttons, '-' default
    int32_t a, b, c, d;
    bool yPositive;
};
// The x axis is always taken as positive by BankMakeStick, so only y has a flag. It defaults to
// false, which negates y; tables that need y as reported pass true.
constexpr BankStick BankAxes(int32_t x, int32_t y, bool yPositive = false) { return {'x', x, y, 0, 0, yPositive}; }
constexpr BankStick BankButtons(int32_t up, int32_t right, int32_t down, int32_t left) { return {'b', up, right, down, left, false}; }

// One key source: 'b' button, 'a' positive half of the axis, 'c' the button and the positive half of the
// axis of the same number, '-' empty.
struct BankKey
{
    char kind;
    int32_t n;
};
// The 0 is just filler, since BankMakeKey ignores the number for this kind. It does not mean
// button 0.
constexpr BankKey kBankNoKey{'-', 0};
constexpr BankKey BankB(int32_t n) { return {'b', n}; }
constexpr BankKey BankA(int32_t n) { return {'a', n}; }
// One number serves for both parts: BankC(8) becomes a source with button 8 and the positive half
// of axis 8.
constexpr BankKey BankC(int32_t n) { return {'c', n}; }

// For 'x', a and b are the two axes; for 'b', a to d are up, right, down and left, the order
// FromButtons takes. BankButtons(4, 5, 6, 7) thus puts up on button 4 and left on button 7.
PadLayout::MappingRef BankMakeStick(const BankStick& stick)
{
    switch (stick.kind)
    {
        case 'x': return BankMapping::FromAxes(stick.a, true, stick.b, stick.yPositive);
        case 'b': return BankMapping::FromButtons(stick.a, stick.b, stick.c, stick.d);
        default: return BankMapping::Empty();
    }
}

// Any unknown kind ends as an empty source. That includes the zero kind of array elements a table
// entry leaves out, so a short key list is padded with empty keys.
PadLayout::SourceRef BankMakeKey(const BankKey& key)
{
    switch (key.kind)
    {
        case 'b': return BankSource::FromButton(key.n);
        case 'a': return BankSource::FromAxisPositive(key.n);
        case 'c': return BankSource::FromButtonAndAxisPositive(key.n, key.n);
        default: return BankSource::Empty();
    }
}

// The position in keys is the logical key, and the number inside each element is the joystick's.
// In a list starting BankB(0), BankB(1), BankB(3), BankB(2), key 2 reads button 3 and key 3 reads
// button 2.
struct BankEntry
{
    const char* name;
    const char* deviceText;
    int32_t mode;
    BankStick stick, secondStick, dpad;
    BankKey keys[PadLayout::kKeyCount]; // in key order 0 to 11
};

// The layout of a table entry, made as T (PadLayout, or the generic layout for a bank's default).
template<class T>
scripting::Ref<PadLayout> BankMakeLayout(const BankEntry& e)
{
    // Sources are made anew for each entry, so layouts never share them even where their tables
    // are equal. For the generic type the entry's name, device text and mode are ignored, because
    // that constructor sets its own.
    PadLayout::SourceRef k[PadLayout::kKeyCount];
    for (int32_t i = 0; i < PadLayout::kKeyCount; ++i)
        k[i] = BankMakeKey(e.keys[i]);
    // The constructors take the keys in the order 0, 1, 3, 2, 5, 4, 6 ... 11.
    if constexpr (std::is_same_v<T, GenericPadLayout>)
        return scripting::MakeRef<GenericPadLayout>(BankMakeStick(e.stick), BankMakeStick(e.secondStick), BankMakeStick(e.dpad), k[0], k[1], k[3],
                                                    k[2], k[5], k[4], k[6], k[7], k[8], k[9], k[10], k[11]);
    else
        return scripting::MakeRef<PadLayout>(e.name, e.deviceText, e.mode, "", "", BankMakeStick(e.stick), BankMakeStick(e.secondStick),
                                             BankMakeStick(e.dpad), k[0], k[1], k[3], k[2], k[5], k[4], k[6], k[7], k[8], k[9], k[10], k[11]);
}

// Keeps the order of the table, which matters because FindLayout returns the first match.
scripting::Ref<PadLayoutBank::LayoutArray> BankMakeLayouts(std::initializer_list<BankEntry> entries)
{
    scripting::Ref<PadLayoutBank::LayoutArray> layouts = PadLayoutBank::LayoutArray::New(static_cast<int32_t>(entries.size()));
    int32_t i = 0;
    for (const BankEntry& entry : entries)
        (*layouts)[i++] = BankMakeLayout<PadLayout>(entry);
    return layouts;
}

namespace BankTexts = Texts;
} // namespace

// The platform is read only while no bank is cached. The returned pointer is owned by the global,
// so it should not be kept across ResetBankForPlatform.
PadLayoutBank* PadLayoutBank::GetBankForPlatform()
{
    if (!g_PlatformBank)
        g_PlatformBank = MakeBankForPlatform(QuarnEngine::Application::get_platform());
    return g_PlatformBank.Get();
}

// Drops the global's hold on the bank, and with it the bank's hold on its layouts. Pointers from
// FindBuiltIn or GetBuiltInDefault obtained earlier are no longer kept alive by it. The next
// lookup builds a new bank.
void PadLayoutBank::ResetBankForPlatform() { g_PlatformBank = nullptr; }

// Several platform numbers share a bank, for example 2 and 7. A number not listed, such as 6,
// gives null, which the static lookups pass on as null. Each call makes a new bank; only
// GetBankForPlatform caches one.
scripting::Ref<PadLayoutBank> PadLayoutBank::MakeBankForPlatform(int32_t platform)
{
    switch (platform)
    {
        case 0: case 1: case 3: case 4: return scripting::MakeRef<MacPadLayoutBank>();
        case 2: case 5: case 7: case 18: case 19: case 20: return scripting::MakeRef<WindowsPadLayoutBank>();
        case 8: return scripting::MakeRef<IosPadLayoutBank>();
        case 11: return scripting::MakeRef<AndroidPadLayoutBank>();
        case 13: return scripting::MakeRef<LinuxPadLayoutBank>();
        case 17: return scripting::MakeRef<WebPadLayoutBank>();
        case 21: return scripting::MakeRef<PhonePadLayoutBank>();
        default: return nullptr;
    }
}

// Null has two meanings here: the platform has no bank, or no layout in it matches.
// GetBuiltInDefault tells them apart, as it is null only without a bank.
PadLayout* PadLayoutBank::FindBuiltIn(const std::string& joystickName)
{
    PadLayoutBank* bank = GetBankForPlatform();
    return bank != nullptr ? bank->FindLayout(joystickName) : nullptr;
}

PadLayout* PadLayoutBank::GetBuiltInDefault()
{
    PadLayoutBank* bank = GetBankForPlatform();
    return bank != nullptr ? bank->GetDefaultLayout() : nullptr;
}

// Entries with exact device names should stand before broad patterns. On the Mac bank "Desktop
// Wired Pad" is taken by the first entry, although the pattern of the second would accept it too.
PadLayout* PadLayoutBank::FindLayout(const std::string& joystickName) const
{
    if (!layouts)
        return nullptr;
    for (int32_t i = 0; i < layouts->Length(); ++i)
    {
        PadLayout* layout = (*layouts)[i].Get();
        // Null elements are skipped, so a gap in the array does not end the search.
        if (layout != nullptr && layout->Matches(joystickName))
            return layout;
    }
    return nullptr;
}

// Not const, because the first call may create the layout. A bank whose constructor already set
// one, as the Android bank does, keeps it; the others get the plain generic layout. The result is
// never null.
PadLayout* PadLayoutBank::GetDefaultLayout()
{
    if (!defaultLayout)
        defaultLayout = scripting::MakeRef<GenericPadLayout>();
    return defaultLayout.Get();
}

AndroidPadLayoutBank::AndroidPadLayoutBank()
{
    // The names give the axis numbers, x first: x32 reads x from axis 3 and y from axis 2. All
    // four leave y negated.
    const BankStick x01 = BankAxes(0, 1), x23 = BankAxes(2, 3), x45 = BankAxes(4, 5), x32 = BankAxes(3, 2);
    const BankKey _ = kBankNoKey;
    layouts = BankMakeLayouts({
        {BankTexts::kPadLayoutStandard, BankTexts::kPadDeviceBasicAndroid, 0, x01, x23, x45, {BankB(0), BankB(1), BankB(3), BankB(2), BankB(10), _, BankB(4), BankB(5), _, _, BankB(8), BankB(9)}},
        {BankTexts::kPadLayoutTwinTrigger, BankTexts::kPadDeviceTwinTrigger, 0, x01, x23, x45,
         {BankB(0), BankB(1), BankB(3), BankB(2), BankB(10), _, BankB(4), BankB(5), BankA(6), BankA(7), BankB(8), BankB(9)}},
        {BankTexts::kPadLayoutCompact, BankTexts::kPadDeviceCompact, 0, x01, x23, x45, {BankB(0), BankB(1), BankB(3), BankB(2), BankB(10), BankB(11), BankB(4), BankB(5), BankA(6), BankA(7), BankB(8), BankB(9)}},
        {BankTexts::kPadLayoutHandheld, BankTexts::kPadDeviceHandheld, 0, x01, x32, x45, {BankB(17), BankB(16), BankB(15), BankB(18), _, _, _, _, BankB(19), _, _, _}},
    });
    // Set here so that GetDefaultLayout does not fall back to the plain generic layout, which has
    // only one stick and two keys. This one also maps the second stick, the directional pad and
    // all twelve keys.
    defaultLayout = BankMakeLayout<GenericPadLayout>(
        {BankTexts::kPadLayoutGeneric, "", 0, x01, x23, x45, {BankB(0), BankB(1), BankB(3), BankB(2), BankB(10), BankB(11), BankB(4), BankB(5), BankA(6), BankA(7), BankB(8), BankB(9)}});
}

MacPadLayoutBank::MacPadLayoutBank()
{
    // The directional pad is read as axes 4 and 5 in the two standard entries and as four buttons
    // in the arcade one. No default layout is set, so GetDefaultLayout makes the generic one on
    // demand.
    const BankStick x01 = BankAxes(0, 1), x23 = BankAxes(2, 3), x45 = BankAxes(4, 5);
    layouts = BankMakeLayouts({
        {BankTexts::kPadLayoutStandard, BankTexts::kPadDeviceDesktopWired, 0, x01, x23, x45, {BankB(0), BankB(1), BankB(3), BankB(2), BankB(7), BankB(6), BankB(4), BankB(5), BankA(6), BankA(7), BankB(8), BankB(9)}},
        {BankTexts::kPadLayoutStandard, BankTexts::kPadDeviceDesktopPattern, 1, x01, x23, x45,
         {BankB(0), BankB(1), BankB(3), BankB(2), BankB(7), BankB(6), BankB(4), BankB(5), BankA(6), BankA(7), BankB(8), BankB(9)}},
        {BankTexts::kPadLayoutArcade, BankTexts::kPadDeviceCompact, 0, x01, x23, BankButtons(4, 5, 6, 7),
         {BankB(14), BankB(13), BankB(15), BankB(12), BankB(3), BankB(0), BankB(10), BankB(11), BankB(8), BankB(9), BankB(1), BankB(2)}},
        {BankTexts::kPadLayoutHandheld, BankTexts::kPadDeviceHandheld, 1, x23, BankAxes(1, 0), BankAxes(8, 9),
         {BankB(2), BankB(1), BankB(3), BankB(0), BankB(9), BankB(8), BankB(6), BankB(7), BankB(4), BankB(5), BankB(10), BankB(11)}},
    });
}

WindowsPadLayoutBank::WindowsPadLayoutBank()
{
    // The p in x45p marks y as positive, unlike the other sticks. The two standard entries have
    // the same controls and differ in how they find the device: one by listed names, the other by
    // a pattern.
    const BankStick x01 = BankAxes(0, 1), x24 = BankAxes(2, 4), x45p = BankAxes(4, 5, true);
    const BankKey _ = kBankNoKey;
    layouts = BankMakeLayouts({
        {BankTexts::kPadLayoutTwinTrigger, BankTexts::kPadDeviceWindowsTwinTrigger, 0, x01, BankAxes(3, 4), BankAxes(5, 6, true),
         {BankB(0), BankB(1), BankB(3), BankB(2), BankB(7), BankB(6), BankB(4), BankB(5), BankC(8), BankC(9), BankB(8), BankB(9)}},
        {BankTexts::kPadLayoutStandard, BankTexts::kPadDeviceWindowsBasic, 0, x01, x24, x45p, {BankB(0), BankB(1), BankB(3), BankB(2), BankB(7), BankB(6), BankB(4), BankB(5), _, _, BankB(8), BankB(9)}},
        {BankTexts::kPadLayoutStandard, BankTexts::kPadDeviceStandardPattern, 1, x01, x24, x45p, {BankB(0), BankB(1), BankB(3), BankB(2), BankB(7), BankB(6), BankB(4), BankB(5), _, _, BankB(8), BankB(9)}},
        {BankTexts::kPadLayoutHandheld, BankTexts::kPadDeviceHandheld, 0, x01, BankAxes(3, 2), x45p,
         {BankB(2), BankB(1), BankB(0), BankB(3), BankB(9), BankB(8), BankB(6), BankB(7), BankB(4), BankB(5), BankB(10), BankB(11)}},
    });
}

WebPadLayoutBank::WebPadLayoutBank()
{
    // Only the first stick is common to all three entries. BankButtons(13, 16, 14, 15) reads up,
    // right, down, left, so right is button 16 and down is button 14. The last entry leaves keys 5
    // and 11 empty.
    const BankStick x01 = BankAxes(0, 1);
    const BankKey _ = kBankNoKey;
    layouts = BankMakeLayouts({
        {BankTexts::kPadLayoutTwinTrigger, BankTexts::kPadDeviceBrowser, 0, x01, BankAxes(3, 4), BankAxes(5, 6, true),
         {BankB(0), BankB(1), BankB(3), BankB(2), BankB(7), BankB(6), BankB(4), BankB(5), BankC(8), BankC(9), BankB(8), BankB(9)}},
        {BankTexts::kPadLayoutHandheld, BankTexts::kPadDeviceHandheld, 0, x01, BankAxes(3, 2), BankButtons(13, 16, 14, 15),
         {BankB(2), BankB(1), BankB(0), BankB(3), BankB(9), BankB(8), BankB(6), BankB(7), BankB(4), BankB(5), BankB(10), BankB(11)}},
        {BankTexts::kPadLayoutStandard, BankTexts::kPadDeviceStandardPattern, 1, x01, BankAxes(2, 3), BankButtons(10, 13, 11, 12),
         {BankB(0), BankB(1), BankB(4), BankB(3), BankB(11), _, BankB(6), BankB(7), BankA(5), BankA(4), BankB(13), _}},
    });
}

// An empty array, not null: FindLayout finds nothing for any name, yet the bank exists, so
// GetBuiltInDefault still gives the generic layout on this platform.
IosPadLayoutBank::IosPadLayoutBank() { layouts = LayoutArray::New(0); }
LinuxPadLayoutBank::LinuxPadLayoutBank() { layouts = LayoutArray::New(0); }
PhonePadLayoutBank::PhonePadLayoutBank() { layouts = LayoutArray::New(0); }
} // namespace Ruskel2

// Both fields live on the base class, so the platform banks below register only their base. A new
// bank needs its own registration as well as a case in MakeBankForPlatform.
SCRIPT_REGISTER_CLASS(Ruskel2::PadLayoutBank, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "PadLayoutBank")
{
    using Ruskel2::PadLayoutBank;
    c.Field("layouts", &PadLayoutBank::layouts);
    c.Field("defaultLayout", &PadLayoutBank::defaultLayout);
}
SCRIPT_REGISTER_CLASS(Ruskel2::AndroidPadLayoutBank, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "AndroidPadLayoutBank") { c.Base<Ruskel2::PadLayoutBank>(); }
SCRIPT_REGISTER_CLASS(Ruskel2::MacPadLayoutBank, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "MacPadLayoutBank") { c.Base<Ruskel2::PadLayoutBank>(); }
SCRIPT_REGISTER_CLASS(Ruskel2::WindowsPadLayoutBank, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "WindowsPadLayoutBank") { c.Base<Ruskel2::PadLayoutBank>(); }
SCRIPT_REGISTER_CLASS(Ruskel2::WebPadLayoutBank, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "WebPadLayoutBank") { c.Base<Ruskel2::PadLayoutBank>(); }
SCRIPT_REGISTER_CLASS(Ruskel2::IosPadLayoutBank, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "IosPadLayoutBank") { c.Base<Ruskel2::PadLayoutBank>(); }
SCRIPT_REGISTER_CLASS(Ruskel2::LinuxPadLayoutBank, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "LinuxPadLayoutBank") { c.Base<Ruskel2::PadLayoutBank>(); }
SCRIPT_REGISTER_CLASS(Ruskel2::PhonePadLayoutBank, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "PhonePadLayoutBank") { c.Base<Ruskel2::PadLayoutBank>(); }
