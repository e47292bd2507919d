/*
 * Moves a camera after its target with smoothing and feeds one facade axis into a zoom value kept
 * between 0 and 1. Start finds the camera, picks the starting zoom and records the offset to the
 * target; Update changes the zoom; LateUpdate turns target position, offset and zoom into a goal
 * and moves toward it. The zoom sets the size of an orthographic camera, but shifts the goal
 * position for any other.
 */
#include "Scripts/Kits/TouchControls/Samples/FollowCamera.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/Samples/SampleTexts.h"

namespace Ruskel2
{
namespace
{
bool FollowLive(QuarnEngine::Object* object) { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object)); }
} // namespace

void FollowCamera::Start()
{
    if (!FollowLive(camera.Get()))
        camera = GetComponent<QuarnEngine::Camera>();
    // An orthographic camera starts halfway between its two sizes, any other at no pull-back. This
    // replaces whatever zoom was set before Start.
    zoom = FollowLive(camera.Get()) && camera->get_orthographic() ? 0.5f : 0.0f;
    // The offset is measured here alone, so a target assigned after Start is followed with the
    // offset field as it stands.
    if (FollowLive(target.Get()))
        offset = get_transform()->get_position() - target->get_position();
}

void FollowCamera::Update()
{
    const float delta = zoomAxisName.empty() ? 0.0f : RuskelInput::GetAxis(zoomAxisName);
    // The axis value is added once per frame without a frame time factor, and the clamp keeps the
    // Lerp and pull-back below in range.
    zoom = std::clamp(zoom + delta, 0.0f, 1.0f);
}

void FollowCamera::LateUpdate()
{
    if (!FollowLive(target.Get()))
        return;
    QuarnEngine::Vector3 goal = target->get_position() + offset;
    const float dt = Internal::KitMath::GetClampedFrameTime();
    const bool orthographic = FollowLive(camera.Get()) && camera->get_orthographic();
    // With the default bounds 2 and 5, zoom 0.5 aims at size 3.5. In the other branch, zoom 0.5
    // and zoomDistance 10 put the goal 5 units further back along the view direction.
    if (orthographic)
        camera->set_orthographicSize(Internal::KitMath::SmoothFloat(camera->get_orthographicSize(),
                                                                    QuarnEngine::Mathf::Lerp(minOrthoSize, maxOrthoSize, zoom), smoothTime, dt, 0.0001f));
    else
        goal = goal - get_transform()->get_forward() * (zoom * zoomDistance);
    scripting::Ref<QuarnEngine::Transform> own = get_transform();
    // A smoothing time near zero skips the damping and jumps to the goal. Otherwise the axes are
    // damped separately, and velocity carries their state from one frame to the next.
    if (smoothTime > 0.001f)
    {
        const QuarnEngine::Vector3 at = own->get_position();
        own->set_position(QuarnEngine::Vector3(Internal::KitMath::SmoothDampFloat(velocity.x, at.x, goal.x, smoothTime, dt, 0.0001f),
                                               Internal::KitMath::SmoothDampFloat(velocity.y, at.y, goal.y, smoothTime, dt, 0.0001f),
                                               Internal::KitMath::SmoothDampFloat(velocity.z, at.z, goal.z, smoothTime, dt, 0.0001f)));
    }
    else
        own->set_position(goal);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::FollowCamera, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "FollowCamera")
{
    using Ruskel2::FollowCamera;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("target", &FollowCamera::target);
    c.Field("smoothTime", &FollowCamera::smoothTime);
    c.Field("zoom", &FollowCamera::zoom);
    c.Field("zoomDistance", &FollowCamera::zoomDistance);
    c.Field("minOrthoSize", &FollowCamera::minOrthoSize);
    c.Field("maxOrthoSize", &FollowCamera::maxOrthoSize);
    c.Field("zoomAxisName", &FollowCamera::zoomAxisName);
    c.Field("camera", &FollowCamera::camera);
    c.Method<&FollowCamera::Start>("Start");
    c.Method<&FollowCamera::Update>("Update");
    c.Method<&FollowCamera::LateUpdate>("LateUpdate");
}
