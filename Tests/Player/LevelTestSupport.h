#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

// A component that notes every "OnLevelWasLoaded" it receives and counts "OnApplicationQuit".
class LevelListener : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(LevelListener, Component, 204)
    explicit LevelListener(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}

    static void InitializeClass();
    // The level index of each message, in order.
    static std::vector<int32_t> s_Received;
    static int s_QuitsReceived;
};

// A component holding one asset reference, as a renderer holds its material.
class AssetHolder : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(AssetHolder, Component, 205)
    DECLARE_TRANSFER_PASSES(override)
    explicit AssetHolder(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}

    PPtr<Object> m_Asset;
};

// An asset referring to another, as a material refers to its texture.
class AssetLink : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(AssetLink, NamedObject, 206)
    DECLARE_TRANSFER_PASSES(override)
    explicit AssetLink(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : NamedObject(label, mode) {}

    PPtr<Object> m_Target;
};

// An asset whose reference is resolved as it is read, as a script's field that names an engine object
// is: the object named is made then, read later in the same load.
class ReadResolvedLink : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(ReadResolvedLink, NamedObject, 208)
    DECLARE_TRANSFER_PASSES(override)
    explicit ReadResolvedLink(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : NamedObject(label, mode) {}

    PPtr<Object> m_Target;
    Object* m_Resolved = nullptr;
};

// A script-side engine object held only by the static field.
class HeldWrapper : public EngineObjectWrapper
{
public:
    static scripting::Ref<HeldWrapper> s_Held;
};

// Writes the objects into one serialized file at path IDs 1, 2, ... in the given order, references
// between them stored as references inside the file; false with the writer's error on failure.
bool WriteObjectsToFile(const std::string& path, const std::vector<Object*>& objects, std::string& error);
// Destroys the objects once written: each game object among them first (it takes its components along),
// then whatever is left of the others.
void DestroyWrittenObjects(const std::vector<Object*>& objects);
