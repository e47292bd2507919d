/*
 * Stores a machine's variables in thirteen arrays, one per variable class, and finds, lists,
 * copies and updates them. The templates at the top do the work for one array; the methods apply
 * them to each class in turn, so the order of those calls decides which class wins a lookup and
 * what has been changed when an error stops an update. Any array may be missing and then counts as
 * empty. Lookups that fail in the set can go on to the globals' set, and the typed Find methods
 * finally make a new variable.
 */
#include "Scripts/StateMachine/FsmVariableSet.h"

#include <utility>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
namespace
{
// One flag for all sets. Only the two static methods near the end touch it, and it keeps its value
// until the next set call; no frame change resets it here.
bool g_GlobalsSyncedThisFrame = false;

// Each variable class has one such array, shared by every caller that asks for a missing one.
template<class T>
const scripting::Ref<FsmArray<T>>& VariableSetEmptyArray()
{
    // Length 0, so nobody can store into it.
    static const scripting::Ref<FsmArray<T>> s_Empty = FsmArray<T>::New(0);
    return s_Empty;
}

// An existing array is handed out itself, not copied, so a caller that replaces an element changes
// the set.
template<class T>
scripting::Ref<FsmArray<T>> VariableSetArrayOrEmpty(const scripting::Ref<FsmArray<T>>& array)
{
    return array ? array : VariableSetEmptyArray<T>();
}

// Lets the loops below run zero times on a missing array, so they never dereference it.
template<class T>
int32_t VariableSetLength(const scripting::Ref<FsmArray<T>>& array)
{
    return array ? array->Length() : 0;
}

// A null element is a null reference once the walk reaches it, as any use of it would be.
template<class T>
T& VariableSetElement(const scripting::Ref<FsmArray<T>>& array, int32_t index)
{
    return *(*array)[index];
}

// The first match wins, so a later variable with the same name in the same array cannot be reached
// by name. The name is matched by HasName: null finds only a variable with a null name, and the
// empty text only one with an empty name.
template<class T>
scripting::Ref<T> VariableSetFirstNamed(const scripting::Ref<FsmArray<T>>& array, FsmNameArg name)
{
    for (int32_t i = 0; i < VariableSetLength(array); ++i)
        if (VariableSetElement(array, i).HasName(name))
            return (*array)[i];
    return nullptr;
}

// Makes a deep copy: a new array with a new variable object for each element, so changes to the
// copy's variables do not reach the source's. A missing array stays missing and does not become an
// empty one.
template<class T>
scripting::Ref<FsmArray<T>> VariableSetCopyArray(const scripting::Ref<FsmArray<T>>& source)
{
    if (!source)
        return nullptr;
    scripting::Ref<FsmArray<T>> copy = FsmArray<T>::New(source->Length());
    for (int32_t i = 0; i < source->Length(); ++i)
    {
        const T* from = (*source)[i].Get();
        if (from != nullptr)
            (*copy)[i] = scripting::MakeRef<T>(from);
        else
        {
            // The object classes refuse a null source; a missing element becomes a default one
            // with a null name in every class alike.
            scripting::Ref<T> blank = scripting::MakeRef<T>();
            // A default variable has an empty name, which is not a null one, so the null has to be
            // set explicitly.
            blank->SetName(std::nullopt);
            (*copy)[i] = blank;
        }
    }
    return copy;
}

// The caller keeps next across calls, so each array continues where the last one stopped: with 2
// floats and 3 integers, the floats take slots 0 and 1 and the integers 2 to 4. The target must
// already be long enough for all of them. Null elements are carried over as null.
template<class T>
void VariableSetAppend(FsmArray<FsmVariableBase>& all, int32_t& next, const scripting::Ref<FsmArray<T>>& array)
{
    for (int32_t i = 0; i < VariableSetLength(array); ++i)
        all[next++] = (*array)[i];
}

// An array of one variable class is not an array of the base class, so a new one is built. Its
// elements are the set's own variables: writing to a variable reaches the set, replacing an
// element does not.
template<class T>
scripting::Ref<FsmArray<FsmVariableBase>> VariableSetAsBaseArray(const scripting::Ref<FsmArray<T>>& array)
{
    scripting::Ref<FsmArray<FsmVariableBase>> result = FsmArray<FsmVariableBase>::New(VariableSetLength(array));
    int32_t next = 0;
    VariableSetAppend(*result, next, array);
    return result;
}

// The value a source variable hands on: materials and textures through their filtered reads.
template<class T>
auto VariableSetSourceValue(const T& source)
{
    return source.ReadValue();
}

// Only the value moves; the target keeps its name, flags and tooltip, and stays the same object
// for whoever already holds it.
template<class T>
void VariableSetCopyValue(T& target, const T& source)
{
    target.WriteValue(VariableSetSourceValue(source));
}

// Sources form the outer loop, so when two sources share a name the later one's value remains.
// Every matching target receives it, not just the first. Names without a counterpart on the other
// side are passed over without an error.
template<class T>
void VariableSetApplyByName(const scripting::Ref<FsmArray<T>>& targets, const scripting::Ref<FsmArray<T>>& sources)
{
    for (int32_t s = 0; s < VariableSetLength(sources); ++s)
    {
        const T& source = VariableSetElement(sources, s);
        for (int32_t t = 0; t < VariableSetLength(targets); ++t)
        {
            T& target = VariableSetElement(targets, t);
            // Only the target's show-in-editor flag counts; the source's is not asked. GetName
            // gives the empty text for a null name, so the null flags are compared too, or a null
            // name would match an empty one.
            if (target.GetShowInEditor() && target.GetName() == source.GetName() && target.IsNameNull() == source.IsNameNull())
                VariableSetCopyValue(target, source);
        }
    }
}

// Copies position by position; a target array shorter than the source's (a missing one counts as
// empty) raises the index error at the first missing index, after the values before it were copied.
template<class T>
void VariableSetApplyByIndex(const scripting::Ref<FsmArray<T>>& targets, const scripting::Ref<FsmArray<T>>& sources)
{
    for (int32_t i = 0; i < VariableSetLength(sources); ++i)
    {
        // Tested inside the loop and not up front, so that the positions that do exist are written
        // first. With 2 targets and 3 sources, 0 and 1 are copied and index 2 raises.
        if (i >= VariableSetLength(targets))
            throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
        // Neither names nor the show-in-editor flag matter here, so both sets must list their
        // variables in the same order. Targets beyond the source's length keep their values.
        T& target = VariableSetElement(targets, i);
        VariableSetCopyValue(target, VariableSetElement(sources, i));
    }
}

// Find is a pointer to one of the const Get methods, which lets the same search run first on this
// set and then on the globals' set. A variable of the set therefore hides a global of the same
// name and class.
template<class T, class Find>
scripting::Ref<T> VariableSetFindOrMake(const FsmVariableSet& set, FsmNameArg name, Find find)
{
    if (scripting::Ref<T> found = (set.*find)(name))
        return found;
    if (const FsmVariableSet* globals = FsmGlobalsAsset::GetVariableSet())
        if (scripting::Ref<T> found = (globals->*find)(name))
            return found;
    // The new variable is added to no set, so the same failed lookup makes a separate object each
    // time, and a value written to one is not seen through another.
    return scripting::MakeRef<T>(name);
}
} // namespace

FsmVariableSet::FsmVariableSet(const FsmVariableSet* source)
{
    // A null source is accepted and leaves the arrays as a newly built set has them.
    if (source == nullptr)
        return;
    floatVariables = VariableSetCopyArray(source->floatVariables);
    intVariables = VariableSetCopyArray(source->intVariables);
    boolVariables = VariableSetCopyArray(source->boolVariables);
    stringVariables = VariableSetCopyArray(source->stringVariables);
    vector2Variables = VariableSetCopyArray(source->vector2Variables);
    vector3Variables = VariableSetCopyArray(source->vector3Variables);
    colorVariables = VariableSetCopyArray(source->colorVariables);
    rectVariables = VariableSetCopyArray(source->rectVariables);
    quaternionVariables = VariableSetCopyArray(source->quaternionVariables);
    gameObjectVariables = VariableSetCopyArray(source->gameObjectVariables);
    objectVariables = VariableSetCopyArray(source->objectVariables);
    materialVariables = VariableSetCopyArray(source->materialVariables);
    textureVariables = VariableSetCopyArray(source->textureVariables);
}

FsmVariableSet::~FsmVariableSet() = default;

// These thirteen getters never return null, so callers can loop over the result without a test.
scripting::Ref<FsmArray<FsmFloat>> FsmVariableSet::GetFloatArray() const { return VariableSetArrayOrEmpty(floatVariables); }
scripting::Ref<FsmArray<FsmInteger>> FsmVariableSet::GetIntegerArray() const { return VariableSetArrayOrEmpty(intVariables); }
scripting::Ref<FsmArray<FsmBool>> FsmVariableSet::GetBoolArray() const { return VariableSetArrayOrEmpty(boolVariables); }
scripting::Ref<FsmArray<FsmString>> FsmVariableSet::GetStringArray() const { return VariableSetArrayOrEmpty(stringVariables); }
scripting::Ref<FsmArray<FsmVector2>> FsmVariableSet::GetVector2Array() const { return VariableSetArrayOrEmpty(vector2Variables); }
scripting::Ref<FsmArray<FsmVector3>> FsmVariableSet::GetVector3Array() const { return VariableSetArrayOrEmpty(vector3Variables); }
scripting::Ref<FsmArray<FsmColor>> FsmVariableSet::GetColorArray() const { return VariableSetArrayOrEmpty(colorVariables); }
scripting::Ref<FsmArray<FsmRect>> FsmVariableSet::GetRectArray() const { return VariableSetArrayOrEmpty(rectVariables); }
scripting::Ref<FsmArray<FsmQuaternion>> FsmVariableSet::GetQuaternionArray() const { return VariableSetArrayOrEmpty(quaternionVariables); }
scripting::Ref<FsmArray<FsmGameObject>> FsmVariableSet::GetGameObjectArray() const { return VariableSetArrayOrEmpty(gameObjectVariables); }
scripting::Ref<FsmArray<FsmObject>> FsmVariableSet::GetObjectArray() const { return VariableSetArrayOrEmpty(objectVariables); }
scripting::Ref<FsmArray<FsmMaterialObject>> FsmVariableSet::GetMaterialArray() const { return VariableSetArrayOrEmpty(materialVariables); }
scripting::Ref<FsmArray<FsmTextureObject>> FsmVariableSet::GetTextureArray() const { return VariableSetArrayOrEmpty(textureVariables); }

scripting::Ref<FsmArray<FsmVariableBase>> FsmVariableSet::GetAllVariables() const
{
    // The sum must cover exactly the arrays appended below. A class left out here would make the
    // appends run past the end of the new array; one left out below would leave null elements at
    // its end.
    const int32_t count = VariableSetLength(floatVariables) + VariableSetLength(intVariables) + VariableSetLength(boolVariables) +
                          VariableSetLength(stringVariables) + VariableSetLength(vector2Variables) + VariableSetLength(vector3Variables) +
                          VariableSetLength(rectVariables) + VariableSetLength(quaternionVariables) +
                          VariableSetLength(gameObjectVariables) + VariableSetLength(objectVariables) +
                          VariableSetLength(materialVariables) + VariableSetLength(textureVariables) + VariableSetLength(colorVariables);
    scripting::Ref<FsmArray<FsmVariableBase>> all = FsmArray<FsmVariableBase>::New(count);
    int32_t next = 0;
    VariableSetAppend(*all, next, floatVariables);
    VariableSetAppend(*all, next, intVariables);
    VariableSetAppend(*all, next, boolVariables);
    VariableSetAppend(*all, next, stringVariables);
    VariableSetAppend(*all, next, vector2Variables);
    VariableSetAppend(*all, next, vector3Variables);
    VariableSetAppend(*all, next, rectVariables);
    VariableSetAppend(*all, next, quaternionVariables);
    VariableSetAppend(*all, next, gameObjectVariables);
    VariableSetAppend(*all, next, objectVariables);
    VariableSetAppend(*all, next, materialVariables);
    VariableSetAppend(*all, next, textureVariables);
    // Colours come last here, unlike in the getters above, so code that relies on positions in the
    // result depends on this order.
    VariableSetAppend(*all, next, colorVariables);
    return all;
}

// Compares objects and not names, so a copy with the same name is not contained. Each call builds
// the whole list first, which costs time in proportion to the set's size. Null is found if some
// array has a null element.
bool FsmVariableSet::Contains(const FsmVariableBase* variable) const
{
    const scripting::Ref<FsmArray<FsmVariableBase>> all = GetAllVariables();
    for (const scripting::Ref<FsmVariableBase>& held : *all)
        if (held.Get() == variable)
            return true;
    return false;
}

// Matches the exact class only: asking for the object class does not bring materials or textures,
// and the base class itself gives an empty array. The result is a new array in every case, never
// null.
scripting::Ref<FsmArray<FsmVariableBase>> FsmVariableSet::GetVariablesOfType(const scripting::ScriptClass* type) const
{
    using scripting::ClassOf;
    if (type == nullptr)
        return FsmArray<FsmVariableBase>::New(0);
    if (type == ClassOf<FsmFloat>())
        return VariableSetAsBaseArray(floatVariables);
    if (type == ClassOf<FsmInteger>())
        return VariableSetAsBaseArray(intVariables);
    if (type == ClassOf<FsmBool>())
        return VariableSetAsBaseArray(boolVariables);
    if (type == ClassOf<FsmString>())
        return VariableSetAsBaseArray(stringVariables);
    if (type == ClassOf<FsmVector2>())
        return VariableSetAsBaseArray(vector2Variables);
    if (type == ClassOf<FsmVector3>())
        return VariableSetAsBaseArray(vector3Variables);
    if (type == ClassOf<FsmColor>())
        return VariableSetAsBaseArray(colorVariables);
    if (type == ClassOf<FsmRect>())
        return VariableSetAsBaseArray(rectVariables);
    if (type == ClassOf<FsmQuaternion>())
        return VariableSetAsBaseArray(quaternionVariables);
    if (type == ClassOf<FsmGameObject>())
        return VariableSetAsBaseArray(gameObjectVariables);
    if (type == ClassOf<FsmObject>())
        return VariableSetAsBaseArray(objectVariables);
    if (type == ClassOf<FsmMaterialObject>())
        return VariableSetAsBaseArray(materialVariables);
    if (type == ClassOf<FsmTextureObject>())
        return VariableSetAsBaseArray(textureVariables);
    return FsmArray<FsmVariableBase>::New(0);
}

// Unlike the typed Find methods, this returns null when neither set has the name, since without a
// class there is nothing definite to make.
scripting::Ref<FsmVariableBase> FsmVariableSet::LookupAnyVariable(FsmNameArg name) const
{
    if (scripting::Ref<FsmVariableBase> found = FindVariable(name))
        return found;
    if (const FsmVariableSet* globals = FsmGlobalsAsset::GetVariableSet())
        return globals->FindVariable(name);
    return nullptr;
}

// Names need not be unique across classes, so the order of these searches decides: an integer and
// a text that are both called "score" give the integer. The order differs from that of
// GetAllVariables, so the result is not always the first match in that list.
scripting::Ref<FsmVariableBase> FsmVariableSet::FindVariable(FsmNameArg name) const
{
    if (auto found = VariableSetFirstNamed(floatVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(intVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(boolVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(vector2Variables, name))
        return found;
    if (auto found = VariableSetFirstNamed(vector3Variables, name))
        return found;
    if (auto found = VariableSetFirstNamed(stringVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(rectVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(colorVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(materialVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(textureVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(objectVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(gameObjectVariables, name))
        return found;
    if (auto found = VariableSetFirstNamed(quaternionVariables, name))
        return found;
    return nullptr;
}

// Defines a pair of methods per class. The Get method searches this set alone and may return null;
// the Find method passes that Get method on, falls back to the globals and then to a new variable.
#define FSM_VARIABLE_SET_LOOKUPS(Class, Kind, field)                                           \
    scripting::Ref<Class> FsmVariableSet::Get##Kind##Variable(FsmNameArg name) const           \
    {                                                                                          \
        return VariableSetFirstNamed(field, name);                                             \
    }                                                                                          \
    scripting::Ref<Class> FsmVariableSet::Find##Kind##Variable(FsmNameArg name) const          \
    {                                                                                          \
        return VariableSetFindOrMake<Class>(*this, name, &FsmVariableSet::Get##Kind##Variable); \
    }
// The second argument becomes part of the method names, and the third is the array searched: the
// integer row gives GetIntegerVariable and FindIntegerVariable over intVariables.
FSM_VARIABLE_SET_LOOKUPS(FsmFloat, Float, floatVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmInteger, Integer, intVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmBool, Bool, boolVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmString, String, stringVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmVector2, Vector2, vector2Variables)
FSM_VARIABLE_SET_LOOKUPS(FsmVector3, Vector3, vector3Variables)
FSM_VARIABLE_SET_LOOKUPS(FsmColor, Color, colorVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmRect, Rect, rectVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmQuaternion, Quaternion, quaternionVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmGameObject, GameObject, gameObjectVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmObject, Object, objectVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmMaterialObject, Material, materialVariables)
FSM_VARIABLE_SET_LOOKUPS(FsmTextureObject, Texture, textureVariables)
#undef FSM_VARIABLE_SET_LOOKUPS

// Both take the classes in one order: float, integer, bool, game object, colour, 2-vector,
// 3-vector, rectangle, quaternion, object, material, texture, text.
#define FSM_VARIABLE_SET_EACH_CLASS(Step, source)         \
    Step(floatVariables, (source)->floatVariables);       \
    Step(intVariables, (source)->intVariables);           \
    Step(boolVariables, (source)->boolVariables);         \
    Step(gameObjectVariables, (source)->gameObjectVariables); \
    Step(colorVariables, (source)->colorVariables);       \
    Step(vector2Variables, (source)->vector2Variables);   \
    Step(vector3Variables, (source)->vector3Variables);   \
    Step(rectVariables, (source)->rectVariables);         \
    Step(quaternionVariables, (source)->quaternionVariables); \
    Step(objectVariables, (source)->objectVariables);     \
    Step(materialVariables, (source)->materialVariables); \
    Step(textureVariables, (source)->textureVariables);   \
    Step(stringVariables, (source)->stringVariables)

void FsmVariableSet::ApplyValuesByName(const FsmVariableSet* source)
{
    // A null source raises here, while ApplyValuesByIndex takes it as nothing to do.
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    FSM_VARIABLE_SET_EACH_CLASS(VariableSetApplyByName, source);
}

void FsmVariableSet::ApplyValuesByIndex(const FsmVariableSet* source)
{
    if (source == nullptr)
        return;
    // An index error in one class ends the whole call without undoing anything. If the game object
    // array is too short, floats, integers and booleans have been copied already, and colours and
    // the classes after them are untouched.
    FSM_VARIABLE_SET_EACH_CLASS(VariableSetApplyByIndex, source);
}
#undef FSM_VARIABLE_SET_EACH_CLASS

FsmGlobalsAsset* FsmVariableSet::GetGlobalsAsset()
{
    return FsmGlobalsAsset::GetInstance();
}

bool FsmVariableSet::GetGlobalsSyncedThisFrame()
{
    return g_GlobalsSyncedThisFrame;
}

// Only records what the caller says; it starts no synchronisation. Whoever sets it to true must
// also see that it is cleared again.
void FsmVariableSet::SetGlobalsSyncedThisFrame(bool synced)
{
    g_GlobalsSyncedThisFrame = synced;
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmVariableSet, FsmStoredNames::kStateMachineLibrary, "FsmVariableSet",
                               FSM_VARIABLE_SET_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
