#pragma once
#include <cstdint>

#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The stream a legacy network view's state travels in. handlePtr is the native stream packer. Each
// Serialize member writes the value (leaving it unchanged) while the stream writes, and replaces it
// with the value read while it reads; both peers must serialise the same values in the same order.
class BitStream : public ScriptingHandleObject
{
public:
    // What the one-argument float, quaternion and vector forms pass as the largest change not sent.
    static constexpr float kDefaultMaxDelta = 1e-05f;

    // One bool carried as an int: 0 or 1.
    void Serializeb(int32_t& value);
    // One UTF-16 code unit.
    void Serializec(char16_t& value);
    void Serializei(int32_t& value);
    void Serializef(float& value, float maxDelta);
    void Serializef(float& value);
    static void INTERNAL_CALL_Serializeq(const scripting::Ref<BitStream>& self, Quaternion& value, float maxDelta);
    void Serializeq(Quaternion& value, float maxDelta);
    void Serializeq(Quaternion& value);
    static void INTERNAL_CALL_Serializev(const scripting::Ref<BitStream>& self, Vector3& value, float maxDelta);
    void Serializev(Vector3& value, float maxDelta);
    void Serializev(Vector3& value);
    bool get_isWriting();
    // The bits a reading stream has not handed out yet (0 while writing). Every value takes at least
    // one, so a reader can refuse a count of values that cannot be there.
    int32_t get_unreadBitCount();
    bool get_isReading();
};
} // namespace QuarnEngine
