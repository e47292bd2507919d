#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayout.h"

namespace Ruskel2
{
// The built-in layouts of one platform, searched in order, and the layout a device gets when none of
// them matches. The bank of the running platform is made on first use and kept.
class PadLayoutBank : public scripting::ScriptObject
{
public:
    using LayoutArray = scripting::Array<scripting::Ref<PadLayout>>;

    // The running platform's bank (QuarnEngine.Application::get_platform); null on a platform without
    // one, asked again on the next call.
    static PadLayoutBank* GetBankForPlatform();
    // The bank for a platform code, newly made; null for a code without a bank.
    static scripting::Ref<PadLayoutBank> MakeBankForPlatform(int32_t platform);
    // Forgets the cached bank (tests switch platforms).
    static void ResetBankForPlatform();
    static PadLayout* FindBuiltIn(const std::string& joystickName);
    static PadLayout* GetBuiltInDefault();

    // The first layout that matches, in array order.
    PadLayout* FindLayout(const std::string& joystickName) const;
    // The bank's default layout; without one, a generic layout is made and kept.
    virtual PadLayout* GetDefaultLayout();

    scripting::Ref<LayoutArray> layouts;
    scripting::Ref<PadLayout> defaultLayout;
};

class AndroidPadLayoutBank : public PadLayoutBank
{
public:
    AndroidPadLayoutBank();
};
class MacPadLayoutBank : public PadLayoutBank
{
public:
    MacPadLayoutBank();
};
class WindowsPadLayoutBank : public PadLayoutBank
{
public:
    WindowsPadLayoutBank();
};
class WebPadLayoutBank : public PadLayoutBank
{
public:
    WebPadLayoutBank();
};
// The three empty banks: every device of these platforms gets the generic layout.
class IosPadLayoutBank : public PadLayoutBank
{
public:
    IosPadLayoutBank();
};
class LinuxPadLayoutBank : public PadLayoutBank
{
public:
    LinuxPadLayoutBank();
};
class PhonePadLayoutBank : public PadLayoutBank
{
public:
    PhonePadLayoutBank();
};
} // namespace Ruskel2
