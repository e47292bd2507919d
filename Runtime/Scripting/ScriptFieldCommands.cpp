/*
 * Turns the serialized fields of a script class into a flat list of commands for one pass and
 * walks that list over an object. The transfer entries differ only in the pass they name; all of
 * them meet in RunPass, which takes the list from the class's cache slot or builds a temporary
 * one, then runs it. Building goes from the base classes down, filters the declared fields, and
 * appends commands for those accepted. Cached lists are shared between threads through an atomic
 * slot and are not changed once published. The helpers at the end give transfer functions access
 * to fields, arrays and lists by address or by value.
 */
#include "Runtime/Scripting/ScriptFieldCommands.h"

#include <cstring>
#include <exception>
#include <new>
#include <set>
#include <string>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Internal/ScriptFieldTransferInternal.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "Runtime/Serialize/SerializedWriter.h"
#include "Runtime/Serialize/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTreeReader.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

using scripting::ScriptClass;
using scripting::ScriptField;

namespace
{
// Nested classes and arrays of them are built at most this deep; deeper class-typed and array fields
// are refused, so classes that refer to each other stop here.
constexpr int kMaxSerializationDepth = 8;

// Without a manager the shared empty set is returned, so callers can hold the reference without a
// check of their own.
const CommonScriptingClasses& CommonClasses()
{
    static const CommonScriptingClasses s_Empty;
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? manager->GetCommonClasses() : s_Empty;
}

// Null on either side counts as not derived, so a base class that was not found switches off the
// rule that relies on it instead of failing.
bool DerivesFrom(const ScriptClass* scriptClass, const ScriptClass* base)
{
    return scriptClass != nullptr && base != nullptr && scriptClass->IsSubclassOf(base, false);
}

void ReportDepthLimit(const ScriptClass* declaringClass)
{
    // Class Inventory in namespace Game is reported as Game::Inventory, and without a namespace as
    // Inventory.
    std::string where = declaringClass->GetNamespace().empty() ? declaringClass->GetName()
                                                                 : declaringClass->GetNamespace() + "::" + declaringClass->GetName();
    // Stays 0, meaning no object, on other threads: the script manager is asked only on the main
    // thread, yet lists can be built on any thread that runs a transfer.
    int32_t instanceID = 0;
    if (IsMainThread())
    {
        if (ScriptManager* manager = GetScriptManager())
            if (Object* script = manager->FindScriptByClass(declaringClass))
                instanceID = script->GetInstanceID();
    }
    std::string message = "Serialization depth limit exceeded at '" + where +
                          "'. There may be an object composition cycle in one or more of your serialized classes.";
    ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, instanceID);
}

// Decides whether a field is serialized; the first rule that applies decides.
bool IsSerializedScriptField(SerializationCommandList& list, const ScriptClass* declaringClass, int depth, ScriptFieldInfo& info,
                             const CommonScriptingClasses& common)
{
    // Set before any rule so that every accepted field starts from the same flags; the
    // classification later adds bits to the command's copy.
    info.metaFlags = 0x800;
    // One of these flags is enough to refuse the field. Being tested first, they also win over the
    // attributes below, which cannot bring such a field back.
    if ((info.attributes & (scripting::kFieldStatic | scripting::kFieldInitOnly | scripting::kFieldLiteral | scripting::kFieldNotSerialized)) != 0)
        return false;
    if (info.fieldClass == nullptr)
        return false;
    if (info.kindCode == scripting::kElementClass)
    {
        if (info.fieldClass->IsDelegate() || DerivesFrom(info.fieldClass, common.systemMulticastDelegate))
            return false;
        // A class Node with a field of type Node would otherwise be inlined into itself again and
        // again. Engine objects are exempt because they are stored as references, not inlined.
        // Longer cycles, such as A holding B holding A, pass this test and end at the depth limit.
        if (info.fieldClass == declaringClass && !DerivesFrom(info.fieldClass, common.engineObject))
            return false;
    }
    // Depth starts at 0 for the outer class, so class and array fields are taken at depths 0 to 7
    // and refused at 8. Primitives, strings and structs still pass at 8: a struct cannot contain
    // itself except through a class or an array, so it cannot recurse without end.
    if (depth >= kMaxSerializationDepth && (info.kindCode == scripting::kElementClass || IsArrayOrList(info.fieldClass)))
    {
        // The flag lives in the list, so a class with many fields that are too deep logs one error
        // rather than one for each field.
        if (list.depthError == 0)
            ReportDepthLimit(declaringClass);
        list.depthError = 1;
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    // Public fields need no attribute. The others need one on the declaring class, which covers
    // its whole set of fields, or on the field itself.
    if (IsPublicField(info.attributes))
        return true;
    if (common.serializePrivateVariables != nullptr && declaringClass->HasAttribute(common.serializePrivateVariables))
        return true;
    return common.serializeField != nullptr && info.field->HasAttribute(common.serializeField);
}

// The names a field was stored under before (its FormerlySerializedAs attributes), in attribute
// order. The texts are kept for the life of the program: command lists point at them.
std::vector<const char*> FormerFieldNames(const ScriptFieldInfo& info)
{
    std::vector<const char*> names;
    const ScriptClass* attributeClass = info.common != nullptr ? info.common->formerlySerializedAsAttribute : nullptr;
    if (attributeClass == nullptr || info.field == nullptr)
        return names;
    const scripting::ScriptMethod* getter = attributeClass->FindMethod("get_oldName", 0);
    if (getter == nullptr)
        return names;
    // A std::set does not move its strings when more are inserted, so the pointers handed out stay
    // valid. It also keeps a name used by many fields just once. The mutex is needed because
    // several threads can build lists at the same time.
    static Mutex s_NamesMutex;
    static std::set<std::string> s_Names;
    for (const scripting::Ref<System::Attribute>& attribute : info.field->GetAttributes(attributeClass))
    {
        const std::string oldName = getter->Invoke(attribute.Get(), nullptr, 0).ToString();
        // A former name equal to the present one would only read the same data twice.
        if (oldName.empty() || oldName == info.name)
            continue;
        // Taken after the getter has run, so no script code executes while the lock is held.
        Mutex::AutoLock lock(s_NamesMutex);
        names.push_back(s_Names.insert(oldName).first->c_str());
    }
    return names;
}

// Tries the forms of a field in a fixed order: array or list, then a single value of a known kind,
// then a nested class. A field that fits none of them adds no command and is left out of the pass
// without a message.
void AddFieldCommand(const ScriptFieldInfo& info, SerializationCommandList& list)
{
    if (IsArrayOrList(info.fieldClass))
        return AddArrayFieldCommand(info, list);

    ScriptFieldCommandData data = MakeFieldCommandData(info);
    bool holdsReferences = false;
    bool refused = false;
    // The flags go in by reference, so bits added for bool and char fields end up in the command.
    ScriptFieldKind kind = ClassifyScriptFieldKind(info.fieldClass, info.kindCode, *info.common, info.field, data.metaFlags,
                                                   holdsReferences, refused);
    if (kind != kScriptFieldNone)
    {
        if (ScriptFieldTransferFunction transfer = SelectValueTransfer(info.key.pass, kind))
        {
            // In the remap pass an int field gets no command, since it holds nothing to remap. The
            // return below still applies, so a field of a known kind is not tried as a nested
            // class afterwards.
            if (info.key.referencesOnly == 0 || holdsReferences)
            {
                AppendCommand(list, transfer, data);
                // Data stored under a former name of the field is read into it too: reading by name
                // leaves a field alone when its name is absent from the stored layout.
                if (info.key.pass == kScriptPassReadByName)
                    for (const char* formerName : FormerFieldNames(info))
                    {
                        // Only the name differs: offset and type stay the same, so both commands
                        // fill the same field. They run in list order, the present name first, so
                        // data found under a former name is applied last.
                        ScriptFieldCommandData former = data;
                        former.name = formerName;
                        AppendCommand(list, transfer, former);
                    }
            }
            return;
        }
    }
    // A refused type must not fall through to the nested test, which could inline its fields in a
    // layout that does not match the stored one.
    if (refused)
        return;
    if ((info.kindCode == scripting::kElementValueType || info.kindCode == scripting::kElementClass) &&
        IsSerializableNestedClass(info.fieldClass))
        AddNestedFieldCommand(info, data, list);
}

// None means that the code is not a primitive's, not that the field is unsupported; the
// classification then goes on to look at the class.
ScriptFieldKind PrimitiveKind(int32_t kindCode)
{
    switch (kindCode)
    {
        case scripting::kElementBoolean: return kScriptFieldBool;
        case scripting::kElementChar: return kScriptFieldChar;
        case scripting::kElementInt8: return kScriptFieldSInt8;
        case scripting::kElementUInt8: return kScriptFieldUInt8;
        case scripting::kElementInt16: return kScriptFieldSInt16;
        case scripting::kElementUInt16: return kScriptFieldUInt16;
        case scripting::kElementInt32: return kScriptFieldSInt32;
        case scripting::kElementUInt32: return kScriptFieldUInt32;
        case scripting::kElementInt64: return kScriptFieldSInt64;
        case scripting::kElementUInt64: return kScriptFieldUInt64;
        case scripting::kElementFloat32: return kScriptFieldFloat;
        case scripting::kElementFloat64: return kScriptFieldDouble;
        case scripting::kElementString: return kScriptFieldString;
        default: return kScriptFieldNone;
    }
}

// The pass must fit the type of the transfer object. The commands receive that object as an
// untyped pointer, and the pass is what selected functions that cast it back to the right type.
template<class Transfer>
void RunPass(Transfer& transfer, uint8_t pass, scripting::ScriptObject* object, const ScriptClass* scriptClass, ScriptCommandCacheSlot* cache)
{
    if (scriptClass == nullptr)
        return;
    PassKey key;
    key.pass = pass;
    // Has to agree with the keys the cache is built for; with any other pairing the lookup finds
    // nothing and the list is built anew on every call.
    key.referencesOnly = pass == kScriptPassRemap ? 1 : 0;
    uint8_t depthError = 0;
    const SerializationCommandList* list = GetCachedFieldCommands(cache, scriptClass, key, depthError);
    // Declared outside the branch because list may point at it until the run is over.
    SerializationCommandList temporary;
    if (list == nullptr)
    {
        BuildFieldCommands(scriptClass, CommonClasses(), 0, key, temporary, false);
        list = &temporary;
    }
    ScriptObjectTarget target;
    target.isObject = 1;
    target.instance = object;
    target.scriptClass = scriptClass;
    // Script exceptions never leave a transfer: what the runtime raises on the way is logged.
    try
    {
        // An exception ends the walk at the command that raised it: the fields before it have been
        // transferred, those after it are not visited.
        RunFieldCommands(list->commands.begin(), list->commands.end(), &transfer, transfer.GetFlags(), target);
    }
    catch (...)
    {
        LogScriptException(std::current_exception(), 0);
    }
}

// The block was made by placement new in labelled memory, so the destructor is called by hand and
// the memory goes back under the same label.
void DestroyCommandCache(ScriptClassCommandCache* cache)
{
    cache->~ScriptClassCommandCache();
    FreeWithLabel(cache, kMemManaged);
}
} // namespace

// Finds the kind by primitive code, then by class identity, then by base class. None with refused
// set means the type was recognised but cannot be stored; None without it leaves the caller free
// to try a nested class. Bits are only added to metaFlags, never cleared.
ScriptFieldKind ClassifyScriptFieldKind(const ScriptClass* typeClass, int32_t kindCode, const CommonScriptingClasses& common,
                                        const ScriptField* field, uint32_t& metaFlags, bool& holdsReferences, bool& refused)
{
    holdsReferences = false;
    refused = false;
    if (ScriptFieldKind primitive = PrimitiveKind(kindCode); primitive != kScriptFieldNone)
    {
        // With the field filter's 0x800 already set, a bool ends up with 0x900 and a char with
        // 0x2000800.
        if (primitive == kScriptFieldBool)
            metaFlags |= 0x100;
        else if (primitive == kScriptFieldChar)
            metaFlags |= 0x2000000;
        return primitive;
    }
    if (typeClass == nullptr)
        return kScriptFieldNone;

    // The engine's value types, by identity, and only when their script layout is the stored one.
    struct ValueClass
    {
        const ScriptClass* scriptClass;
        ScriptFieldKind kind;
        size_t size;
    };
    // Sizes are in bytes: three floats make 12 for a Vector3, two such vectors make 24 for Bounds,
    // and sixteen floats make 64 for the matrix. An entry whose class was not found is null and
    // matches nothing.
    const ValueClass values[] = {
        {common.vector3, kScriptFieldVector3, 12},     {common.vector2, kScriptFieldVector2, 8},
        {common.vector4, kScriptFieldVector4, 16},     {common.rect, kScriptFieldRect, 16},
        {common.quaternion, kScriptFieldQuaternion, 16}, {common.matrix4x4, kScriptFieldMatrix4x4, 64},
        {common.bounds, kScriptFieldBounds, 24},       {common.color, kScriptFieldColor, 16},
        {common.color32, kScriptFieldColor32, 4},      {common.layerMask, kScriptFieldLayerMask, 4},
    };
    for (const ValueClass& value : values)
    {
        if (value.scriptClass == nullptr || value.scriptClass != typeClass)
            continue;
        // The value is transferred as one block of the stored size, so a script struct of another
        // size would be read or written out of step with its fields.
        if (typeClass->GetValueSize() != value.size)
        {
            refused = true;
            return kScriptFieldNone;
        }
        return value.kind;
    }

    // Only int and byte enums have a stored form. An enum based on short or long is logged and
    // refused, so its field drops out of every pass.
    if (typeClass->IsEnum())
    {
        const ScriptClass* underlying = typeClass->GetEnumUnderlyingType();
        int32_t underlyingKind = underlying != nullptr ? underlying->GetElementKind() : 0;
        if (underlyingKind == scripting::kElementInt32)
            return kScriptFieldEnumSInt32;
        if (underlyingKind == scripting::kElementUInt8)
            return kScriptFieldEnumUInt8;
        // The field may be null, in which case its name and its class appear as empty text in the
        // message.
        std::string message = "Unsupported enum type '" + typeClass->GetName() + "' used for field '" +
                              (field != nullptr ? field->GetName() : std::string()) + "' in class '" +
                              (field != nullptr && field->GetDeclaringClass() != nullptr ? field->GetDeclaringClass()->GetName() : std::string()) +
                              "'";
        ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0);
        refused = true;
        return kScriptFieldNone;
    }

    if (typeClass == common.animationCurve && typeClass != nullptr)
        return kScriptFieldAnimationCurve;
    if (typeClass == common.gradient && typeClass != nullptr)
        return kScriptFieldGradient;
    if (typeClass == common.rectOffset && typeClass != nullptr)
        return kScriptFieldRectOffset;
    if (typeClass == common.guiStyle && typeClass != nullptr)
    {
        // A style counts as holding references, which keeps it in the remap pass; curves,
        // gradients and offsets are left out there.
        holdsReferences = true;
        return kScriptFieldGUIStyle;
    }
    // Decided before the caller tries nested classes, so an engine object is stored as a reference
    // and its own fields are not inlined.
    if (kindCode == scripting::kElementClass && DerivesFrom(typeClass, common.engineObject))
    {
        holdsReferences = true;
        return kScriptFieldObjectReference;
    }
    return kScriptFieldNone;
}

// Fills the part common to all field commands and leaves the array, nested and callback members at
// their defaults. The names are borrowed from the runtime's class data, which must outlive every
// list, cached ones included. The field must not be null.
ScriptFieldCommandData MakeFieldCommandData(const ScriptFieldInfo& info)
{
    ScriptFieldCommandData data;
    data.field = info.field;
    data.name = info.name;
    data.className = info.fieldClass != nullptr ? info.fieldClass->GetName().c_str() : "";
    data.fieldClass = info.fieldClass;
    data.kindCode = info.kindCode;
    data.offset = uint32_t(info.field->GetOffset());
    data.metaFlags = info.metaFlags;
    return data;
}

// Appending can move the whole array, so no pointer to a command may be kept while a list is being
// built. Commands refer to those that follow them by count for this reason.
void AppendCommand(SerializationCommandList& list, ScriptFieldTransferFunction transfer, const ScriptFieldCommandData& data)
{
    SerializationCommand command;
    command.transfer = transfer;
    command.data = data;
    list.commands.push_back(command);
}

// Key and common classes are handed down unchanged, so one list serves exactly one pass. The list
// is appended to, not cleared.
void BuildFieldCommands(const ScriptClass* scriptClass, const CommonScriptingClasses& common, int depth, PassKey key,
                        SerializationCommandList& list, bool baseClassCall)
{
    if (scriptClass == nullptr)
        return;
    // Skipped for base classes, so an object gets one pair of callbacks around all its fields,
    // however many classes it derives from.
    if (!baseClassCall)
        AddSerializationCallbackCommand(common.onBeforeSerialize, common.iSerializationCallbackReceiver, scriptClass, list, key.pass, 0, 1);

    // With Boss deriving from Enemy and Enemy from the script behaviour class, the fields of Enemy
    // come first, then those of Boss. The depth is not raised, since inheritance is not nesting.
    // The walk stops at the engine's base classes, whose fields are not script data.
    const ScriptClass* parent = scriptClass->GetParent();
    if (parent != nullptr && parent != common.scriptBehaviour && parent != common.scriptableObject && parent != common.systemObject)
        BuildFieldCommands(parent, common, depth, key, list, true);

    // Declaration order becomes command order, and passes that do not read by name depend on it:
    // reading must visit the fields in the order in which they were written.
    for (const ScriptField* field : scriptClass->GetDeclaredFields())
    {
        ScriptFieldInfo info;
        info.field = field;
        info.fieldClass = field->GetType();
        // A type that could not be resolved gets kind 0 and is then refused by the filter.
        info.kindCode = info.fieldClass != nullptr ? info.fieldClass->GetElementKind() : 0;
        info.attributes = field->GetFlags();
        info.name = field->GetName().c_str();
        info.key = key;
        info.depth = depth;
        info.common = &common;
        if (IsSerializedScriptField(list, scriptClass, depth, info, common))
            AddFieldCommand(info, list);
    }

    if (!baseClassCall)
        AddSerializationCallbackCommand(common.onAfterDeserialize, common.iSerializationCallbackReceiver, scriptClass, list, key.pass, 1, 0);
}

void RunFieldCommands(const SerializationCommand* begin, const SerializationCommand* end, void* transfer, uint32_t transferFlags,
                      const ScriptObjectTarget& target)
{
    ScriptFieldRunContext context;
    context.target = target;
    context.position = begin;
    context.end = end;
    context.transfer = transfer;
    context.transferFlags = transferFlags;
    while (context.position < context.end)
    {
        // The position moves on before the call, so a function finds it at the command after its
        // own. One that is followed by 3 nested commands can run them from there and move the
        // position past them; otherwise the loop would run them again on the outer object.
        const SerializationCommand* command = context.position++;
        command->transfer(command->data, context);
    }
}

// The result points into the shared block, so it stays valid only until the slot is freed.
const SerializationCommandList* GetCachedFieldCommands(ScriptCommandCacheSlot* cache, const ScriptClass* scriptClass, PassKey key,
                                                       uint8_t& depthError)
{
    // Lists for the byte-swapped read are not kept; null tells the caller to build one for the
    // call.
    if (cache == nullptr || key.pass == kScriptPassReadSwapped)
        return nullptr;
    // Acquire pairs with the release of the publishing exchange: a thread that sees the pointer
    // also sees the finished lists behind it.
    ScriptClassCommandCache* published = cache->load(std::memory_order_acquire);
    while (published == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(ScriptClassCommandCache), kMemManaged, alignof(ScriptClassCommandCache), __FILE__, __LINE__);
        auto* fresh = new (memory) ScriptClassCommandCache();
        // All five lists are built together, because the block cannot be extended after it is
        // published. The entry array must have room for each key added here.
        static const PassKey kCachedKeys[] = {{kScriptPassRead, 0}, {kScriptPassWrite, 0}, {kScriptPassTypeTree, 0}, {kScriptPassRemap, 1},
                                              {kScriptPassReadByName, 0}};
        const CommonScriptingClasses& common = CommonClasses();
        for (const PassKey& cachedKey : kCachedKeys)
        {
            ScriptClassCommandCache::Entry& entry = fresh->entries[fresh->count++];
            entry.key = cachedKey;
            // Carries the flag from one list to the next: if the first list hits the depth limit,
            // the other four start with it set and stay silent.
            entry.list.depthError = depthError;
            BuildFieldCommands(scriptClass, common, 0, cachedKey, entry.list, false);
            if (entry.list.depthError != 0)
                depthError = 1;
        }
        ScriptClassCommandCache* expected = nullptr;
        // Building takes no lock, so two threads may each make a block; the exchange lets exactly
        // one of them into the slot.
        if (cache->compare_exchange_strong(expected, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
            published = fresh;
        else
        {
            // Another thread published first: use its lists.
            DestroyCommandCache(fresh);
            published = cache->load(std::memory_order_acquire);
        }
    }
    for (int32_t i = 0; i < published->count; ++i)
    {
        const ScriptClassCommandCache::Entry& entry = published->entries[i];
        if (entry.key.pass == key.pass && entry.key.referencesOnly == key.referencesOnly)
            return &entry.list;
    }
    // The key is not among the cached ones, for example a write with references only.
    return nullptr;
}

// The exchange empties the slot before the block is destroyed, so a second call finds null and
// does nothing. No pass may still be running on the lists, as it holds plain pointers into them.
void FreeScriptClassCommandCache(ScriptCommandCacheSlot& cache)
{
    if (ScriptClassCommandCache* block = cache.exchange(nullptr, std::memory_order_acq_rel))
        DestroyCommandCache(block);
}

bool IsArrayOrList(const ScriptClass* scriptClass)
{
    if (scriptClass == nullptr)
        return false;
    if (scriptClass->IsArray())
        return true;
    // The assembly is checked as well, so that a generic list class defined in script code is not
    // taken for the runtime's own.
    return IsGenericList(scriptClass) && scriptClass->GetAssembly() == scripting::ScriptRegistry::Get().GetCorlib();
}

// Every assembly but the core library is script code compiled into the program, whether or not the
// script manager lists it: the list names only the assemblies the data's stored scripts come from, and
// a component, a prefab or a state-machine behaviour made at run time may come from another (a kit
// that builds its prefabs in code). Asking the list here, as a class of an unlisted assembly would not
// be a nested class, lost the nested fields of such objects in every pass: a copy got its
// constructor's values (the tables of a placed prefab, the event target of a behaviour, empty).
bool IsSerializableNestedClass(const ScriptClass* scriptClass)
{
    // Abstract classes and interfaces are out because an instance could not be created from the
    // declared type; arrays and enums have commands of their own.
    if (scriptClass == nullptr || !scriptClass->IsSerializable() || scriptClass->IsAbstract() || scriptClass->IsInterface() ||
        scriptClass->IsGenericInstance() || scriptClass->IsArray() || scriptClass->IsEnum())
        return false;
    const scripting::Assembly* assembly = scriptClass->GetAssembly();
    if (assembly == nullptr || assembly == scripting::ScriptRegistry::Get().GetCorlib())
        return false;
    // Without a script manager no class counts as nested, so lists should be built only once it
    // exists: a cached list keeps the answer it was built with.
    return GetScriptManager() != nullptr;
}

void TransferScriptFields(SerializedWriter& transfer, scripting::ScriptObject* object, const ScriptClass* scriptClass, ScriptCommandCacheSlot* cache)
{
    RunPass(transfer, kScriptPassWrite, object, scriptClass, cache);
}
void TransferScriptFields(SerializedReader& transfer, scripting::ScriptObject* object, const ScriptClass* scriptClass, ScriptCommandCacheSlot* cache)
{
    RunPass(transfer, kScriptPassRead, object, scriptClass, cache);
}
// Gains nothing from the slot: the list is built and dropped on each call.
void TransferScriptFields(SerializedSwapReader& transfer, scripting::ScriptObject* object, const ScriptClass* scriptClass,
                          ScriptCommandCacheSlot* cache)
{
    RunPass(transfer, kScriptPassReadSwapped, object, scriptClass, cache);
}
void TransferScriptFields(TypeTreeReader& transfer, scripting::ScriptObject* object, const ScriptClass* scriptClass, ScriptCommandCacheSlot* cache)
{
    RunPass(transfer, kScriptPassReadByName, object, scriptClass, cache);
}
void TransferScriptFields(TypeTreeBuilder& transfer, scripting::ScriptObject* object, const ScriptClass* scriptClass, ScriptCommandCacheSlot* cache)
{
    RunPass(transfer, kScriptPassTypeTree, object, scriptClass, cache);
}
// Visits only fields that can hold references, so plain values in the object are left untouched.
void TransferScriptFields(PPtrRemapper& transfer, scripting::ScriptObject* object, const ScriptClass* scriptClass, ScriptCommandCacheSlot* cache)
{
    RunPass(transfer, kScriptPassRemap, object, scriptClass, cache);
}

// Access to fields and arrays.

void* ScriptFieldAddress(const ScriptFieldCommandData& data, const ScriptObjectTarget& target)
{
    // With no instance, as when a type tree is built without an object, the result is null instead
    // of a bare offset that looks like an address.
    return target.instance != nullptr ? static_cast<uint8_t*>(target.instance) + data.offset : nullptr;
}

// Null stands for an empty field, a missing instance and a value that is not an object alike;
// callers cannot tell these apart.
scripting::ScriptObject* GetFieldObject(const ScriptFieldCommandData& data, const ScriptObjectTarget& target)
{
    void* address = ScriptFieldAddress(data, target);
    if (address == nullptr || data.field == nullptr)
        return nullptr;
    scripting::Value boxed = data.field->GetStorage().box(address);
    return boxed.GetKind() == scripting::ValueKind::Object ? boxed.GetObject() : nullptr;
}

void SetFieldObject(const ScriptFieldCommandData& data, const ScriptObjectTarget& target, scripting::ScriptObject* object)
{
    void* address = ScriptFieldAddress(data, target);
    if (address == nullptr || data.field == nullptr)
        return;
    const scripting::StorageOps& storage = data.field->GetStorage();
    try
    {
        // The assignment can throw, for instance when the object does not fit the declared type.
        // The field is then emptied, so one bad reference does not end the whole pass.
        storage.assign(address, scripting::Value(object));
    }
    catch (...)
    {
        storage.assign(address, scripting::Value());
    }
}

// The constructor is script code and may throw. The error is logged here and the caller gets null,
// which it has to be ready for.
scripting::Ref<scripting::ScriptObject> NewScriptObjectLogged(const ScriptClass* scriptClass)
{
    if (scriptClass == nullptr)
        return nullptr;
    try
    {
        return scriptClass->CreateObject();
    }
    catch (...)
    {
        LogScriptException(std::current_exception(), 0);
        return nullptr;
    }
}

namespace
{
// The operations come from the class of the array at hand, not from the declared field type, so
// arrays and lists go through the same calls.
const scripting::CollectionOps* ValueOps(const ArrayFieldValue& value)
{
    return value.array ? value.array->GetClass()->GetCollectionOps() : nullptr;
}
}

// Null when there is no array or its class offers no direct addresses. The index is passed on
// unchecked, so the caller keeps it between 0 and count - 1.
void* ArrayElementAddress(ArrayFieldValue& value, int32_t index)
{
    const scripting::CollectionOps* ops = ValueOps(value);
    return ops != nullptr && ops->elementAddress != nullptr ? ops->elementAddress(value.array.Get(), index) : nullptr;
}

scripting::Value GetArrayElement(ArrayFieldValue& value, int32_t index)
{
    const scripting::CollectionOps* ops = ValueOps(value);
    return ops != nullptr && ops->get != nullptr ? ops->get(value.array.Get(), index) : scripting::Value();
}

void SetArrayElement(ArrayFieldValue& value, int32_t index, const scripting::Value& element)
{
    const scripting::CollectionOps* ops = ValueOps(value);
    if (ops == nullptr || ops->set == nullptr)
        return;
    try
    {
        ops->set(value.array.Get(), index, element);
    }
    catch (...)
    {
        // The element is emptied but keeps its place, so the later indices do not shift.
        ops->set(value.array.Get(), index, scripting::Value());
    }
}

// Makes value hold exactly count elements. It changes value alone: when a new array is created,
// the caller still has to store it in the field.
bool ResizeScriptArray(const ScriptFieldCommandData& data, ArrayFieldValue& value, int32_t count)
{
    if (count < 0)
        return false;
    // A list is resized in place and remains the same object, so other references to it see the
    // change.
    if (value.array && IsGenericList(value.array->GetClass()))
    {
        const scripting::CollectionOps* ops = ValueOps(value);
        if (ops == nullptr || ops->resize == nullptr)
            return false;
        ops->resize(value.array.Get(), count);
        value.count = count;
        return true;
    }
    // An array of the right length is reused with its old elements, so a reader has to overwrite
    // each of them.
    if (value.array && value.count == count)
        return true;
    // Arrays have a fixed length, so going from 3 to 5 elements means a new array of the declared
    // type; the old elements are not carried over. The declared class is used because there may be
    // no array yet to ask.
    const scripting::CollectionOps* ops = data.fieldClass != nullptr ? data.fieldClass->GetCollectionOps() : nullptr;
    if (ops == nullptr || ops->createArray == nullptr)
        return false;
    value.array = ops->createArray(count);
    // If creation fails the count goes back to -1, which marks a field without an array, unlike 0
    // for an empty one.
    value.count = value.array ? count : -1;
    return bool(value.array);
}
