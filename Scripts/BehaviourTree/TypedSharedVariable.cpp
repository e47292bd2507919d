/*
 * Implements a shared variable that either holds its value itself or stands in for a property of a
 * component. InitializePropertyMapping resolves the mapping text during play and binds Getter and
 * Setter; until then, and for an unmapped variable, StoredValue is used. ReadValue and Store
 * choose between the two, and the other accessors are built on them. Only WriteValue compares old
 * with new and notifies; SetValue does not. The helpers choose by value type at compile time, and
 * the code ends with the list of types the template exists for.
 */
#include "Scripts/BehaviourTree/TypedSharedVariable.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/VariableHolder.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree
{
namespace
{
// Tells references from plain values at compile time. Element exists only in the specialization
// below, so it may be named only inside a branch already guarded by value.
template<class T>
struct TypedVariableIsRef : std::false_type
{
};
template<class E>
struct TypedVariableIsRef<scripting::Ref<E>> : std::true_type
{
    using Element = E;
};

// Float equality as the boxed values compare: NaN equals NaN, and 0 equals -0.
bool TypedVariableSameFloat(float a, float b)
{
    // Without the second test, a variable holding NaN would report a change each time NaN is
    // written again, since NaN never equals itself.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The engine's value types here are plain runs of floats.
template<class S>
bool TypedVariableSameFloats(const S& a, const S& b)
{
    // The assertion checks only the size and that the type can be copied as bytes. A new value
    // type with integer members would pass it and still be compared as floats, so such a type
    // needs its own branch in TypedVariableSameValue.
    static_assert(std::is_trivially_copyable_v<S> && sizeof(S) % sizeof(float) == 0);
    float left[sizeof(S) / sizeof(float)];
    float right[sizeof(S) / sizeof(float)];
    // Copying into float arrays allows a comparison number by number. A type of 12 bytes becomes
    // three floats. Comparing the raw bytes instead would call 0 and -0 different.
    std::memcpy(left, &a, sizeof(S));
    std::memcpy(right, &b, sizeof(S));
    for (size_t i = 0; i < sizeof(S) / sizeof(float); ++i)
        if (!TypedVariableSameFloat(left[i], right[i]))
            return false;
    return true;
}

template<class T>
bool TypedVariableSameValue(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, float>)
        return TypedVariableSameFloat(a, b);
    else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, bool> || std::is_same_v<T, std::string>)
        return a == b;
    else if constexpr (TypedVariableIsRef<T>::value)
    {
        using E = typename TypedVariableIsRef<T>::Element;
        // Covers the same object on both sides and also two nulls, so past the next test both
        // references can be used.
        if (a.Get() == b.Get())
            return true;
        if (a == nullptr || b == nullptr)
            return false;
        // Engine objects decide equality themselves. Anything else is compared by identity: two
        // lists with equal contents count as different, while writing back the same list after
        // editing it counts as no change.
        if constexpr (std::is_base_of_v<QuarnEngine::Object, E>)
            return a->EqualsObject(scripting::Value(b));
        else
            return false;
    }
    else
        return TypedVariableSameFloats(a, b);
}

// References are used without a null test, so the caller must rule out null first, as ToString
// does.
template<class T>
std::string TypedVariableText(const T& value)
{
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int32_t> || std::is_same_v<T, bool>)
        return scripting::Value(value).ToString();
    else if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (TypedVariableIsRef<T>::value)
    {
        using E = typename TypedVariableIsRef<T>::Element;
        if constexpr (std::is_base_of_v<QuarnEngine::Object, E>)
            return value->ToString();
        else
            return value->GetClass()->GetFullName();
    }
    else
        return value.ToString();
}

// Texts and engine references are reference types: an accessor of a derived class (a getter) or of a
// base class (a setter) serves them as it would a function bound to them. Value types fit exactly.
template<class T>
constexpr bool kTypedVariableByReference = TypedVariableIsRef<T>::value || std::is_same_v<T, std::string>;

template<class T>
bool TypedVariableGetterFits(const scripting::ScriptMethod& getter)
{
    const scripting::ScriptClass* type = scripting::ClassOf<T>();
    if (getter.GetParameterCount() != 0 || getter.IsStatic())
        return false;
    // A result of a derived class fits, but a value type is refused even if the variable's class
    // could be assigned from it. For plain values the types must match: an int32_t property does
    // not fit a float variable.
    if constexpr (kTypedVariableByReference<T>)
        return getter.GetReturnType() != nullptr && !getter.GetReturnType()->IsValueType() && type->IsAssignableFrom(getter.GetReturnType());
    else
        return getter.GetReturnType() == type;
}

template<class T>
bool TypedVariableSetterFits(const scripting::ScriptMethod& setter)
{
    const scripting::ScriptClass* type = scripting::ClassOf<T>();
    if (setter.GetParameterCount() != 1 || setter.IsStatic() || setter.GetReturnType() != scripting::ClassOf<void>())
        return false;
    const scripting::ScriptClass* parameter = setter.GetParameter(0).type;
    // The test runs opposite to the getter's. A setter that takes a base class accepts the
    // variable's class, while a getter that returns that base class would be refused.
    if constexpr (kTypedVariableByReference<T>)
        return parameter != nullptr && parameter->IsAssignableFrom(type);
    else
        return parameter == type;
}

// The function a variable reads through: the accessor's own typed thunk for each C++ form an
// accessor of exactly T is registered with, so that a read is one direct call without boxing. An
// accessor of a derived class has a C++ type this side cannot name; it alone is called through its
// invoker (still with no lookup by name).
template<class T>
std::function<T()> TypedVariableBindGetter(const scripting::Ref<scripting::ScriptObject>& target, const scripting::ScriptMethod* getter)
{
    // Throws on a misfit before any form is tried. When the typed lookups below find nothing, the
    // accessor is therefore known to fit and merely has another C++ form.
    if (!TypedVariableGetterFits<T>(*getter))
        scripting::detail::ThrowDelegateBindFailure(getter);
    // The function keeps its own counted reference to the target, so the script object stays
    // allocated for as long as the variable is bound to it.
    if (const scripting::TypedMethod<T()> typed = getter->GetTyped<T()>())
        return [typed, target] { return typed(target.Get()); };
    // The accessor returns a reference into its object, and T(...) copies the value out, so the
    // caller's result does not change with the property.
    if (const scripting::TypedMethod<const T&()> typed = getter->GetTyped<const T&()>())
        return [typed, target] { return T(typed(target.Get())); };
    if constexpr (TypedVariableIsRef<T>::value)
    {
        using E = typename TypedVariableIsRef<T>::Element;
        // An accessor may hand out a raw pointer; it is wrapped in a counted reference before it
        // leaves the function.
        if (const scripting::TypedMethod<E*()> typed = getter->GetTyped<E*()>())
            return [typed, target] { return T(typed(target.Get())); };
    }
    return [getter, target] { return scripting::Unbox<T>(getter->Invoke(target.Get(), nullptr, 0)); };
}

// Mirrors TypedVariableBindGetter: by value, by const reference, then by raw pointer for
// references, and last through the invoker with a boxed argument.
template<class T>
std::function<void(const T&)> TypedVariableBindSetter(const scripting::Ref<scripting::ScriptObject>& target, const scripting::ScriptMethod* setter)
{
    if (!TypedVariableSetterFits<T>(*setter))
        scripting::detail::ThrowDelegateBindFailure(setter);
    if (const scripting::TypedMethod<void(T)> typed = setter->GetTyped<void(T)>())
        return [typed, target](const T& value) { typed(target.Get(), value); };
    if (const scripting::TypedMethod<void(const T&)> typed = setter->GetTyped<void(const T&)>())
        return [typed, target](const T& value) { typed(target.Get(), value); };
    if constexpr (TypedVariableIsRef<T>::value)
    {
        using E = typename TypedVariableIsRef<T>::Element;
        if (const scripting::TypedMethod<void(E*)> typed = setter->GetTyped<void(E*)>())
            return [typed, target](const T& value) { typed(target.Get(), value.Get()); };
    }
    return [setter, target](const T& value) {
        // The invoker takes an array of arguments. This single local serves as an array of one and
        // lives until the call returns.
        scripting::Value argument = scripting::Box(value);
        setter->Invoke(target.Get(), &argument, 1);
    };
}

// Returns at least one part, so the caller may read the first without a check. "Health/value"
// gives "Health" and "value", a text without a slash gives itself, and an empty text gives one
// empty part.
std::vector<std::string> TypedVariableMappingParts(const std::string& mapping)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash = mapping.find('/'); slash != std::string::npos; slash = mapping.find('/', start))
    {
        parts.push_back(mapping.substr(start, slash - start));
        // Skips the slash itself: in "Health/value" it is at 6, so the next part starts at 7.
        start = slash + 1;
    }
    parts.push_back(mapping.substr(start));
    return parts;
}
} // namespace

// Needs Name, PropertyMapping and PropertyMappingOwner filled in beforehand. A mapping whose
// owner, component or property part is missing raises an exception; an empty mapping, an owner of
// another kind or an unknown property leaves the variable on StoredValue.
template<class T>
void TypedSharedVariable<T>::InitializePropertyMapping(TreeSource* source)
{
    // Outside play the variable keeps working on its stored value.
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    // Checked before the mapping is looked at, so during play even an unmapped variable must come
    // with an owner.
    ITreeOwner* owner = source != nullptr ? source->GetOwner() : nullptr;
    if (owner == nullptr)
        throw System::NullReferenceException("The variable " + Name + " is loaded without a tree owner to map it through");
    auto* treeOwner = dynamic_cast<TreeOwnerBehavior*>(owner->OwnerObject().Get());
    if (treeOwner == nullptr || PropertyMapping.empty())
        return;
    const std::vector<std::string> parts = TypedVariableMappingParts(PropertyMapping);
    // Taken as set: a mapping owner that was destroyed since is still the target, and fails there.
    const scripting::Ref<QuarnEngine::GameObject> target = PropertyMappingOwner != nullptr ? PropertyMappingOwner : treeOwner->get_gameObject();
    // A class that is no component finds no component on the target.
    const scripting::ScriptClass* componentClass = TaskReflection::FindTaskTypeByName(parts[0]);
    const scripting::Ref<QuarnEngine::Component> component =
        componentClass != nullptr && target != nullptr ? target->GetComponent(componentClass) : nullptr;
    // One test covers an unknown class name, a missing target and a target without such a
    // component.
    if (!QuarnEngine::Object::OperatorBool(component))
        throw System::NullReferenceException("The property mapping " + PropertyMapping + " of the variable " + Name + " names no component of its object");
    // A mapping without a slash has one part. The check comes after the component lookup, so a
    // wrong class name is reported first. Parts past the second are ignored.
    if (parts.size() < 2)
        throw System::IndexOutOfRangeException("The property mapping " + PropertyMapping + " of the variable " + Name + " names no property");
    const scripting::ScriptProperty* property = component->GetClass()->GetProperty(parts[1], scripting::kBindingPublic | scripting::kBindingInstance);
    if (property == nullptr)
        return;
    const scripting::Ref<scripting::ScriptObject> bound(component.Get());
    // The two accessors are bound independently. With a public getter alone, reads come from the
    // property while Store goes on writing StoredValue.
    if (const scripting::ScriptMethod* getter = property->GetGetter(); getter != nullptr && getter->IsPublic())
        Getter = TypedVariableBindGetter<T>(bound, getter);
    // A getter bound above stays bound when the setter does not fit.
    if (const scripting::ScriptMethod* setter = property->GetSetter(); setter != nullptr && setter->IsPublic())
        Setter = TypedVariableBindSetter<T>(bound, setter);
}

template<class T>
void TypedSharedVariable<T>::RegisterDeclaredFields(scripting::ClassBuilder<TypedSharedVariable<T>>& c)
{
    using ScriptFieldOwner = TypedSharedVariable<T>;
    TYPED_SHARED_VARIABLE_FIELDS(SCRIPT_DETAIL_REGISTER_FIELD)
}

template<class T>
TypedSharedVariable<T>::TypedSharedVariable() = default;

template<class T>
TypedSharedVariable<T>::~TypedSharedVariable() = default;

// A mapped variable calls the accessor on each read and keeps no copy, so StoredValue does not
// follow the property.
template<class T>
T TypedSharedVariable<T>::ReadValue() const
{
    if (Getter)
        return Getter();
    return StoredValue;
}

// A std::string cannot be null, so a flag marks "no text" apart from an empty text. The flag
// counts only while StoredValue is empty, because a loader may fill the field without clearing it.
// A mapped text is never null.
template<class T>
bool TypedSharedVariable<T>::IsValueNull() const
{
    // The loaders fill StoredValue as a field, past Store: text there is never "no text".
    if constexpr (std::is_same_v<T, std::string>)
        return !Getter && m_StoresNoText && StoredValue.empty();
    else if constexpr (TypedVariableIsRef<T>::value)
        return ReadValue() == nullptr;
    else
        return false;
}

template<class T>
void TypedSharedVariable<T>::Store(const T& value)
{
    if (Setter)
    {
        Setter(value);
        return;
    }
    StoredValue = value;
    // Storing an empty text is still storing a text, so the mark set by SetValue with null must
    // go.
    if constexpr (std::is_same_v<T, std::string>)
        m_StoresNoText = false;
}

template<class T>
void TypedSharedVariable<T>::WriteValue(const T& value)
{
    // Decided before Store, which overwrites the old value. Going from no text to "" counts as a
    // change although ReadValue returns "" in both cases, hence the separate null test.
    bool changed;
    if constexpr (std::is_same_v<T, std::string>)
        changed = IsValueNull() || !TypedVariableSameValue(ReadValue(), value);
    else
        changed = !TypedVariableSameValue(ReadValue(), value);
    // Runs even when nothing changed, so a mapped property's setter is called on each write; only
    // the notification depends on the comparison.
    Store(value);
    if (changed)
        NotifyValueChanged();
}

template<class T>
scripting::Value TypedSharedVariable<T>::GetValue()
{
    if constexpr (std::is_same_v<T, std::string>)
    {
        // Boxing the text directly would turn "no text" into an empty string, so null is returned
        // separately.
        if (IsValueNull())
            return scripting::Value();
    }
    return scripting::Box(ReadValue());
}

template<class T>
void TypedSharedVariable<T>::SetValue(const scripting::Value& value)
{
    if constexpr (std::is_same_v<T, std::string>)
    {
        if (value.IsNull())
        {
            // A bound setter takes a std::string, which has no null, so the property receives an
            // empty text and the flag stays as it was.
            if (Setter)
                Setter(std::string());
            else
            {
                // Both steps are needed: IsValueNull asks for the flag and an empty StoredValue.
                StoredValue.clear();
                m_StoresNoText = true;
            }
            return;
        }
        // The kind is checked before anything is stored, so a refused value leaves the text as it
        // was.
        if (value.GetKind() != scripting::ValueKind::String)
            scripting::detail::ThrowInvalidCast(value, scripting::ClassOf<std::string>());
        Store(value.GetString());
    }
    else
    {
        // Exact type for value types (no numeric conversion), the class or a derived one for
        // references; the variable is untouched when the value is refused.
        Store(scripting::Unbox<T>(value));
    }
}

template<class T>
std::string TypedSharedVariable<T>::ToString()
{
    if constexpr (std::is_same_v<T, std::string> || TypedVariableIsRef<T>::value)
    {
        // Must come before TypedVariableText, which would use a null reference. An empty text is
        // not null and prints as nothing.
        if (IsValueNull())
            return TreeStoredNames::kNullValueText;
    }
    return TypedVariableText(ReadValue());
}

} // namespace Quarn::BehaviourTree

// One registered class per instantiation, named as the runtime names generic instances.
#define TYPED_SHARED_VARIABLE_REGISTRATION(ValueType, className)                                                                \
    SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TypedSharedVariable<ValueType>, TreeStoredNames::kRuntimeLibrary.assembly,      \
                          TreeStoredNames::kRuntimeLibrary.nameSpace, className)                                                \
    {                                                                                                                           \
        c.Base<Quarn::BehaviourTree::SharedVariable>();                                                                         \
        c.DeclaredFields();                                                                                                     \
    }

// The names follow the .NET form: the generic class, a backtick with the number of type arguments,
// then the argument in brackets, so float appears as System.Single. A type added here also needs a
// line in the instantiation list below.
TYPED_SHARED_VARIABLE_REGISTRATION(float, "TypedSharedVariable`1[System.Single]")
TYPED_SHARED_VARIABLE_REGISTRATION(int32_t, "TypedSharedVariable`1[System.Int32]")
TYPED_SHARED_VARIABLE_REGISTRATION(bool, "TypedSharedVariable`1[System.Boolean]")
TYPED_SHARED_VARIABLE_REGISTRATION(std::string, "TypedSharedVariable`1[System.String]")
TYPED_SHARED_VARIABLE_REGISTRATION(QuarnEngine::Vector2, "TypedSharedVariable`1[QuarnEngine.Vector2]")
TYPED_SHARED_VARIABLE_REGISTRATION(QuarnEngine::Vector3, "TypedSharedVariable`1[QuarnEngine.Vector3]")
TYPED_SHARED_VARIABLE_REGISTRATION(QuarnEngine::Vector4, "TypedSharedVariable`1[QuarnEngine.Vector4]")
TYPED_SHARED_VARIABLE_REGISTRATION(QuarnEngine::Quaternion, "TypedSharedVariable`1[QuarnEngine.Quaternion]")
TYPED_SHARED_VARIABLE_REGISTRATION(QuarnEngine::Color, "TypedSharedVariable`1[QuarnEngine.Color]")
TYPED_SHARED_VARIABLE_REGISTRATION(QuarnEngine::Rect, "TypedSharedVariable`1[QuarnEngine.Rect]")
TYPED_SHARED_VARIABLE_REGISTRATION(scripting::Ref<QuarnEngine::GameObject>, "TypedSharedVariable`1[QuarnEngine.GameObject]")
TYPED_SHARED_VARIABLE_REGISTRATION(scripting::Ref<QuarnEngine::Transform>, "TypedSharedVariable`1[QuarnEngine.Transform]")
TYPED_SHARED_VARIABLE_REGISTRATION(scripting::Ref<QuarnEngine::Object>, "TypedSharedVariable`1[QuarnEngine.Object]")
TYPED_SHARED_VARIABLE_REGISTRATION(scripting::Ref<QuarnEngine::Material>, "TypedSharedVariable`1[QuarnEngine.Material]")
TYPED_SHARED_VARIABLE_REGISTRATION(scripting::Ref<Quarn::BehaviourTree::GameObjectList>,
                                   "TypedSharedVariable`1[System.Collections.Generic.List`1[QuarnEngine.GameObject]]")
TYPED_SHARED_VARIABLE_REGISTRATION(scripting::Ref<Quarn::BehaviourTree::TransformList>,
                                   "TypedSharedVariable`1[System.Collections.Generic.List`1[QuarnEngine.Transform]]")
TYPED_SHARED_VARIABLE_REGISTRATION(scripting::Ref<Quarn::BehaviourTree::ObjectList>,
                                   "TypedSharedVariable`1[System.Collections.Generic.List`1[QuarnEngine.Object]]")
TYPED_SHARED_VARIABLE_REGISTRATION(scripting::Ref<Quarn::BehaviourTree::VariableHolder>, "TypedSharedVariable`1[Quarn.BehaviourTree.VariableHolder]")
TYPED_SHARED_VARIABLE_REGISTRATION(scripting::Ref<Quarn::BehaviourTree::NamedVariableHolder>,
                                   "TypedSharedVariable`1[Quarn.BehaviourTree.NamedVariableHolder]")

#undef TYPED_SHARED_VARIABLE_REGISTRATION

// The registrations above use the classes before their explicit instantiations below.
namespace Quarn::BehaviourTree
{
// The member functions are defined in this source file, so other sources can link only against the
// types instantiated here. Using the template with a type not listed compiles but fails at link
// time.
template class TypedSharedVariable<float>;
template class TypedSharedVariable<int32_t>;
template class TypedSharedVariable<bool>;
template class TypedSharedVariable<std::string>;
template class TypedSharedVariable<QuarnEngine::Vector2>;
template class TypedSharedVariable<QuarnEngine::Vector3>;
template class TypedSharedVariable<QuarnEngine::Vector4>;
template class TypedSharedVariable<QuarnEngine::Quaternion>;
template class TypedSharedVariable<QuarnEngine::Color>;
template class TypedSharedVariable<QuarnEngine::Rect>;
template class TypedSharedVariable<scripting::Ref<QuarnEngine::GameObject>>;
template class TypedSharedVariable<scripting::Ref<QuarnEngine::Transform>>;
template class TypedSharedVariable<scripting::Ref<QuarnEngine::Object>>;
template class TypedSharedVariable<scripting::Ref<QuarnEngine::Material>>;
template class TypedSharedVariable<scripting::Ref<GameObjectList>>;
template class TypedSharedVariable<scripting::Ref<TransformList>>;
template class TypedSharedVariable<scripting::Ref<ObjectList>>;
template class TypedSharedVariable<scripting::Ref<VariableHolder>>;
template class TypedSharedVariable<scripting::Ref<NamedVariableHolder>>;
} // namespace Quarn::BehaviourTree
