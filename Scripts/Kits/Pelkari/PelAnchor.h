#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"

namespace PelLevelManager
{
class PelGuiRoot;
class PelPanel;

enum class PelAnchorMode : int32_t
{
    ScreenPosition = 0,
    FollowObject = 1,
};

// The nine points of the screen an anchor can hold to.
enum class PelAnchorPosition : int32_t
{
    Left = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
    TopLeft = 4,
    TopRight = 5,
    BottomRight = 6,
    BottomLeft = 7,
    Center = 8,
};

#define PEL_ANCHOR_FIELDS(FIELD)                                                     \
    FIELD(public, PelAnchorMode, mode, PelAnchorMode::ScreenPosition)                \
    FIELD(public, PelAnchorPosition, position, PelAnchorPosition::Left)              \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, target, )                 \
    FIELD(public, scripting::Ref<QuarnEngine::Camera>, targetCamera, )               \
    FIELD(public, int32_t, reserved, 0)                                              \
    FIELD(private, scripting::Ref<PelGuiRoot>, rootCache, )                          \
    FIELD(private, scripting::Ref<PelPanel>, panelCache, )

// Keeps its object at a point of the screen's edge or centre, or over a world object seen by another
// camera (z 0), every frame after the scripts' updates. It lives below a GUI root, and below a panel to
// follow objects.
class PelAnchor final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelAnchor, PEL_ANCHOR_FIELDS);
    PelAnchor();
    ~PelAnchor() override;

    scripting::Ref<PelGuiRoot> Root();
    scripting::Ref<PelPanel> Panel();
    void UpdateAnchor();
    void LateUpdate() { UpdateAnchor(); }
    QuarnEngine::Vector3 ScreenPoint(PelAnchorPosition point);
};
} // namespace PelLevelManager
