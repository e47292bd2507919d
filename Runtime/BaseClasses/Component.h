#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class GameObject;
struct MessageDefinition;
struct MessagePayload;

// Reasons passed to Component::Deactivate.
enum : int32_t
{
    kDeactivateGameObjectDeactivated = 0,
    kDeactivateComponentDestroyed = 1,
    kDeactivateGameObjectDestroyed = 2,
};

// The base of everything a game object carries. Holds the link to its owning game object and the four
// operations through which the game object talks to its components.
class Component : public EditorExtension
{
    QUARN_DECLARE_OBJECT_CLASS(Component, EditorExtension)
    DECLARE_TRANSFER_PASSES(override)
    explicit Component(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault)
        : EditorExtension(label, mode), m_GameObject(nullptr)
    {
    }
    ~Component() override;

    // Re-attaches a component whose owner does not list it.
    void CheckConsistency() override;
    // The owner's name when attached, else the class name.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // The engine-message bits this component wants its game object to carry.
    virtual uint32_t ComputeMessageMask();
    // Whether ComputeMessageMask answers the same for every component of this class on a game object
    // listing the same component classes, in the same order, while the message tables are unchanged:
    // a game object whose components all say so has its mask worked out once for its set of classes.
    // Here: false (so a class that does not say it is asked every time).
    virtual bool MessageMaskFollowsClasses() const;
    // The game object's new combined mask.
    virtual void ApplyMessageMask(uint32_t mask);
    // The last call before the component is destroyed.
    virtual void OnBeforeDestroy();
    // The component leaves the active state (see the kDeactivate reasons).
    virtual void Deactivate(int32_t reason);

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Only the game object's list maintenance and the activation walk set the link.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

    // Every component of the owner whose class handles the message receives it; nothing when detached.
    void SendMessageToGameObject(const MessageDefinition& message, MessagePayload& data);
    // This component receives the message when its class handles it.
    void SendMessageToSelf(const MessageDefinition& message, MessagePayload& data);
    // Reports the owner's instance ID (0 when detached) as referenced.
    void VisitReferences(void (*visit)(int32_t instanceID, void* context), void* context) const;

private:
    GameObject* m_GameObject;
};
