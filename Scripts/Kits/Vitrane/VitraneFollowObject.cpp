/*
 * Places a bar over a followed object, hides it while the object is behind the camera and turns
 * it. LateUpdate runs Follow, which refreshes the cached canvas and camera, lets UpdatePosition
 * choose the placement by the canvas's render mode, and then sets alpha and rotation through the
 * renderer. The lookups have to come first, since the placement and visibility steps read the two
 * cached fields.
 */
#include "Scripts/Kits/Vitrane/VitraneFollowObject.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/Gui/PelObjectUtil.h"
#include "Scripts/Kits/Vitrane/VitraneRendererBase.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using QuarnEngine::Vector3;
using scripting::Ref;

} // namespace

VitraneFollowObject::VitraneFollowObject() = default;
VitraneFollowObject::~VitraneFollowObject() = default;

Ref<VitraneObjectFinder> VitraneFollowObject::DefaultCameraFinder()
{
    return scripting::MakeRef<VitraneObjectFinder>(scripting::ClassOf<QuarnEngine::Camera>(), kDefaultCameraName, kDefaultCameraTag,
                                                   VitraneFindKind::ByTag);
}

void VitraneFollowObject::LogFollowError(const char* text) { QuarnEngine::Debug::LogError(scripting::Value(text), Ref<Object>(this)); }

void VitraneFollowObject::LateUpdate() { Follow(); }

void VitraneFollowObject::Follow()
{
    if (!Object::OperatorBool(followObject))
        return;
    const bool playing = QuarnEngine::Application::get_isPlaying();
    // Outside play mode the canvas is looked up on every call, so a bar moved under another canvas
    // in the editor is picked up.
    if (!Object::OperatorBool(canvas) || !playing)
    {
        canvas = scripting::RefCast<QuarnEngine::Canvas>(get_gameObject()->GetComponentInAncestors(scripting::ClassOf<QuarnEngine::Canvas>()));
        if (!Object::OperatorBool(canvas))
            LogFollowError(kNoCanvas);
    }
    // The cached camera is kept only in play mode, while it is alive and findCameraEveryFrame is
    // off.
    if (!Object::OperatorBool(camera) || findCameraEveryFrame || !playing)
        camera = VitranePresent(cameraFinder).Find<QuarnEngine::Camera>(Ref<QuarnEngine::Component>(this));

    UpdatePosition();
    const bool visible = IsInFrontOfCamera();
    Ref<VitraneRendererBase> renderer = GetComponent<VitraneRendererBase>();
    // Hiding goes through alpha and leaves the object active, so the next LateUpdate can show the
    // bar again.
    VitranePresent(renderer).set_Alpha(visible ? 1.0f : 0.0f);
    if (!Object::OperatorBool(camera) || !Object::OperatorBool(canvas))
        return;
    Ref<QuarnEngine::Transform> own = renderer->get_transform();
    // The forward axis points from the camera to the bar, that is away from the viewer, with world
    // up as the up direction. On a screen-space canvas lookAtCamera has no effect.
    if (canvas->get_renderMode() == QuarnEngine::RenderMode::WorldSpace && lookAtCamera)
        own->set_rotation(QuarnEngine::Quaternion::LookRotation(own->get_position() - camera->get_transform()->get_position(), Vector3(0.0f, 1.0f, 0.0f)));
    else
        own->set_rotation(QuarnEngine::Quaternion::Euler(rotation));
}

void VitraneFollowObject::UpdatePosition()
{
    const QuarnEngine::RenderMode mode = VitranePresent(canvas).get_renderMode();
    switch (mode)
    {
    case QuarnEngine::RenderMode::ScreenSpaceOverlay:
    case QuarnEngine::RenderMode::ScreenSpaceCamera: PlaceScreenSpace(); return;
    case QuarnEngine::RenderMode::WorldSpace: PlaceWorldSpace(); return;
    }
    // Reached only for a mode that none of the cases lists, since each case returns.
    throw System::ArgumentOutOfRangeException("renderMode", "Canvas render mode out of range: " + std::to_string(static_cast<int32_t>(mode)));
}

void VitraneFollowObject::PlaceWorldSpace()
{
    PelObjectUtil::SetPositionIfChanged(get_transform(), VitranePresent(followObject).get_transform()->get_position() + worldOffset);
}

void VitraneFollowObject::PlaceScreenSpace()
{
    if (!Object::OperatorBool(camera))
    {
        LogFollowError(kNoCamera);
        return;
    }
    QuarnEngine::Canvas& shown = VitranePresent(canvas);
    const QuarnEngine::Rect r = shown.get_pixelRect();
    const Vector3 s = camera->WorldToScreenPoint(VitranePresent(followObject).get_transform()->get_position() + worldOffset);
    // Screen points count from the lower left corner, while the local position counts from the
    // canvas centre. With a 1920 x 1080 canvas and a scale factor of 2, a screen point of (1160,
    // 640) gives d = (200, 100) and a local position of (100, 50, 0).
    const Vector3 d = s - Vector3(r.width * 0.5f, r.height * 0.5f, 0.0f);
    const float scale = shown.get_scaleFactor();
    PelObjectUtil::SetLocalPositionIfChanged(get_transform(), Vector3(d.x / scale, d.y / scale, 0.0f));
}

// Tests the object's own position without worldOffset, so a large offset does not affect
// visibility. An object exactly on the plane through the camera gives a dot product of 0 and
// counts as in front. A missing object or camera logs an error and answers false, which makes
// Follow hide the bar.
bool VitraneFollowObject::IsInFrontOfCamera()
{
    if (!Object::OperatorBool(followObject) || !Object::OperatorBool(camera))
    {
        LogFollowError(kNoCameraToTest);
        return false;
    }
    Ref<QuarnEngine::Transform> view = camera->get_transform();
    return Vector3::Dot(followObject->get_transform()->get_position() - view->get_position(), view->get_forward()) >= 0.0f;
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneFollowObject, VitraneToolkit::kVitraneLibrary, "VitraneFollowObject", VITRANE_FOLLOW_OBJECT_FIELDS)
{
    using VitraneToolkit::VitraneFollowObject;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneFollowObject::LateUpdate>("LateUpdate");
    c.Method<&VitraneFollowObject::UpdatePosition>("UpdatePosition");
    c.Method<&VitraneFollowObject::PlaceWorldSpace>("PlaceWorldSpace");
    c.Method<&VitraneFollowObject::PlaceScreenSpace>("PlaceScreenSpace");
    c.Method<&VitraneFollowObject::IsInFrontOfCamera>("IsInFrontOfCamera");
}
