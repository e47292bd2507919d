#pragma once
#include "Scripts/BehaviourTree/TypedSharedVariable.h"

// The variable classes tree data and task fields name, one per value type. Each is the typed
// variable of its type and adds nothing but its constructor.
namespace Quarn::BehaviourTree
{
#define SHARED_VARIABLE_CLASS_FIELDS(FIELD)

#define SHARED_VARIABLE_CLASS(Name, ValueType)                   \
    class Name : public TypedSharedVariable<ValueType>           \
    {                                                            \
        SCRIPT_DECLARE_FIELDS(Name, SHARED_VARIABLE_CLASS_FIELDS); \
        using TypedBase = TypedSharedVariable<ValueType>;        \
        Name();                                                  \
        ~Name() override;                                        \
    }

SHARED_VARIABLE_CLASS(SharedFloat, float);
SHARED_VARIABLE_CLASS(SharedInt, int32_t);
SHARED_VARIABLE_CLASS(SharedBool, bool);
SHARED_VARIABLE_CLASS(SharedString, std::string);
SHARED_VARIABLE_CLASS(SharedVector2, QuarnEngine::Vector2);
SHARED_VARIABLE_CLASS(SharedVector3, QuarnEngine::Vector3);
SHARED_VARIABLE_CLASS(SharedVector4, QuarnEngine::Vector4);
SHARED_VARIABLE_CLASS(SharedQuaternion, QuarnEngine::Quaternion);
SHARED_VARIABLE_CLASS(SharedColor, QuarnEngine::Color);
SHARED_VARIABLE_CLASS(SharedRect, QuarnEngine::Rect);
SHARED_VARIABLE_CLASS(SharedGameObject, scripting::Ref<QuarnEngine::GameObject>);
SHARED_VARIABLE_CLASS(SharedTransform, scripting::Ref<QuarnEngine::Transform>);
SHARED_VARIABLE_CLASS(SharedObject, scripting::Ref<QuarnEngine::Object>);
SHARED_VARIABLE_CLASS(SharedGameObjectList, scripting::Ref<GameObjectList>);
SHARED_VARIABLE_CLASS(SharedTransformList, scripting::Ref<TransformList>);
SHARED_VARIABLE_CLASS(SharedObjectList, scripting::Ref<ObjectList>);

#undef SHARED_VARIABLE_CLASS
} // namespace Quarn::BehaviourTree
