#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Kits/Skarvik/K2KEvents.h"
#include "Scripts/Kits/Skarvik/K2KRect.h"

namespace Skarvik
{
class K2KDestructible;

#define K2K_COLLIDER_FIELDS(FIELD)                                                                                              \
    FIELD(public, bool, IsTrigger, false, .Attr<QuarnEngine::FieldHintAttribute>("Should these colliders be marked as triggers?")) \
    FIELD(public, scripting::Ref<QuarnEngine::PhysicsMaterial2D>, Material, ,                                                  \
          .Attr<QuarnEngine::FieldHintAttribute>("The physics material applied to these colliders"))                            \
    FIELD(protected, scripting::Ref<QuarnEngine::GameObject>, child, , .Attr<QuarnEngine::SerializeField>())                   \
    FIELD(protected, bool, initialized, false, .Attr<QuarnEngine::SerializeField>())                                           \
    FIELD(protected, scripting::Ref<K2KDestructible>, destructible, )                                                          \
    FIELD(protected, scripting::Ref<QuarnEngine::GameObject>, detachedChild, )

// The base of the kit's collider components. It owns one child object that carries the generated
// colliders, placed so that one of its units is one alpha pixel, follows the sibling destructible's
// events through the five handlers and survives splits: the child is taken out of the hierarchy while
// the destructible clones itself and put back afterwards.
class K2KCollider : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KCollider, K2K_COLLIDER_FIELDS);
    ~K2KCollider() override;

    // IsTrigger and Material onto every collider the subclass made.
    virtual void UpdateColliderSettings() = 0;
    virtual void HandleAlphaDataReplaced();
    virtual void HandleAlphaDataModified(K2KRect rect);
    virtual void HandleAlphaDataSubset(K2KRect rect);
    virtual void HandleStartSplit();
    virtual void HandleEndSplit(scripting::Ref<K2KDestructibleList> parts);

    // Rebuilds everything (also the context-menu command "Regenerate").
    void Regenerate();
    void DestroyChild();
    const scripting::Ref<QuarnEngine::GameObject>& GetChild() const { return child; }

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

protected:
    K2KCollider();
    // Makes sure the child exists and, while the alpha data is valid, lies over it.
    void UpdateChild();
    void ReattachChild();
    K2KDestructible& Destructible();
};
} // namespace Skarvik
