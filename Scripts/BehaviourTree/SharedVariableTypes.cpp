#include "Scripts/BehaviourTree/SharedVariableTypes.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

#define SHARED_VARIABLE_CLASS_DEFINITION(Name)                                                                  \
    namespace Quarn::BehaviourTree                                                                              \
    {                                                                                                           \
    Name::Name() = default;                                                                                     \
    Name::~Name() = default;                                                                                    \
    }                                                                                                           \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Name, TreeStoredNames::kTaskLibrary, #Name, SHARED_VARIABLE_CLASS_FIELDS) \
    {                                                                                                           \
        c.Base<Quarn::BehaviourTree::Name::TypedBase>();                                             \
    }

SHARED_VARIABLE_CLASS_DEFINITION(SharedFloat)
SHARED_VARIABLE_CLASS_DEFINITION(SharedInt)
SHARED_VARIABLE_CLASS_DEFINITION(SharedBool)
SHARED_VARIABLE_CLASS_DEFINITION(SharedString)
SHARED_VARIABLE_CLASS_DEFINITION(SharedVector2)
SHARED_VARIABLE_CLASS_DEFINITION(SharedVector3)
SHARED_VARIABLE_CLASS_DEFINITION(SharedVector4)
SHARED_VARIABLE_CLASS_DEFINITION(SharedQuaternion)
SHARED_VARIABLE_CLASS_DEFINITION(SharedColor)
SHARED_VARIABLE_CLASS_DEFINITION(SharedRect)
SHARED_VARIABLE_CLASS_DEFINITION(SharedGameObject)
SHARED_VARIABLE_CLASS_DEFINITION(SharedTransform)
SHARED_VARIABLE_CLASS_DEFINITION(SharedObject)
SHARED_VARIABLE_CLASS_DEFINITION(SharedGameObjectList)
SHARED_VARIABLE_CLASS_DEFINITION(SharedTransformList)
SHARED_VARIABLE_CLASS_DEFINITION(SharedObjectList)

#undef SHARED_VARIABLE_CLASS_DEFINITION
