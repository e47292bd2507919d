#pragma once
#include "Scripts/BehaviourTree/TypedSharedVariable.h"

// The variable classes tree data and task fields name, one per value type. Each is the typed
// variable of its type and adds its constructor and a conversion making a new unnamed variable that
// holds the given value; values are copied, objects, texts and lists are held by reference.
namespace Quarn::BehaviourTree
{
#define SHARED_VARIABLE_CLASS_FIELDS(FIELD)

#define SHARED_VARIABLE_CLASS(Name, ValueType, Conversion)       \
    class Name : public TypedSharedVariable<ValueType>           \
    {                                                            \
        SCRIPT_DECLARE_FIELDS(Name, SHARED_VARIABLE_CLASS_FIELDS); \
        using TypedBase = TypedSharedVariable<ValueType>;        \
        Name();                                                  \
        ~Name() override;                                        \
        static scripting::Ref<Name> Conversion(const ValueType& value); \
    }

SHARED_VARIABLE_CLASS(SharedFloat, float, FromFloat);
SHARED_VARIABLE_CLASS(SharedInt, int32_t, FromInt);
SHARED_VARIABLE_CLASS(SharedBool, bool, FromBool);
SHARED_VARIABLE_CLASS(SharedString, std::string, FromString);
SHARED_VARIABLE_CLASS(SharedVector2, QuarnEngine::Vector2, FromVector2);
SHARED_VARIABLE_CLASS(SharedVector3, QuarnEngine::Vector3, FromVector3);
SHARED_VARIABLE_CLASS(SharedVector4, QuarnEngine::Vector4, FromVector4);
SHARED_VARIABLE_CLASS(SharedQuaternion, QuarnEngine::Quaternion, FromQuaternion);
SHARED_VARIABLE_CLASS(SharedColor, QuarnEngine::Color, FromColor);
SHARED_VARIABLE_CLASS(SharedRect, QuarnEngine::Rect, FromRect);
SHARED_VARIABLE_CLASS(SharedGameObject, scripting::Ref<QuarnEngine::GameObject>, FromGameObject);
SHARED_VARIABLE_CLASS(SharedTransform, scripting::Ref<QuarnEngine::Transform>, FromTransform);
SHARED_VARIABLE_CLASS(SharedObject, scripting::Ref<QuarnEngine::Object>, FromObject);
SHARED_VARIABLE_CLASS(SharedGameObjectList, scripting::Ref<GameObjectList>, FromList);
SHARED_VARIABLE_CLASS(SharedTransformList, scripting::Ref<TransformList>, FromList);
SHARED_VARIABLE_CLASS(SharedObjectList, scripting::Ref<ObjectList>, FromList);

#undef SHARED_VARIABLE_CLASS

// A material; it has no conversion, only tree data makes one.
class SharedMaterial : public TypedSharedVariable<scripting::Ref<QuarnEngine::Material>>
{
    SCRIPT_DECLARE_FIELDS(SharedMaterial, SHARED_VARIABLE_CLASS_FIELDS);
    using TypedBase = TypedSharedVariable<scripting::Ref<QuarnEngine::Material>>;
    SharedMaterial();
    ~SharedMaterial() override;
};
} // namespace Quarn::BehaviourTree
