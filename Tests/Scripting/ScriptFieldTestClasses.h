#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/ISerializationCallbackReceiver.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"
#include "ScriptingTestSupport.h"

// Stand-ins for the engine assembly's private-variables mark and the script class that wraps a native
// gradient. Curves are the script API's own (QuarnEngine::AnimationCurve).
namespace QuarnEngine
{
class SerializePrivateVariables : public System::Attribute
{
};
class Gradient : public ScriptingHandleObject
{
public:
    Gradient() { handlePtr = new GradientNEW(); }
    ~Gradient() override { delete Native(); }
    GradientNEW* Native() { return static_cast<GradientNEW*>(handlePtr); }
};
}

namespace Game
{
// An engine object class for references.
class Item : public QuarnEngine::Object
{
};

enum class Mood : int32_t
{
    Calm = 0,
    Angry = 7,
};
enum class Tiny : uint8_t
{
    A = 0,
    B = 200,
};
enum class Wide : int64_t
{
    X = 1,
};

// Counts the callbacks it receives.
class Pack : public scripting::ScriptObject, public QuarnEngine::ISerializationCallbackReceiver
{
public:
    void OnBeforeSerialize() override { ++before; }
    void OnAfterDeserialize() override { ++after; }
    float weight = 0.0f;
    scripting::Ref<Item> item;
    int32_t before = 0;
    int32_t after = 0;
};

// A serializable struct, inlined in its parent and in lists.
struct Inner
{
    int32_t hp = 0;
    QuarnEngine::Vector3 pos;
    std::string tag;
};

// One field of every kind the serializer transfers, and fields it must leave alone.
class AllKinds : public QuarnEngine::ScriptBehaviour, public QuarnEngine::ISerializationCallbackReceiver
{
public:
    void OnBeforeSerialize() override { ++before; }
    void OnAfterDeserialize() override { ++after; }

    bool flag = false;
    char16_t letter = 0;
    int8_t s8 = 0;
    uint8_t u8 = 0;
    int16_t s16 = 0;
    uint16_t u16 = 0;
    int32_t s32 = 0;
    uint32_t u32 = 0;
    int64_t s64 = 0;
    uint64_t u64 = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string text;
    QuarnEngine::Vector3 v3;
    QuarnEngine::Vector2 v2;
    QuarnEngine::Vector4 v4;
    QuarnEngine::Rect rect;
    QuarnEngine::Quaternion q;
    QuarnEngine::Matrix4x4 m;
    QuarnEngine::Bounds bounds;
    QuarnEngine::Color color;
    QuarnEngine::Color32 c32;
    QuarnEngine::LayerMask mask;
    Mood mood = Mood::Calm;
    Tiny tiny = Tiny::A;
    scripting::Ref<QuarnEngine::AnimationCurve> curve;
    scripting::Ref<QuarnEngine::Gradient> gradient;
    scripting::Ref<Item> item;
    Inner inner;
    scripting::Ref<Pack> pack;
    scripting::Ref<scripting::Array<int32_t>> ints;
    scripting::Ref<scripting::List<std::string>> names;
    scripting::Ref<scripting::Array<bool>> flags;
    scripting::Ref<scripting::Array<uint8_t>> bytes;
    scripting::Ref<scripting::Array<QuarnEngine::Vector3>> points;
    scripting::Ref<scripting::Array<QuarnEngine::Matrix4x4>> matrices;
    scripting::Ref<scripting::Array<QuarnEngine::Color32>> colors;
    scripting::Ref<scripting::List<scripting::Ref<Item>>> items;
    scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::AnimationCurve>>> curves;
    scripting::Ref<scripting::List<Inner>> inners;
    scripting::Ref<scripting::Array<scripting::Ref<Pack>>> packs;
    scripting::Ref<scripting::List<bool>> toggles;
    scripting::Ref<scripting::Array<Mood>> moods;

    int32_t hidden = 0;
    int32_t shown = 0;
    int32_t notSerialized = 0;
    Wide wide = Wide::X;
    scripting::Ref<scripting::Dictionary<int32_t, int32_t>> table;
    scripting::Ref<scripting::List<scripting::Ref<scripting::List<int32_t>>>> listOfLists;
    scripting::Ref<scripting::Delegate<void()>> onChange;
    scripting::Ref<AllKinds> self;
    int32_t dotted = 0;
    static int32_t s_Shared;

    int32_t before = 0;
    int32_t after = 0;
};

// Every private instance field is serialized.
class PrivateAll : public QuarnEngine::ScriptBehaviour
{
public:
    int32_t secret = 0;
    scripting::Ref<Item> link;
};

// Two nested classes that refer to each other, for the depth limit.
class Ping;
class Pong : public scripting::ScriptObject
{
public:
    int32_t level = 0;
    QuarnEngine::Vector2 where;
    scripting::Ref<Ping> next;
};
class Ping : public scripting::ScriptObject
{
public:
    int32_t level = 0;
    QuarnEngine::Vector2 where;
    scripting::Ref<Pong> next;
};
class Chain : public QuarnEngine::ScriptBehaviour
{
public:
    scripting::Ref<Ping> head;
};

// The same script in an older version: other field types, fields since removed, fields not yet there.
class AllKindsOld : public QuarnEngine::ScriptBehaviour
{
public:
    int32_t f = 0;                  // now a float: converted
    float s32 = 0.0f;               // now an int: no converter, kept
    int32_t removed = 0;            // skipped
    scripting::Ref<scripting::Array<QuarnEngine::Vector2>> points; // now Vector3: z stays 0
    int32_t ints = 0;               // now an array: emptied
    scripting::Ref<scripting::Array<float>> bytes; // now bytes: no converter, zeros
    scripting::Ref<scripting::Array<int32_t>> flags; // now bools: converted
    QuarnEngine::Color32 c32;
};

// An older script that kept its text as a number: no converter reads it into a string.
class TextAsNumber : public QuarnEngine::ScriptBehaviour
{
public:
    int32_t text = 0;
};
}

// Runs the passes over one script object the way a script component's transfer does.
struct ScriptFieldHost
{
    scripting::Ref<scripting::ScriptObject> object;
    const scripting::ScriptClass* scriptClass = nullptr;
    ScriptCommandCacheSlot* cache = nullptr;

    static const char* GetTypeString() { return "ScriptHost"; }
    TypeTreeRoot GetTypeTreeRoot() { return TypeTreeRoot{"ScriptHost", nullptr, 0, object.Get(), scriptClass->GetInstanceSize()}; }
    void TransferWrite(SerializedWriter& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, cache); }
    void TransferRead(SerializedReader& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, cache); }
    void TransferReadSwapped(SerializedSwapReader& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, cache); }
    void TransferReadByName(TypeTreeReader& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, cache); }
    void TransferTypeTree(TypeTreeBuilder& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, cache); }
    void TransferRemapReferences(PPtrRemapper& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, cache); }
};

// The host running the field passes over one script object of class T.
template<class T>
ScriptFieldHost HostOf(const scripting::Ref<T>& object, ScriptCommandCacheSlot* cache = nullptr)
{
    ScriptFieldHost host;
    host.object = object;
    host.scriptClass = scripting::ClassOf<T>();
    host.cache = cache;
    return host;
}

// The names of a type-tree node's children, in order.
std::vector<std::string> ChildNames(const TypeTreeIterator& node);

// Makes sure the engine value types' registrations are linked into the test program.
void EnsureScriptFieldTestClasses();
