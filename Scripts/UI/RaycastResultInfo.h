#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class GameObject;
}

namespace QuarnEngine::UI
{
class RaycasterBase;

// One hit under a pointer, copied by value. The event system orders a list of them by
// EventSystem::CompareRaycastResults; index keeps that order total.
struct RaycastResultInfo
{
    // Out of line: the raycaster's class is complete only there.
    RaycastResultInfo();
    RaycastResultInfo(const RaycastResultInfo& other);
    RaycastResultInfo(RaycastResultInfo&& other) noexcept;
    RaycastResultInfo& operator=(const RaycastResultInfo& other);
    RaycastResultInfo& operator=(RaycastResultInfo&& other) noexcept;
    ~RaycastResultInfo();

    scripting::Ref<GameObject> m_GameObject;
    scripting::Ref<RaycasterBase> raycaster;
    float distance = 0.0f;
    // The length of the result list when the hit was appended.
    float index = 0.0f;
    int32_t depth = 0;
    // The renderer's or canvas's sorting-layer identifier, compared as a number.
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    scripting::Ref<GameObject> get_gameObject() const;
    void set_gameObject(scripting::Ref<GameObject> gameObject);
    // Both the raycaster and the object hit are alive.
    bool IsValid() const;
    // Everything zero or null; the normal points up.
    void Clear();
    // Empty for a result that is not valid.
    std::string Describe() const;
};

using RaycastResultList = scripting::List<RaycastResultInfo>;
} // namespace QuarnEngine::UI
