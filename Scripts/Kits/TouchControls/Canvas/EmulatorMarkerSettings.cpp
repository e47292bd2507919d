/*
 * Tracks which marker settings instance is current and draws the touch emulator markers for the
 * active rig. Enabling an instance makes it current through a shared static reference, and drawing
 * walks the rig's touch controls, passing the work to the emulator of each live super touch zone.
 */
#include "Scripts/Kits/TouchControls/Canvas/EmulatorMarkerSettings.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/SuperTouchZone.h"
#include "Scripts/Kits/TouchControls/ZoneTouchEmulator.h"

namespace Ruskel2
{
scripting::Ref<EmulatorMarkerSettings> EmulatorMarkerSettings::current;

// A current instance whose native object was destroyed is reported as null, even though the static
// reference still holds it.
EmulatorMarkerSettings* EmulatorMarkerSettings::GetCurrent()
{
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(current.Get())) ? current.Get() : nullptr;
}

// The instance enabled last wins, replacing an earlier one without disabling it.
void EmulatorMarkerSettings::OnEnable() { current = scripting::Ref<EmulatorMarkerSettings>(this); }

void EmulatorMarkerSettings::OnDisable()
{
    // Clears only its own registration: if A is enabled, then B, disabling A leaves B current.
    if (current.Get() == this)
        current = nullptr;
}

void EmulatorMarkerSettings::DrawActiveRigMarkers()
{
    scripting::Ref<InputRig> rig = RuskelInput::GetActiveRig();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(rig.Get())))
        return;
    const scripting::Ref<InputRig::TouchControlList>& controls = rig->GetTouchControls();
    // The list may be null, which ends the loop before Count is read.
    for (int32_t i = 0; controls && i < controls->Count(); ++i)
    {
        // The cast gives null for other control kinds and for empty entries, so these are skipped
        // along with destroyed zones and zones without an emulator.
        auto* zone = dynamic_cast<SuperTouchZone*>((*controls)[i].Get());
        if (zone != nullptr && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(zone)) && zone->emulator)
            zone->emulator->DrawMarkers();
    }
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::EmulatorMarkerSettings, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "EmulatorMarkerSettings")
{
    using Ruskel2::EmulatorMarkerSettings;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("fingerMarker", &EmulatorMarkerSettings::fingerMarker);
    c.Field("spreadMarker", &EmulatorMarkerSettings::spreadMarker);
    c.Field("twistMarker", &EmulatorMarkerSettings::twistMarker);
    c.StaticField("current", &EmulatorMarkerSettings::current);
    c.Method<&EmulatorMarkerSettings::OnEnable>("OnEnable");
    c.Method<&EmulatorMarkerSettings::OnDisable>("OnDisable");
    c.Method<&EmulatorMarkerSettings::OnGUI>("OnGUI");
}
