#pragma once
#include <string>

#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/TouchControls/Samples/SampleTexts.h"

namespace QuarnEngine
{
class Camera;
class Transform;
} // namespace QuarnEngine

namespace Ruskel2
{
// A camera that follows its target at the offset it started with and zooms by a facade axis: an
// orthographic camera by its size between the two bounds, a perspective one by pulling back.
class FollowCamera : public QuarnEngine::ScriptBehaviour
{
public:
    void Start();
    void Update();
    void LateUpdate();

    scripting::Ref<QuarnEngine::Transform> target;
    float smoothTime = 0.1f;
    QuarnEngine::Vector3 offset;
    QuarnEngine::Vector3 velocity;
    float zoom = 0.0f;
    float zoomDistance = 10.0f;
    float minOrthoSize = 2.0f;
    float maxOrthoSize = 5.0f;
    std::string zoomAxisName = Texts::kSampleZoomAxis;
    scripting::Ref<QuarnEngine::Camera> camera;
};
} // namespace Ruskel2
