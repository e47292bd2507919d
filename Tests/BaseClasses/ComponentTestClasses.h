#pragma once
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"

// Stand-ins for component classes whose own code lives in other areas, registered under their real
// ClassIDs, names and bases so that the component rules see the real class tree.
namespace standins
{
#define QUARN_STANDIN_COMPONENT(Name, Base)                                                               \
    class Name : public Base                                                                              \
    {                                                                                                     \
        QUARN_DECLARE_OBJECT_CLASS(Name, Base)                                                            \
        explicit Name(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Base(label, mode) {} \
    };

// Behaviours join no managers here: the component rules only need the class tree.
#define QUARN_STANDIN_BEHAVIOUR(Name)                                                                       \
    class Name : public ::Behaviour                                                                           \
    {                                                                                                         \
        QUARN_DECLARE_OBJECT_CLASS(Name, ::Behaviour)                                                         \
        explicit Name(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : ::Behaviour(label, mode) {} \
        void JoinManagers() override {}                                                                       \
        void LeaveManagers() override {}                                                                      \
    };

QUARN_STANDIN_COMPONENT(Renderer, Component)
QUARN_STANDIN_COMPONENT(MeshRenderer, Renderer)
QUARN_STANDIN_COMPONENT(SpriteRenderer, Renderer)
QUARN_STANDIN_COMPONENT(MeshFilter, Component)
QUARN_STANDIN_COMPONENT(Rigidbody2D, Component)
QUARN_STANDIN_BEHAVIOUR(Joint2D)
QUARN_STANDIN_COMPONENT(AnchoredJoint2D, Joint2D)
QUARN_STANDIN_COMPONENT(SpringJoint2D, AnchoredJoint2D)
QUARN_STANDIN_BEHAVIOUR(Camera)
QUARN_STANDIN_BEHAVIOUR(AudioBehaviour)
QUARN_STANDIN_COMPONENT(AudioSource, AudioBehaviour)
QUARN_STANDIN_COMPONENT(AudioListener, AudioBehaviour)
QUARN_STANDIN_BEHAVIOUR(AudioFilter)
QUARN_STANDIN_COMPONENT(AudioEchoFilter, AudioFilter)
QUARN_STANDIN_BEHAVIOUR(Canvas)
QUARN_STANDIN_BEHAVIOUR(Effector2D)
QUARN_STANDIN_COMPONENT(AreaEffector2D, Effector2D)
QUARN_STANDIN_COMPONENT(PointEffector2D, Effector2D)

// Colliders record every PostLoad they get, to show when they re-fit themselves.
class Collider : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Collider, Component)
    explicit Collider(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    void PostLoad(int32_t loadMode) override;
    std::vector<int32_t> postLoads;
};
QUARN_STANDIN_COMPONENT(BoxCollider, Collider)
QUARN_STANDIN_COMPONENT(SphereCollider, Collider)
QUARN_STANDIN_COMPONENT(CapsuleCollider, Collider)
QUARN_STANDIN_COMPONENT(MeshCollider, Collider)
#undef QUARN_STANDIN_BEHAVIOUR
#undef QUARN_STANDIN_COMPONENT
}

// Records "OnRectTransformDimensionsChange <name>" and "OnRectTransformRemoved <name>" into the scene
// events (ClassID 206).
class RectListener : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(RectListener, Component, 206)
    explicit RectListener(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
};

void RegisterComponentStandIns();
void RegisterComponentTestMessageHandlers();

// The class names of a game object's components, in list order.
class GameObject;
std::vector<std::string> ComponentClassNames(const GameObject& gameObject);
