/*
 * Derives the GUI root's scale from the screen or from a fixed height, and converts points between
 * normalised screen, world and GUI units. The scaling step writes 2 / height to the transform, and
 * the conversion to GUI units reads that scale back, so it depends on the scaling having run.
 * World conversion uses the size queries only for their ratio. A separate setup component brings
 * older stored GUIs up to the current data version.
 */
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelMath.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
namespace
{
// What the size queries answer for a mode they do not know.
constexpr float kPelUnknownModeSize = 128.0f;
} // namespace

PelGuiRoot::PelGuiRoot() = default;
PelGuiRoot::~PelGuiRoot() = default;

// In pixel-perfect mode this is the raw screen height; the minimum and maximum are applied only in
// UpdateScale.
float PelGuiRoot::ScreenHeight()
{
    switch (scaleMode)
    {
    case PelScaleMode::PixelPerfect: return static_cast<float>(PelScreen::Height());
    case PelScaleMode::FixedHeight: return static_cast<float>(manualHeight);
    }
    PelLog::Write(0, PelTexts::kUnknownScaleMode + std::to_string(static_cast<int32_t>(scaleMode)));
    return kPelUnknownModeSize;
}

float PelGuiRoot::ScreenWidth()
{
    switch (scaleMode)
    {
    case PelScaleMode::PixelPerfect: return static_cast<float>(PelScreen::Width());
    case PelScaleMode::FixedHeight:
        // The aspect ratio times the fixed height: a 1920 x 1080 screen with manualHeight 720 is
        // 1280 units wide. Both sizes are cast before dividing, since integer division would drop
        // the fraction.
        return static_cast<float>(PelScreen::Width()) / static_cast<float>(PelScreen::Height()) * static_cast<float>(manualHeight);
    }
    PelLog::Write(0, PelTexts::kUnknownScaleMode + std::to_string(static_cast<int32_t>(scaleMode)));
    return kPelUnknownModeSize;
}

// An unknown mode is logged and then scaled by manualHeight, which height already holds before the
// switch.
void PelGuiRoot::UpdateScale()
{
    float height = static_cast<float>(manualHeight);
    switch (scaleMode)
    {
    case PelScaleMode::PixelPerfect:
        height = ScreenHeight();
        // With the default limits a 240 pixel screen is scaled as 320 and a 2160 pixel one as
        // 1536, so outside the limits one GUI unit is no longer one pixel.
        if (height < static_cast<float>(minimumHeight))
            height = static_cast<float>(minimumHeight);
        else if (height > static_cast<float>(maximumHeight))
            height = static_cast<float>(maximumHeight);
        break;
    case PelScaleMode::FixedHeight: break;
    default: PelLog::Write(2, PelTexts::kValueOutOfRange + std::to_string(static_cast<int32_t>(scaleMode))); break;
    }
    // Makes height units span two world units: at 720 the scale is 2 / 720, about 0.00278.
    PelObjectUtil::SetLocalScaleIfChanged(get_transform(), 1.0f / height * 2.0f);
}

QuarnEngine::Vector3 PelGuiRoot::ScreenToWorld(float x, float y)
{
    const float w = ScreenWidth();
    const float h = ScreenHeight();
    const QuarnEngine::Vector3 p = get_transform()->get_position();
    // Maps 0..1 to -1..1 vertically and to plus or minus the aspect ratio horizontally. On a 1280
    // x 720 screen (1, 1) lies about (1.78, 1) from the root and (0.5, 0.5) adds nothing in x or
    // y.
    return p + QuarnEngine::Vector3((2.0f * x - 1.0f) * (w / h), 2.0f * y - 1.0f, p.z);
}

// Undoes the root's scale for x and y and passes z through. At a height of 720, one world unit
// becomes 360 GUI units. The root's position is not subtracted, so this suits distances rather
// than positions.
QuarnEngine::Vector3 PelGuiRoot::ToGuiUnits(float x, float y, float z)
{
    const QuarnEngine::Vector3 scale = get_transform()->get_localScale();
    return QuarnEngine::Vector3(x / scale.x, y / scale.y, z);
}

float PelGuiRoot::PixelOffset()
{
    // Screen pixels per GUI unit, for example 1080 / 720 = 1.5. Other modes answer a constant
    // half.
    if (scaleMode == PelScaleMode::FixedHeight)
        return static_cast<float>(PelScreen::Height()) / static_cast<float>(manualHeight);
    return 0.5f;
}

#if !PEL_BAR_KIT_INSTANCE
PelGuiSetup::PelGuiSetup() = default;
PelGuiSetup::~PelGuiSetup() = default;

// The version field defaults to the current number, so only a component stored with a lower one is
// upgraded; a higher one is left alone.
void PelGuiSetup::CheckVersion()
{
    if (version < kCurrentVersion)
        Upgrade();
}

void PelGuiSetup::Upgrade()
{
    scripting::Ref<QuarnEngine::Camera> camera = PelObjectUtil::FindChildComponent<QuarnEngine::Camera>(
        get_transform(), [](const scripting::Ref<QuarnEngine::Camera>& c) { return c->get_gameObject()->get_name() == PelTexts::kGuiCameraName; });
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(camera)))
    {
        camera->set_nearClipPlane(-10.0f);
        camera->set_farClipPlane(5.0f);
        PelLog::Write(0, PelTexts::kCameraUpgraded, scripting::Ref<QuarnEngine::Object>(camera));
    }
    // Set even when no camera of that name was found, so the search is not repeated for this
    // component.
    version = kCurrentVersion;
}
#endif
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelScaleMode, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelScaleMode")
{
    c.Item("PixelPerfect", PelLevelManager::PelScaleMode::PixelPerfect).Item("FixedHeight", PelLevelManager::PelScaleMode::FixedHeight);
}

// UpdateScale, ToGuiUnits and PixelOffset are not given script names here; the names listed must
// stay in step with the scripts that use them.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelGuiRoot, PelLevelManager::kPelLibrary, "PelGuiRoot", PEL_GUI_ROOT_FIELDS)
{
    using PelLevelManager::PelGuiRoot;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelGuiRoot::Awake>("Awake");
    c.Method<&PelGuiRoot::Start>("Start");
    c.Method<&PelGuiRoot::Update>("Update");
    c.Method<&PelGuiRoot::ScreenToWorld>("ScreenToWorld");
    c.Method<&PelGuiRoot::ScreenWidth>("ScreenWidth");
    c.Method<&PelGuiRoot::ScreenHeight>("ScreenHeight");
}

#if !PEL_BAR_KIT_INSTANCE
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelGuiSetup, PelLevelManager::kPelLibrary, "PelGuiSetup", PEL_GUI_SETUP_FIELDS)
{
    using PelLevelManager::PelGuiSetup;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelGuiSetup::Start>("Start");
}
#endif
