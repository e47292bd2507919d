/*
 * Holds three independent scene components. One copies two listener flags to audio sources once,
 * at start. Another rebuilds its camera's projection in each LateUpdate from the camera's current
 * settings plus a turn about the view axis, and gives the projection back in OnDisable. The third
 * reads the local velocity that a TwinStickCharacter worked out in its last fixed step and passes
 * it to an animator.
 */
#include "Scripts/Kits/TouchControls/Samples/SampleSceneHelpers.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Samples/TwinStickCharacter.h"

namespace Ruskel2
{
namespace
{
bool HelperLive(QuarnEngine::Object* object) { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object)); }
} // namespace

AudioSourceListenerSettings::AudioSourceListenerSettings() : sources(scripting::Array<scripting::Ref<QuarnEngine::AudioSource>>::New(0)) {}

void AudioSourceListenerSettings::Start()
{
    // Sources listed in data win; the object's own are fetched only when the list is null or
    // empty.
    if (!sources || sources->Length() == 0)
        sources = GetComponents<QuarnEngine::AudioSource>();
    for (int32_t i = 0; sources && i < sources->Length(); ++i)
        if (QuarnEngine::AudioSource* source = (*sources)[i].Get(); HelperLive(source))
        {
            source->set_ignoreListenerPause(ignoreListenerPause);
            source->set_ignoreListenerVolume(ignoreListenerVolume);
        }
}

void RotatedCameraProjection::Awake()
{
    if (!HelperLive(camera.Get()))
        camera = GetComponent<QuarnEngine::Camera>();
}

// Reads the lens settings anew in each call, so a changed field of view, size or clip plane
// reaches the turned projection too.
void RotatedCameraProjection::LateUpdate()
{
    if (!HelperLive(camera.Get()))
        return;
    using QuarnEngine::Matrix4x4;
    const QuarnEngine::Rect pixels = camera->get_pixelRect();
    // The viewport's size as the rotated view sees it.
    const float radians = angle * 3.14159265358979f / 180.0f;
    // Width and height of the box around the turned viewport. At 90 degrees c is about 0 and s is
    // 1, so 1920 x 1080 becomes 1080 x 1920 with an aspect of 0.5625. The absolute values make -90
    // degrees give the same.
    const float c = std::fabs(std::cos(radians));
    const float s = std::fabs(std::sin(radians));
    const float width = pixels.width * c + pixels.height * s;
    const float height = pixels.width * s + pixels.height * c;
    // A viewport without area gets a square aspect instead of a division by zero.
    const float aspect = height > 0.0f ? width / height : 1.0f;
    const float nearPlane = camera->get_nearClipPlane();
    const float farPlane = camera->get_farClipPlane();
    Matrix4x4 projection;
    if (camera->get_orthographic())
    {
        // The size is half the view's height: 5 with an aspect of 0.5625 spans -2.8125 to 2.8125
        // across and -5 to 5 upward.
        const float size = camera->get_orthographicSize();
        projection = Matrix4x4::Ortho(-size * aspect, size * aspect, -size, size, nearPlane, farPlane);
    }
    else
        projection = Matrix4x4::Perspective(camera->get_fieldOfView(), aspect, nearPlane, farPlane);
    const Matrix4x4 turn = Matrix4x4::TRS(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f), QuarnEngine::Quaternion::Euler(0.0f, 0.0f, angle),
                                          QuarnEngine::Vector3(1.0f, 1.0f, 1.0f));
    // The right-hand factor acts first: turn * projection turns the projected picture, projection
    // * turn turns the view before it is projected.
    camera->set_projectionMatrix(rotateAfterProjection ? turn * projection : projection * turn);
}

// A projection matrix set from code stays in force until it is reset, so without this the camera
// would keep the last turned one.
void RotatedCameraProjection::OnDisable()
{
    if (HelperLive(camera.Get()))
        camera->ResetProjectionMatrix();
}

// Looks up references that are not live in each frame, so a character or animator added later is
// still found.
void CharacterAnimatorDriver::Update()
{
    if (!HelperLive(character.Get()))
        character = GetComponent<TwinStickCharacter>();
    if (!HelperLive(animator.Get()))
        animator = GetComponent<QuarnEngine::Animator>();
    if (!HelperLive(character.Get()) || !HelperLive(animator.Get()))
        return;
    // Holds stick fractions in the character's own frame, before its speeds in units per second
    // are applied. Walking to its right at half stick gives a side value of 0.5, a forward value
    // of 0 and a total of 0.5; walking backward makes the forward value negative.
    const QuarnEngine::Vector3 local = character->GetLocalVelocity();
    // An empty parameter name switches that output off; the same holds for the two below.
    if (!totalSpeedParameter.empty())
        animator->SetFloat(totalSpeedParameter, std::sqrt(local.x * local.x + local.z * local.z));
    if (!forwardSpeedParameter.empty())
        animator->SetFloat(forwardSpeedParameter, local.z);
    if (!sideSpeedParameter.empty())
        animator->SetFloat(sideSpeedParameter, local.x);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::AudioSourceListenerSettings, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "AudioSourceListenerSettings")
{
    using Ruskel2::AudioSourceListenerSettings;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("sources", &AudioSourceListenerSettings::sources);
    c.Field("ignoreListenerVolume", &AudioSourceListenerSettings::ignoreListenerVolume);
    c.Field("ignoreListenerPause", &AudioSourceListenerSettings::ignoreListenerPause);
    c.Method<&AudioSourceListenerSettings::Start>("Start");
}

SCRIPT_REGISTER_CLASS(Ruskel2::RotatedCameraProjection, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "RotatedCameraProjection")
{
    using Ruskel2::RotatedCameraProjection;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("angle", &RotatedCameraProjection::angle);
    c.Field("camera", &RotatedCameraProjection::camera);
    c.Field("rotateAfterProjection", &RotatedCameraProjection::rotateAfterProjection);
    c.Method<&RotatedCameraProjection::Awake>("Awake");
    c.Method<&RotatedCameraProjection::LateUpdate>("LateUpdate");
    c.Method<&RotatedCameraProjection::OnDisable>("OnDisable");
}

SCRIPT_REGISTER_CLASS(Ruskel2::CharacterAnimatorDriver, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "CharacterAnimatorDriver")
{
    using Ruskel2::CharacterAnimatorDriver;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("character", &CharacterAnimatorDriver::character);
    c.Field("animator", &CharacterAnimatorDriver::animator);
    c.Field("forwardSpeedParameter", &CharacterAnimatorDriver::forwardSpeedParameter);
    c.Field("sideSpeedParameter", &CharacterAnimatorDriver::sideSpeedParameter);
    c.Field("totalSpeedParameter", &CharacterAnimatorDriver::totalSpeedParameter);
    c.Method<&CharacterAnimatorDriver::Update>("Update");
}
