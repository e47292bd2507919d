#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
// A script object whose only state is the handle of a native record (an animation state, say); it is
// not an engine object and has no instance ID. Two references are equal when their handles are: a
// null reference equals one whose handle is null.
class NativeHandleReference : public scripting::ScriptObject
{
public:
    NativeHandleReference() = default;
    explicit NativeHandleReference(void* handle) : m_Ptr(handle) {}

    void* GetHandle() const { return m_Ptr; }
    void SetHandle(void* handle) { m_Ptr = handle; }

    static bool OperatorEqual(const scripting::Ref<NativeHandleReference>& a, const scripting::Ref<NativeHandleReference>& b);
    static bool OperatorNotEqual(const scripting::Ref<NativeHandleReference>& a, const scripting::Ref<NativeHandleReference>& b);
    // Anything that is not a handle reference counts as null.
    bool EqualsObject(scripting::Value other) const;
    int32_t GetHashCode() const;

    void* m_Ptr = nullptr;
};
} // namespace QuarnEngine
