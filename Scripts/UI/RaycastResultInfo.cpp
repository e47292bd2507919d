/*
 * Implements the value that carries one raycast hit: the object, the raycaster that found it, and
 * the distances and orders by which hits are compared. IsValid is the gate for using the two
 * references, and Describe passes it before reading from either. Clear turns a used result back
 * into one that is not valid.
 */
#include "Scripts/UI/RaycastResultInfo.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/RaycasterBase.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// Serves distance and index, which are both floats. std::to_string would print six decimals for
// them, 2 as 2.000000; the integer fields use it directly.
std::string RaycastResultFloatText(float value)
{
    return scripting::FormatNumber(scripting::Value(value), "");
}
} // namespace

RaycastResultInfo::RaycastResultInfo() = default;
RaycastResultInfo::RaycastResultInfo(const RaycastResultInfo& other) = default;
RaycastResultInfo::RaycastResultInfo(RaycastResultInfo&& other) noexcept = default;
RaycastResultInfo& RaycastResultInfo::operator=(const RaycastResultInfo& other) = default;
RaycastResultInfo& RaycastResultInfo::operator=(RaycastResultInfo&& other) noexcept = default;
RaycastResultInfo::~RaycastResultInfo() = default;

scripting::Ref<GameObject> RaycastResultInfo::get_gameObject() const
{
    return m_GameObject;
}

// Taken by value and moved, so a temporary is stored without another reference being counted.
void RaycastResultInfo::set_gameObject(scripting::Ref<GameObject> gameObject)
{
    m_GameObject = std::move(gameObject);
}

bool RaycastResultInfo::IsValid() const
{
    // A default result fails, as both references are null. Object's comparison also sees destroyed
    // objects, so a stored result can stop being valid without anyone changing it.
    return Object::OperatorNotEqual(raycaster, nullptr) && Object::OperatorNotEqual(m_GameObject, nullptr);
}

void RaycastResultInfo::Clear()
{
    *this = RaycastResultInfo();
    // Has to follow the assignment, which would overwrite it. A cleared result therefore differs
    // from a default-constructed one, whose normal is a plain Vector3().
    worldNormal = Vector3(0.0f, 1.0f, 0.0f);
}

std::string RaycastResultInfo::Describe() const
{
    // Both references are used below without further tests, so this check must stay in front.
    if (!IsValid())
        return std::string();
    // Looks for a camera on the raycaster's own object, which need not have one; the text then
    // says null.
    scripting::Ref<Camera> camera = raycaster->GetComponent<Camera>();
    std::string text;
    text += "Name: " + m_GameObject->get_name() + "\n";
    text += "Raycaster: " + raycaster->ToString() + "\n";
    text += "Camera: " + (Object::OperatorEqual(camera, nullptr) ? std::string("null") : camera->ToString()) + "\n";
    text += "Distance: " + RaycastResultFloatText(distance) + "\n";
    text += "Index: " + RaycastResultFloatText(index) + "\n";
    text += "Depth: " + std::to_string(depth) + "\n";
    text += "World normal: " + worldNormal.ToString() + "\n";
    text += "World position: " + worldPosition.ToString() + "\n";
    text += "Screen position: " + screenPosition.ToString() + "\n";
    text += "Sort order priority: " + std::to_string(raycaster->get_sortOrderPriority()) + "\n";
    text += "Render order priority: " + std::to_string(raycaster->get_renderOrderPriority()) + "\n";
    text += "Sorting layer: " + std::to_string(sortingLayer) + "\n";
    // The last entry ends without a line break, so a caller that joins several texts adds its own.
    text += "Sorting order: " + std::to_string(sortingOrder);
    return text;
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::RaycastResultInfo, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "RaycastResultInfo")
{
    using QuarnEngine::UI::RaycastResultInfo;
    // Scripts see this field as private and reach it through the gameObject property; the other
    // fields are exposed directly.
    c.Field("m_GameObject", &RaycastResultInfo::m_GameObject, scripting::kFieldPrivate);
    c.Field("raycaster", &RaycastResultInfo::raycaster);
    c.Field("distance", &RaycastResultInfo::distance);
    c.Field("index", &RaycastResultInfo::index);
    c.Field("depth", &RaycastResultInfo::depth);
    c.Field("sortingLayer", &RaycastResultInfo::sortingLayer);
    c.Field("sortingOrder", &RaycastResultInfo::sortingOrder);
    c.Field("worldPosition", &RaycastResultInfo::worldPosition);
    c.Field("worldNormal", &RaycastResultInfo::worldNormal);
    c.Field("screenPosition", &RaycastResultInfo::screenPosition);
    c.Property<&RaycastResultInfo::get_gameObject, &RaycastResultInfo::set_gameObject>("gameObject");
    c.Method<&RaycastResultInfo::IsValid>("IsValid");
    c.Method<&RaycastResultInfo::Clear>("Clear");
    c.Method<&RaycastResultInfo::Describe>("Describe");
}
