#pragma once
#include <string>

#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
// The base of data objects that scripts create. The C++ constructor makes the bare script object
// that the native side binds when it creates the object itself (CreateInstance); script code
// writes `ScriptableObject::New<T>()` where it would construct one, which binds a new native object
// to it the way the script constructor does.
class ScriptableObject : public Object
{
public:
    template<class T>
    static scripting::Ref<T> New()
    {
        scripting::Ref<T> made = scripting::MakeRef<T>();
        Internal_CreateScriptableObject(made);
        return made;
    }
    // Creates the native object of a script object that has none yet and binds the two.
    static void Internal_CreateScriptableObject(scripting::Ref<ScriptableObject> self);

    // A new instance of the script class of that name; null (after a logged error) when there is
    // none or it is no scriptable object.
    static scripting::Ref<ScriptableObject> CreateInstance(const std::string& className);
    static scripting::Ref<ScriptableObject> CreateInstance(const scripting::ScriptClass* type);
    // A null type gives null.
    static scripting::Ref<ScriptableObject> CreateInstanceFromType(const scripting::ScriptClass* type);
    template<class T>
    static scripting::Ref<T> CreateInstance()
    {
        return detail::CastReference<T>(CreateInstance(scripting::ClassOf<T>()));
    }
};
} // namespace QuarnEngine
