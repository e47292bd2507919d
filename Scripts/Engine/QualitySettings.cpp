/*
 * Reads the active colour space from native code through a slot and hands it to scripts as a
 * read-only property.
 */
#include "Scripts/Engine/QualitySettings.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/RendererBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct QualitySettingsWrapperSlots
{
    detail::WrapperSlot<renderer_bindings::SettingsGetInt> getActiveColorSpace{"QuarnEngine.QualitySettings::get_activeColorSpace()"};
};
QualitySettingsWrapperSlots g_QualitySettingsSlots;
} // namespace

// The native integer is cast unchecked, so its numbering has to match the enum: -1 becomes
// Uninitialized, 1 becomes Linear.
ColorSpace QualitySettings::get_activeColorSpace() { return static_cast<ColorSpace>(g_QualitySettingsSlots.getActiveColorSpace()()); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::ColorSpace, "QuarnEngine.dll", "QuarnEngine", "ColorSpace")
{
    using QuarnEngine::ColorSpace;
    c.Item("Uninitialized", ColorSpace::Uninitialized).Item("Gamma", ColorSpace::Gamma).Item("Linear", ColorSpace::Linear);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::QualitySettings, "QuarnEngine.dll", "QuarnEngine", "QualitySettings")
{
    // Only a getter is given, so scripts cannot assign the property.
    c.Property<&QuarnEngine::QualitySettings::get_activeColorSpace>("activeColorSpace");
}
