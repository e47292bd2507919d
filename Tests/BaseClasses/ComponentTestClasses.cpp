#include "ComponentTestClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "SceneTestSupport.h"

QUARN_IMPLEMENT_OBJECT_CLASS(RectListener, kConcreteClass);

namespace
{
template<const MessageDefinition& Message>
void RecordRectMessage(Object* receiver, int32_t, MessagePayload&)
{
    g_SceneEvents.push_back(std::string(Message.name) + " " + static_cast<Component*>(receiver)->GetName());
}
}

void RegisterComponentTestMessageHandlers()
{
    using namespace EngineMessages;
    RegisterClassMessageHandler(RectListener::kClassID, OnRectTransformDimensionsChange,
                                &RecordRectMessage<OnRectTransformDimensionsChange>, 0);
    RegisterClassMessageHandler(RectListener::kClassID, OnRectTransformRemoved, &RecordRectMessage<OnRectTransformRemoved>, 0);
}

namespace standins
{
QUARN_IMPLEMENT_OBJECT_CLASS(Renderer, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(MeshRenderer, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(SpriteRenderer, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(MeshFilter, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Rigidbody2D, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Joint2D, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AnchoredJoint2D, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(SpringJoint2D, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Camera, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioBehaviour, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioSource, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioListener, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioFilter, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioEchoFilter, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Canvas, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Effector2D, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AreaEffector2D, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(PointEffector2D, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Collider, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(BoxCollider, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(SphereCollider, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(CapsuleCollider, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(MeshCollider, kConcreteClass);

void Collider::PostLoad(int32_t loadMode)
{
    Component::PostLoad(loadMode);
    postLoads.push_back(loadMode);
}
}

void RegisterComponentStandIns()
{
    RegisterNativeClass_RectListener();
    using namespace standins;
    RegisterNativeClass_Renderer();
    RegisterNativeClass_MeshRenderer();
    RegisterNativeClass_SpriteRenderer();
    RegisterNativeClass_MeshFilter();
    RegisterNativeClass_Rigidbody2D();
    RegisterNativeClass_Joint2D();
    RegisterNativeClass_AnchoredJoint2D();
    RegisterNativeClass_SpringJoint2D();
    RegisterNativeClass_Camera();
    RegisterNativeClass_AudioBehaviour();
    RegisterNativeClass_AudioSource();
    RegisterNativeClass_AudioListener();
    RegisterNativeClass_AudioFilter();
    RegisterNativeClass_AudioEchoFilter();
    RegisterNativeClass_Canvas();
    RegisterNativeClass_Effector2D();
    RegisterNativeClass_AreaEffector2D();
    RegisterNativeClass_PointEffector2D();
    RegisterNativeClass_Collider();
    RegisterNativeClass_BoxCollider();
    RegisterNativeClass_SphereCollider();
    RegisterNativeClass_CapsuleCollider();
    RegisterNativeClass_MeshCollider();
}

std::vector<std::string> ComponentClassNames(const GameObject& gameObject)
{
    std::vector<std::string> names;
    for (const ComponentPair& entry : gameObject.GetComponentList())
        names.push_back(GetClassName(entry.component));
    return names;
}
