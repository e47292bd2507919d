#pragma once
#include <cstdint>
#include <string>

class Object;

// The animation system's records a custom binding reads and writes.
struct GenericBinding
{
    uint32_t attribute = 0; // written by GenerateBinding, read by BindValue
};

struct BoundCurve
{
    uint32_t boundAttribute = 0; // written by BindValue
    Object* targetObject = nullptr;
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
    virtual float GetFloatValue(const BoundCurve& bind) const = 0;
    virtual void SetFloatValue(const BoundCurve& bind, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bind, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bind) const = 0;
    // Recognises an attribute name; false leaves the curve unbound.
    virtual bool GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const = 0;
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBind) const = 0;
    virtual std::string GetBindingText(const BoundCurve&) const { return std::string(); }
    virtual std::string GetBindingTargetText(const BoundCurve&) const { return std::string(); }
};
