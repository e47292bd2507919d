/*
 * Moves the object's transform once per LateUpdate, either to one of nine fixed screen points or
 * over a target object. UpdateAnchor picks the path by mode: ScreenPoint asks the GUI root to turn
 * a screen fraction into a world position, while following a target asks the panel to turn the
 * target's world position into a GUI one. Root and Panel look up the parent chain on first use and
 * keep the result in the caches. The registrations at the end publish the two enums and the class
 * to the script runtime.
 */
#include "Scripts/Kits/Pelkari/PelAnchor.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Object;
using scripting::Ref;

// References are tested with the engine object's own truth test instead of a plain null check, so
// a cached reference is dropped as soon as that test turns false.
bool PelAnchorLive(const Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

PelAnchor::PelAnchor() = default;
PelAnchor::~PelAnchor() = default;

Ref<PelGuiRoot> PelAnchor::Root()
{
    // A live cached root is kept even if the anchor has been moved below another one. A failed
    // search is repeated on the next call.
    if (!PelAnchorLive(Ref<Object>(rootCache)))
        rootCache = PelObjectUtil::FindParentComponent<PelGuiRoot>(get_transform());
    return rootCache;
}

Ref<PelPanel> PelAnchor::Panel()
{
    if (!PelAnchorLive(Ref<Object>(panelCache)))
    {
        panelCache = PelObjectUtil::FindParentComponent<PelPanel>(get_transform());
        // The error is logged on each call that finds no panel, and the dead reference is still
        // returned, so the caller has to test it.
        if (!PelAnchorLive(Ref<Object>(panelCache)))
            PelLog::Write(2, PelTexts::kAnchorWithoutPanel, Ref<Object>(this));
    }
    return panelCache;
}

QuarnEngine::Vector3 PelAnchor::ScreenPoint(PelAnchorPosition point)
{
    // Rows follow the numeric values of PelAnchorPosition, as x from the left and y from the
    // bottom. TopRight is 5 and reads row 5, (1, 1); Bottom is 3 and reads (0.5, 0). Reordering
    // the enum or adding a point means changing this table and the bound below with it.
    static const float kPoints[9][2] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.0f}, {0.0f, 1.0f},
                                        {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}};
    const int32_t index = static_cast<int32_t>(point);
    PelLog::Assert(index >= 0 && index < 9, PelTexts::kValueOutOfRange + std::to_string(index));
    Ref<PelGuiRoot> root = Root();
    if (!PelAnchorLive(Ref<Object>(root)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return root->ScreenToWorld(kPoints[index][0], kPoints[index][1]);
}

void PelAnchor::UpdateAnchor()
{
    if (mode == PelAnchorMode::ScreenPosition)
    {
        PelObjectUtil::SetPositionIfChanged(get_transform(), ScreenPoint(position));
        return;
    }
    PelLog::Assert(mode == PelAnchorMode::FollowObject, PelTexts::kInvalidAnchorMode + std::to_string(static_cast<int32_t>(mode)));
    // Without a target the object stays where it was last placed.
    if (!PelAnchorLive(Ref<Object>(target)))
        return;
    // The fallback goes into a local copy, so targetCamera itself is never overwritten and a
    // camera assigned later is used from the next update on.
    Ref<QuarnEngine::Camera> camera = targetCamera;
    if (!PelAnchorLive(Ref<Object>(camera)))
    {
        // The note about the fallback is given only in play mode.
        if (QuarnEngine::Application::get_isPlaying())
            PelLog::LogOnce(scripting::Value(PelTexts::kAnchorUsesMainCamera), Ref<Object>(this));
        camera = QuarnEngine::Camera::get_main();
        if (!PelAnchorLive(Ref<Object>(camera)))
        {
            PelLog::Write(1, PelTexts::kAnchorWithoutCamera, Ref<Object>(this));
            return;
        }
    }
    Ref<PelPanel> panel = Panel();
    if (!PelAnchorLive(Ref<Object>(panel)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const QuarnEngine::Vector3 gui = panel->WorldToGui(camera, target->get_transform()->get_position());
    // Only x and y are taken from the panel's result: (120, 40, 7) places the object at (120, 40,
    // 0).
    PelObjectUtil::SetPositionIfChanged(get_transform(), QuarnEngine::Vector3(gui.x, gui.y, 0.0f));
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelAnchorMode, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelAnchorMode")
{
    c.Item("ScreenPosition", PelLevelManager::PelAnchorMode::ScreenPosition).Item("FollowObject", PelLevelManager::PelAnchorMode::FollowObject);
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelAnchorPosition, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelAnchorPosition")
{
    using P = PelLevelManager::PelAnchorPosition;
    c.Item("Left", P::Left).Item("Top", P::Top).Item("Right", P::Right).Item("Bottom", P::Bottom).Item("TopLeft", P::TopLeft);
    c.Item("TopRight", P::TopRight).Item("BottomRight", P::BottomRight).Item("BottomLeft", P::BottomLeft).Item("Center", P::Center);
}

// LateUpdate forwards to UpdateAnchor, so a direct call to UpdateAnchor does the same work at
// once. Root, Panel and ScreenPoint are not registered as methods.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelAnchor, PelLevelManager::kPelLibrary, "PelAnchor", PEL_ANCHOR_FIELDS)
{
    using PelLevelManager::PelAnchor;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelAnchor::LateUpdate>("LateUpdate");
    c.Method<&PelAnchor::UpdateAnchor>("UpdateAnchor");
}
