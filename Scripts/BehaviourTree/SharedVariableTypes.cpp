/*
 * Defines and registers the concrete variable classes. One macro expands to the constructor,
 * destructor, conversion and registration of each class that has a conversion; the material class,
 * which has none, is written out after it. A conversion makes a fresh object and writes the given
 * value into it, and each registration names the class's typed variable as its base.
 */
#include "Scripts/BehaviourTree/SharedVariableTypes.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

// Name must be a class the header declares, and Conversion its static function there. The
// registered name is #Name, so renaming the C++ class also changes the name it registers under.
// The expansion opens the namespace itself, so it must be used at global scope. FromInt(5), for
// example, gives a SharedInt holding 5 with an empty name and IsShared false, so its IsUnset() is
// false.
#define SHARED_VARIABLE_CLASS_DEFINITION(Name, Conversion)                                                      \
    namespace Quarn::BehaviourTree                                                                              \
    {                                                                                                           \
    Name::Name() = default;                                                                                     \
    Name::~Name() = default;                                                                                    \
    scripting::Ref<Name> Name::Conversion(const Name::ValueType& value)                                         \
    {                                                                                                           \
        scripting::Ref<Name> variable = scripting::MakeRef<Name>();                                             \
        variable->WriteValue(value);                                                                            \
        return variable;                                                                                        \
    }                                                                                                           \
    }                                                                                                           \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Name, TreeStoredNames::kTaskLibrary, #Name, SHARED_VARIABLE_CLASS_FIELDS) \
    {                                                                                                           \
        c.Base<Quarn::BehaviourTree::Name::TypedBase>();                                             \
    }

// Each class the header declares by macro needs its line here, or its constructor stays undefined
// at link time.
SHARED_VARIABLE_CLASS_DEFINITION(SharedFloat, FromFloat)
SHARED_VARIABLE_CLASS_DEFINITION(SharedInt, FromInt)
SHARED_VARIABLE_CLASS_DEFINITION(SharedBool, FromBool)
SHARED_VARIABLE_CLASS_DEFINITION(SharedString, FromString)
SHARED_VARIABLE_CLASS_DEFINITION(SharedVector2, FromVector2)
SHARED_VARIABLE_CLASS_DEFINITION(SharedVector3, FromVector3)
SHARED_VARIABLE_CLASS_DEFINITION(SharedVector4, FromVector4)
SHARED_VARIABLE_CLASS_DEFINITION(SharedQuaternion, FromQuaternion)
SHARED_VARIABLE_CLASS_DEFINITION(SharedColor, FromColor)
SHARED_VARIABLE_CLASS_DEFINITION(SharedRect, FromRect)
SHARED_VARIABLE_CLASS_DEFINITION(SharedGameObject, FromGameObject)
SHARED_VARIABLE_CLASS_DEFINITION(SharedTransform, FromTransform)
SHARED_VARIABLE_CLASS_DEFINITION(SharedObject, FromObject)
SHARED_VARIABLE_CLASS_DEFINITION(SharedGameObjectList, FromList)
SHARED_VARIABLE_CLASS_DEFINITION(SharedTransformList, FromList)
SHARED_VARIABLE_CLASS_DEFINITION(SharedObjectList, FromList)

#undef SHARED_VARIABLE_CLASS_DEFINITION

namespace Quarn::BehaviourTree
{
// The macro does not fit this class, as it would define a conversion the class does not declare.
SharedMaterial::SharedMaterial() = default;
SharedMaterial::~SharedMaterial() = default;
} // namespace Quarn::BehaviourTree

// The field list is empty, so the class registers no fields of its own.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::SharedMaterial, TreeStoredNames::kTaskLibrary, "SharedMaterial", SHARED_VARIABLE_CLASS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::SharedMaterial::TypedBase>();
}
