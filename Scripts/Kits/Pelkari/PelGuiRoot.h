#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"

namespace PelLevelManager
{
enum class PelScaleMode : int32_t
{
    PixelPerfect = 0, // one GUI unit per screen pixel, the scaling height clamped
    FixedHeight = 1,  // the GUI is manualHeight units tall on every screen
};

#define PEL_GUI_ROOT_FIELDS(FIELD)                                          \
    FIELD(public, PelScaleMode, scaleMode, PelScaleMode::FixedHeight)       \
    FIELD(public, int32_t, manualHeight, 720)                               \
    FIELD(public, int32_t, minimumHeight, 320)                              \
    FIELD(public, int32_t, maximumHeight, 1536)

// The root of a sprite GUI: it scales its object so that the GUI's height always spans two world
// units (the GUI camera shows two units of height), and turns normalised screen points into world
// points. Everything below works in GUI units. It rescales when it wakes, starts and every frame.
class PelGuiRoot final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelGuiRoot, PEL_GUI_ROOT_FIELDS);
    PelGuiRoot();
    ~PelGuiRoot() override;

    void Awake() { UpdateScale(); }
    void Start() { UpdateScale(); }
    void Update() { UpdateScale(); }

    float ScreenHeight();
    float ScreenWidth();
    void UpdateScale();
    // (0, 0) is the screen's bottom left, (1, 1) its top right.
    QuarnEngine::Vector3 ScreenToWorld(float x, float y);
    QuarnEngine::Vector3 ToGuiUnits(float x, float y, float z);
    float PixelOffset();
};

#if !PEL_BAR_KIT_INSTANCE
#define PEL_GUI_SETUP_FIELDS(FIELD) FIELD(public, int32_t, version, PelGuiSetup::kCurrentVersion)

// Sits on the object that holds a GUI and carries its data version; a GUI stored before the current
// version gets its camera's clip planes corrected once when it starts.
class PelGuiSetup final : public QuarnEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kCurrentVersion = 230;
    SCRIPT_DECLARE_FIELDS(PelGuiSetup, PEL_GUI_SETUP_FIELDS);
    PelGuiSetup();
    ~PelGuiSetup() override;

    void Start() { CheckVersion(); }
    void CheckVersion();
    void Upgrade();
};
#endif
} // namespace PelLevelManager
