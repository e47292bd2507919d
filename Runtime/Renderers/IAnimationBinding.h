#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class IAnimationBinding;
class Object;

// What a clip's compiled bindings name an animated property by: hashes of the Transform path below the
// animated root (0 = the root) and of the attribute (for Transforms, ClassID 4, a channel code: 1
// position, 2 rotation, 3 scale), the script for script components, the target's ClassID, the custom
// binder that handles it (0 for none) and whether the curve animates an object reference.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    int32_t script = 0; // instance ID of the script asset for ClassID 114, else 0
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    // Defined with the clip that stores bindings (Runtime/Animation).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One resolved float or object-reference binding: where the value lives, how it is written, and the
// object written to (null: unbound). Kinds 5 float field, 6 bool field, 7 a game object's active flag,
// 9 a script's object-reference field; any other kind is a custom binding type written through the binder.
struct BoundProperty
{
    void* value = nullptr;
    // A custom binder's own word (what its BindValue stores), in place of a value address.
    uint32_t boundAttribute = 0;
    int32_t kind = 0;
    const IAnimationBinding* binder = nullptr;
    Object* target = nullptr;

    // Reading and writing through the record, by kind (defined with the animation module's binding
    // cache). The setters answer whether the stored value changed (always false for the game-object
    // flag and for custom binders).
    float GetFloat() const;
    bool SetFloat(float x) const;
    int32_t GetObjectRef() const;
    bool SetObjectRef(int32_t instanceID) const;
    // Writes value i through record i for every bound record; each target whose fields changed gets one
    // PostLoad (load mode 16) per run of its records, and a RectTransform also its pending position bit.
    static void ApplyFloats(const BoundProperty* records, const float* values, size_t count);
    static void ApplyObjectRefs(const BoundProperty* records, const int32_t* instanceIDs, size_t count);
};

// A binding the animation system asks for properties it does not write as plain fields. Stateless:
// everything per curve is in the records above.
class IAnimationBinding
{
public:
    // Value type codes BindValue answers.
    static constexpr int32_t kBindMaterialReference = 21;
    static constexpr int32_t kBindSpriteReference = 213;
    static constexpr int32_t kBindBool = 100001;
    static constexpr int32_t kBindFloat = 100002;
    static constexpr int32_t kBindFailed = -1;

    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundProperty& bind) const = 0;
    virtual void SetFloatValue(const BoundProperty& bind, float value) const = 0;
    virtual void SetPPtrValue(const BoundProperty& bind, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundProperty& bind) const = 0;
    // Recognises an attribute name; false leaves the curve unbound.
    virtual bool GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const = 0;
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& outBind) const = 0;
    virtual std::string GetBindingText(const BoundProperty&) const { return std::string(); }
    virtual std::string GetBindingTargetText(const BoundProperty&) const { return std::string(); }
};
