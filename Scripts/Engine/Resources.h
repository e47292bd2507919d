#pragma once
#include <string>

#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
class ResourceRequest;

// The resources of the build, by path (letter case does not matter) and class.
class Resources : public scripting::ScriptObject
{
public:
    // The first resource at the path of the class or a class derived from it (a game object there
    // yields its component of the class); null when none.
    static scripting::Ref<Object> Load(const std::string& path, const scripting::ScriptClass* type);
    static scripting::Ref<Object> Load(const std::string& path);
    // The same for T's class, given as a T: null stays null (an object of another class raises
    // System.InvalidCastException).
    template<class T>
    static scripting::Ref<T> Load(const std::string& path)
    {
        return detail::CastReference<T>(Load(path, scripting::ClassOf<T>()));
    }
    static scripting::Ref<ResourceRequest> LoadAsync(const std::string& path, const scripting::ScriptClass* type);
    static scripting::Ref<ResourceRequest> LoadAsync(const std::string& path);
    // Every resource whose path begins with the path.
    static scripting::Ref<ObjectArray> LoadAll(const std::string& path, const scripting::ScriptClass* type);
    // Like FindObjectsOfType, with assets, inactive objects and objects hidden from the search.
    static scripting::Ref<ObjectArray> FindObjectsOfTypeAll(const scripting::ScriptClass* type);
    template<class T>
    static scripting::Ref<scripting::Array<scripting::Ref<T>>> FindObjectsOfTypeAll()
    {
        return ConvertObjects<T>(FindObjectsOfTypeAll(scripting::ClassOf<T>()));
    }
    static void UnloadAsset(scripting::Ref<Object> asset);

    // A new T array of the objects, each cast to T: null gives null, a null element stays null, an
    // element of another class raises System.InvalidCastException.
    template<class T>
    static scripting::Ref<scripting::Array<scripting::Ref<T>>> ConvertObjects(const scripting::Ref<ObjectArray>& objects)
    {
        return ConvertObjectArray<T>(objects);
    }
};

// The request of Resources::LoadAsync, made and filled by the native side.
class ResourceRequest : public AsyncOperation
{
public:
    // Loads the resource again by path and type on every read, so it is there even before the
    // request is done.
    scripting::Ref<Object> get_asset();

    std::string path;
    const scripting::ScriptClass* assetType = nullptr;
};
} // namespace QuarnEngine
