#include "Runtime/BaseClasses/DestroyObject.h"

#include <algorithm>

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ComponentRequirements.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"

namespace
{
// Line numbers under which the destroy reports are filed.
constexpr int kLineScriptAlreadyDestroyed = 1349;
constexpr int kLineComponentBlocked = 1359;
constexpr int kLineComponentOwnerDestroying = 1365;
constexpr int kLineComponentOwnerActivating = 1372;
constexpr int kLineRemovalRule = 1379;
constexpr int kLineRectTransform = 1393;
constexpr int kLineRemovingFailure = 1419;
constexpr int kLineGameObjectBlocked = 1437;
constexpr int kLineGameObjectTwice = 1444;
constexpr int kLineGameObjectActivating = 1450;
constexpr int kLineParentActivating = 1460;
constexpr int kLineAssetBundle = 1472;
constexpr int kLineDeletionWalkActivating = 1218;
constexpr int kLinePreparationWalkActivating = 1235;

const char* const kDestroyedTwice =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

ComponentRequirementQuery g_RequirementQuery = nullptr;

void ReportError(const std::string& message, int line, int32_t instanceID)
{
    ReportMessage(message.c_str(), 0, "", line, kLogModeError, instanceID);
}

bool IsScriptComponentClass(int32_t classID) { return IsDerivedFrom(classID, ClassIDs::ScriptBehaviour); }

const void* ScriptClassOf(const Component& component)
{
    ScriptComponentHooks* hooks = GetScriptComponentHooks();
    if (hooks == nullptr || !IsScriptComponentClass(component.GetClassID()))
        return nullptr;
    return hooks->GetScriptClass(component);
}

std::string RemovedComponentName(const Component& component)
{
    if (const void* scriptClass = ScriptClassOf(component))
        return GetScriptComponentHooks()->GetScriptClassName(scriptClass) + " (Script)";
    return ClassIDToName(component.GetClassID());
}

// The transform's children, copied: the walks below change the hierarchy they walk.
std::vector<GameObject*> ChildGameObjects(GameObject& gameObject)
{
    std::vector<GameObject*> children;
    if (Transform* transform = QueryTransform(gameObject))
        for (Transform* child : transform->GetChildren())
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                children.push_back(child->GetGameObjectPtr());
    return children;
}

void PrepareHierarchy(GameObject& gameObject, int32_t& count)
{
    if (gameObject.IsActivating())
    {
        ReportError(kGameObjectActivating, kLinePreparationWalkActivating, gameObject.GetInstanceID());
        return;
    }
    gameObject.PrepareForDestroy();
    count += gameObject.GetComponentCount() + 1;
    for (GameObject* child : ChildGameObjects(gameObject))
        PrepareHierarchy(*child, count);
}

void AddHierarchyToBatch(GameObject& gameObject, DeletionBatch& batch)
{
    for (GameObject* child : ChildGameObjects(gameObject))
        AddHierarchyToBatch(*child, batch);
    if (gameObject.IsActivating())
    {
        if (Transform* transform = QueryTransform(gameObject))
            transform->RemoveFromParent(true);
        ReportError(kGameObjectActivating, kLineDeletionWalkActivating, gameObject.GetInstanceID());
        return;
    }
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentAt(i))
            AddToDeletionBatch(component, batch);
    AddToDeletionBatch(&gameObject, batch);
}

void DestroyComponentChecked(Component& component, bool skipRemovalRule)
{
    const int32_t instanceID = component.GetInstanceID();
    if (IsScriptComponentClass(component.GetClassID()))
    {
        ScriptComponentHooks* hooks = GetScriptComponentHooks();
        if (hooks != nullptr && hooks->IsMarkedDestroyed(component))
        {
            ReportError(kDestroyedTwice, kLineScriptAlreadyDestroyed, 0);
            return;
        }
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.OnBeforeDestroy();
        DestroyObjectNow(&component);
        return;
    }
    if (IsImmediateDestroyBlocked())
    {
        ReportError("Destroying components immediately is not permitted during physics trigger/contact, animation event "
                    "callbacks or OnValidate. You must use Destroy instead.",
                    kLineComponentBlocked, instanceID);
        return;
    }
    if (gameObject->IsDestroying())
    {
        ReportError(kDestroyedTwice, kLineComponentOwnerDestroying, 0);
        return;
    }
    if (gameObject->IsActivating())
    {
        ReportError("Cannot destroy Component while GameObject is being activated or deactivated.",
                    kLineComponentOwnerActivating, gameObject->GetInstanceID());
        return;
    }
    std::string errorText;
    if (!skipRemovalRule && !ValidateComponentRemoval(component, errorText))
    {
        ReportError(errorText, kLineRemovalRule, instanceID);
        return;
    }
    if (IsDerivedFrom(component.GetClassID(), ClassIDs::RectTransform))
    {
        ReportError(FormatToString("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, "
                                   "please call 'Destroy' on the game object instead. Destroying the RectTransform "
                                   "component is not allowed.",
                                   gameObject->GetName()),
                    kLineRectTransform, instanceID);
        return;
    }

    // The component's own callbacks may destroy it; the ID tells whether it is still there.
    if (gameObject->IsActiveInHierarchy())
    {
        component.Deactivate(kDeactivateComponentDestroyed);
        if (InstanceIDMapFind(instanceID) != &component)
            return;
    }
    component.OnBeforeDestroy();
    if (InstanceIDMapFind(instanceID) != &component)
        return;
    // The callbacks may also have moved it to another game object.
    gameObject = component.GetGameObjectPtr();
    const int32_t index = gameObject != nullptr ? gameObject->GetComponentIndex(&component) : -1;
    if (index < 0)
        ReportError("Component Removing internal failure", kLineRemovingFailure, 0);
    else
        gameObject->DetachComponentAt(index);
    DestroyObjectNow(&component);
}

void DestroyGameObjectChecked(GameObject& gameObject)
{
    const int32_t instanceID = gameObject.GetInstanceID();
    if (IsImmediateDestroyBlocked())
    {
        ReportError("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
                    "callbacks or OnValidate. You must use Destroy instead.",
                    kLineGameObjectBlocked, instanceID);
        return;
    }
    if (gameObject.IsDestroying())
    {
        ReportError(kDestroyedTwice, kLineGameObjectTwice, 0);
        return;
    }
    if (gameObject.IsActivating())
    {
        ReportError("Cannot destroy GameObject while it is being activated or deactivated.", kLineGameObjectActivating,
                    instanceID);
        return;
    }
    Transform* transform = QueryTransform(gameObject);
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    if (parent != nullptr && parent->GetGameObjectPtr() != nullptr && parent->GetGameObjectPtr()->IsActivating())
    {
        ReportError("Cannot destroy GameObject while it is being activated or deactivated.", kLineParentActivating,
                    instanceID);
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}
}

void SetComponentRequirementQuery(ComponentRequirementQuery query) { g_RequirementQuery = query; }

void DestroyObjectChecked(Object* object, bool skipRemovalRule)
{
    if (object == nullptr)
        return;
    const int32_t classID = object->GetClassID();
    if (IsDerivedFrom(classID, ClassIDs::Component))
        return DestroyComponentChecked(*static_cast<Component*>(object), skipRemovalRule);
    if (IsDerivedFrom(classID, ClassIDs::GameObject))
        return DestroyGameObjectChecked(*static_cast<GameObject*>(object));
    if (IsDerivedFrom(classID, ClassIDs::AssetBundle))
    {
        ReportError("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.",
                    kLineAssetBundle, object->GetInstanceID());
        return;
    }
    DestroyObjectNow(object);
}

bool ValidateComponentRemoval(Component& component, std::string& errorText)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) < 0)
        return false;
    const int32_t classID = component.GetClassID();
    if (classID == ClassIDs::Transform)
    {
        errorText = FormatToString("Can't destroy Transform component of '%s'. If you want to destroy the game object, please "
                                   "call 'Destroy' on the game object instead. Destroying the transform component is not "
                                   "allowed.",
                                   gameObject->GetName());
        return false;
    }

    const void* scriptClass = ScriptClassOf(component);
    std::string dependents;
    int32_t sameKind = 0;
    std::vector<int32_t> required;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* other = gameObject->GetComponentAt(i);
        if (other == nullptr)
            continue;
        const int32_t otherClassID = other->GetClassID();
        required.clear();
        if (g_RequirementQuery != nullptr)
            g_RequirementQuery(otherClassID, required);
        else
        {
            const ComponentClassSet& rules = RequiredComponentsOf(otherClassID);
            required.assign(rules.begin(), rules.end());
        }
        if (std::find(required.begin(), required.end(), classID) != required.end())
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += ClassIDToName(otherClassID);
        }
        // A script component's kind is its script class: another script does not stand in for it.
        if (scriptClass != nullptr ? ScriptClassOf(*other) == scriptClass : otherClassID == classID)
            ++sameKind;
    }
    if (!dependents.empty() && sameKind < 2)
    {
        errorText = FormatToString("Can't remove %s because %s depends on it", RemovedComponentName(component).c_str(),
                                   dependents.c_str());
        return false;
    }
    errorText.clear();
    return true;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(kDeactivateGameObjectDestroyed);
    int32_t count = 0;
    PrepareHierarchy(gameObject, count);
    if (Transform* transform = QueryTransform(gameObject))
        transform->RemoveFromParent(true);
    if (count == 0)
        return;
    DeletionBatch batch;
    BeginDeletionBatch(batch, count);
    AddHierarchyToBatch(gameObject, batch);
    CommitDeletionBatch(batch);
}
