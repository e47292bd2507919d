/*
 * Moves single values between script variables and a native bit stream, in the direction the
 * stream itself is set to. The short forms add kDefaultMaxDelta and call the long ones; the
 * quaternion and vector forms go on through a static INTERNAL_CALL function, while the int, char
 * and float forms call their slot directly. The caller's variable is handed over by address, so
 * the native side can read it or overwrite it in place.
 */
#include "Scripts/Engine/BitStream.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/NetworkingBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace networking_bindings;

// A slot's template argument fixes the C++ signature and its text names the native function with
// its script parameter types. The two have to agree, since the call is made through that
// signature.
struct BitStreamWrapperSlots
{
    // Shares its signature type with serializei; only the name separates a bool carried in an int
    // from a full int.
    detail::WrapperSlot<BitStreamSerializeInt> serializeb{"QuarnEngine.BitStream::Serializeb(System.Int32&)"};
    detail::WrapperSlot<BitStreamSerializeChar> serializec{"QuarnEngine.BitStream::Serializec(System.Char&)"};
    detail::WrapperSlot<BitStreamSerializeInt> serializei{"QuarnEngine.BitStream::Serializei(System.Int32&)"};
    detail::WrapperSlot<BitStreamSerializeFloat> serializef{"QuarnEngine.BitStream::Serializef(System.Single&,System.Single)"};
    // Quaternion and vector share one signature type, so the compiler will not notice if these two
    // names are swapped.
    detail::WrapperSlot<BitStreamSerializeVector> serializeq{
        "QuarnEngine.BitStream::INTERNAL_CALL_Serializeq(QuarnEngine.BitStream,QuarnEngine.Quaternion&,System.Single)"};
    detail::WrapperSlot<BitStreamSerializeVector> serializev{
        "QuarnEngine.BitStream::INTERNAL_CALL_Serializev(QuarnEngine.BitStream,QuarnEngine.Vector3&,System.Single)"};
    detail::WrapperSlot<BitStreamGetFlag> getIsWriting{"QuarnEngine.BitStream::get_isWriting()"};
    detail::WrapperSlot<BitStreamGetCount> getUnreadBitCount{"QuarnEngine.BitStream::get_unreadBitCount()"};
};
BitStreamWrapperSlots g_BitStreamSlots;
} // namespace

void BitStream::Serializeb(int32_t& value) { g_BitStreamSlots.serializeb()(this, &value); }
void BitStream::Serializec(char16_t& value) { g_BitStreamSlots.serializec()(this, &value); }
void BitStream::Serializei(int32_t& value) { g_BitStreamSlots.serializei()(this, &value); }
void BitStream::Serializef(float& value, float maxDelta) { g_BitStreamSlots.serializef()(this, &value, maxDelta); }
void BitStream::Serializef(float& value) { Serializef(value, kDefaultMaxDelta); }

void BitStream::INTERNAL_CALL_Serializeq(const scripting::Ref<BitStream>& self, Quaternion& value, float maxDelta)
{
    g_BitStreamSlots.serializeq()(self.Get(), &value, maxDelta);
}

// The static form has no object of its own, so this is wrapped in a reference and passed as self.
void BitStream::Serializeq(Quaternion& value, float maxDelta) { INTERNAL_CALL_Serializeq(scripting::Ref<BitStream>(this), value, maxDelta); }
void BitStream::Serializeq(Quaternion& value) { Serializeq(value, kDefaultMaxDelta); }

void BitStream::INTERNAL_CALL_Serializev(const scripting::Ref<BitStream>& self, Vector3& value, float maxDelta)
{
    g_BitStreamSlots.serializev()(self.Get(), &value, maxDelta);
}

void BitStream::Serializev(Vector3& value, float maxDelta) { INTERNAL_CALL_Serializev(scripting::Ref<BitStream>(this), value, maxDelta); }
void BitStream::Serializev(Vector3& value) { Serializev(value, kDefaultMaxDelta); }
bool BitStream::get_isWriting() { return g_BitStreamSlots.getIsWriting()(this); }
// Derived from the write flag, so exactly one of the two properties is true at a time.
bool BitStream::get_isReading() { return !get_isWriting(); }
int32_t BitStream::get_unreadBitCount() { return g_BitStreamSlots.getUnreadBitCount()(this); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::BitStream, "QuarnEngine.dll", "QuarnEngine", "BitStream")
{
    using QuarnEngine::BitStream;
    using QuarnEngine::Quaternion;
    using QuarnEngine::Vector3;
    c.Method<&BitStream::Serializeb>("Serializeb");
    c.Method<&BitStream::Serializec>("Serializec");
    c.Method<&BitStream::Serializei>("Serializei");
    // The cast picks the two-argument overload; the bare name would be ambiguous.
    c.Method<static_cast<void (BitStream::*)(float&, float)>(&BitStream::Serializef)>("Serializef");
    c.Method<&BitStream::INTERNAL_CALL_Serializeq>("INTERNAL_CALL_Serializeq", scripting::kMethodPrivate);
    c.Method<&BitStream::INTERNAL_CALL_Serializev>("INTERNAL_CALL_Serializev", scripting::kMethodPrivate);
    c.Property<&BitStream::get_isWriting>("isWriting");
    c.Property<&BitStream::get_isReading>("isReading");
    c.Property<&BitStream::get_unreadBitCount>("unreadBitCount");
}
