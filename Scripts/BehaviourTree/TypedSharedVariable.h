#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
class Material;
class Object;
class Transform;
} // namespace QuarnEngine

namespace Quarn::BehaviourTree
{
class VariableHolder;
class NamedVariableHolder;

// The stored value is part of the tree data: the loaders fill it though it is not public.
#define TYPED_SHARED_VARIABLE_FIELDS(FIELD) FIELD(protected, T, StoredValue, , .template Attr<QuarnEngine::SerializeField>())

// A shared variable over one value type. A bound Getter supplies every read; writes go to a bound
// Setter, else to StoredValue. A new variable holds T's zero value (all-zero vectors, colours,
// quaternions and rectangles; null references; a text variable holds no text, which differs from
// the empty text). Instantiated for the types listed at the end of this header only.
template<class T>
class TypedSharedVariable : public SharedVariable
{
    SCRIPT_DECLARE_FIELDS(TypedSharedVariable, TYPED_SHARED_VARIABLE_FIELDS);
    using ValueType = T;
    using GetterFunction = std::function<T()>;
    using SetterFunction = std::function<void(const T&)>;

    TypedSharedVariable();
    ~TypedSharedVariable() override;

    T ReadValue() const;
    // Writes, then notifies when the value differs from what ReadValue gave before: exact
    // component equality, except that NaN equals NaN for a float; references are equal when they
    // are the same object or the old one's equality says so. An exception of a bound Getter or
    // Setter passes out, and then nothing is stored or notified.
    void WriteValue(const T& value);
    // True when the value read is null: a null reference, or a text variable holding no text.
    bool IsValueNull() const;

    scripting::Value GetValue() override;
    void SetValue(const scripting::Value& value) override;
    // The value's own text form; a null reference or no text gives the fixed null text.
    std::string ToString() override;

    // During play, binds Getter and Setter to the public property that PropertyMapping
    // ("Component/Property") names on that component of the mapping owner, or of the tree owner's
    // own game object when no mapping owner is set: from then on every read and write is one direct
    // call of the bound accessor. A property whose type does not fit T, a missing component and a
    // mapping without a property name raise errors; no mapping, a missing property and a source
    // owned by anything but a tree owner component bind nothing.
    void InitializePropertyMapping(TreeSource* source) override;

    const GetterFunction& GetGetter() const { return Getter; }
    void SetGetter(GetterFunction getter) { Getter = std::move(getter); }
    const SetterFunction& GetSetter() const { return Setter; }
    void SetSetter(SetterFunction setter) { Setter = std::move(setter); }

protected:
    GetterFunction Getter;
    SetterFunction Setter;

private:
    void Store(const T& value);
    // Text variables only: StoredValue stands for no text at all.
    bool m_StoresNoText = true;
};

using GameObjectList = scripting::List<scripting::Ref<QuarnEngine::GameObject>>;
using TransformList = scripting::List<scripting::Ref<QuarnEngine::Transform>>;
using ObjectList = scripting::List<scripting::Ref<QuarnEngine::Object>>;

extern template class TypedSharedVariable<float>;
extern template class TypedSharedVariable<int32_t>;
extern template class TypedSharedVariable<bool>;
extern template class TypedSharedVariable<std::string>;
extern template class TypedSharedVariable<QuarnEngine::Vector2>;
extern template class TypedSharedVariable<QuarnEngine::Vector3>;
extern template class TypedSharedVariable<QuarnEngine::Vector4>;
extern template class TypedSharedVariable<QuarnEngine::Quaternion>;
extern template class TypedSharedVariable<QuarnEngine::Color>;
extern template class TypedSharedVariable<QuarnEngine::Rect>;
extern template class TypedSharedVariable<scripting::Ref<QuarnEngine::GameObject>>;
extern template class TypedSharedVariable<scripting::Ref<QuarnEngine::Transform>>;
extern template class TypedSharedVariable<scripting::Ref<QuarnEngine::Object>>;
extern template class TypedSharedVariable<scripting::Ref<QuarnEngine::Material>>;
extern template class TypedSharedVariable<scripting::Ref<GameObjectList>>;
extern template class TypedSharedVariable<scripting::Ref<TransformList>>;
extern template class TypedSharedVariable<scripting::Ref<ObjectList>>;
extern template class TypedSharedVariable<scripting::Ref<VariableHolder>>;
extern template class TypedSharedVariable<scripting::Ref<NamedVariableHolder>>;
} // namespace Quarn::BehaviourTree
