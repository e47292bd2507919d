// The harness's entries in the binding table. Each keeps what was registered under its string before it
// (the engine's own implementation, when there is one) and hands every call on to that; a stand-in
// answers itself only while nothing was. Recorders (gizmos, debug lines) record every call while fakes
// live and hand it on as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Bindings/GizmosBindings.h"
#include "Runtime/Bindings/NetworkingBindings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Harness/FakeModules.h"

namespace
{
enum HarnessBindingIndex
{
    kGizmosDrawLine,
    kGizmosDrawWireSphere,
    kGizmosDrawSphere,
    kGizmosDrawWireCube,
    kGizmosDrawCube,
    kGizmosGetColor,
    kGizmosSetColor,
    kGizmosSetMatrix,
    kDebugDrawLine,
    kBitStreamSerializeb,
    kBitStreamSerializec,
    kBitStreamSerializei,
    kBitStreamSerializef,
    kBitStreamSerializeq,
    kBitStreamSerializev,
    kBitStreamGetIsWriting,
    kBitStreamGetUnreadBitCount,
    kHarnessBindingCount
};

struct HarnessBinding
{
    const char* owner;  // the script class, as InUse names it
    const char* name;   // the registration string without its parameter list
    bool standIn;       // false: a recorder in front of the engine's own implementation
    const void* entry;  // the harness's function
    const void* before; // what was registered under the name before it; null for nothing
};

HarnessBinding g_HarnessBindings[kHarnessBindingCount];

template<class F>
F HarnessBefore(HarnessBindingIndex index)
{
    return reinterpret_cast<F>(const_cast<void*>(g_HarnessBindings[index].before));
}

// The fakes that answer a stand-in's call: with none alive the call fails as an unregistered one would.
HarnessFakes& HarnessAnswering(HarnessBindingIndex index)
{
    HarnessFakes* fakes = HarnessFakes::Active();
    if (fakes == nullptr)
        scripting::ThrowMissingInternalCall(g_HarnessBindings[index].name);
    return *fakes;
}

// A recorder's call with neither fakes alive nor an implementation behind it fails as an unregistered one.
void HarnessRequireRecorderTarget(HarnessBindingIndex index)
{
    if (HarnessFakes::Active() == nullptr && g_HarnessBindings[index].before == nullptr)
        scripting::ThrowMissingInternalCall(g_HarnessBindings[index].name);
}

// Gizmos and debug lines.
void HarnessRecordGizmo(const char* member, const Vector3f& a, const Vector3f& b, float radius)
{
    if (HarnessFakes* fakes = HarnessFakes::Active())
        fakes->Lines().drawn.push_back({member, a, b, radius, fakes->Lines().gizmoColor, 0.0f, true});
}

template<HarnessBindingIndex Index>
void HarnessGizmoTwoVectors(const void* a, const void* b)
{
    static constexpr const char* kMembers[] = {"Gizmos.DrawLine", "Gizmos.DrawWireCube", "Gizmos.DrawCube"};
    HarnessRequireRecorderTarget(Index);
    HarnessRecordGizmo(kMembers[Index == kGizmosDrawLine ? 0 : Index == kGizmosDrawWireCube ? 1 : 2], *static_cast<const Vector3f*>(a),
                       *static_cast<const Vector3f*>(b), 0.0f);
    if (auto before = HarnessBefore<gizmos_bindings::GizmosTwoVectors>(Index))
        before(a, b);
}

template<HarnessBindingIndex Index>
void HarnessGizmoSphere(const void* centre, float radius)
{
    HarnessRequireRecorderTarget(Index);
    HarnessRecordGizmo(Index == kGizmosDrawWireSphere ? "Gizmos.DrawWireSphere" : "Gizmos.DrawSphere", *static_cast<const Vector3f*>(centre),
                       Vector3f(0.0f, 0.0f, 0.0f), radius);
    if (auto before = HarnessBefore<gizmos_bindings::GizmosVectorAndRadius>(Index))
        before(centre, radius);
}

void HarnessGizmosGetColor(void* color)
{
    if (auto before = HarnessBefore<gizmos_bindings::GizmosColor>(kGizmosGetColor))
        return before(color);
    *static_cast<ColorRGBAf*>(color) = HarnessAnswering(kGizmosGetColor).Lines().gizmoColor;
}

void HarnessGizmosSetColor(const void* color)
{
    HarnessRequireRecorderTarget(kGizmosSetColor);
    if (HarnessFakes* fakes = HarnessFakes::Active())
        fakes->Lines().gizmoColor = *static_cast<const ColorRGBAf*>(color);
    if (auto before = HarnessBefore<gizmos_bindings::GizmosSetColor>(kGizmosSetColor))
        before(color);
}

void HarnessGizmosSetMatrix(const void* matrix)
{
    HarnessRequireRecorderTarget(kGizmosSetMatrix);
    if (HarnessFakes* fakes = HarnessFakes::Active())
        fakes->Lines().gizmoMatrix = *static_cast<const Matrix4x4f*>(matrix);
    if (auto before = HarnessBefore<gizmos_bindings::GizmosSetMatrix>(kGizmosSetMatrix))
        before(matrix);
}

void HarnessDebugDrawLine(const void* start, const void* end, const void* color, float duration, bool depthTest)
{
    HarnessRequireRecorderTarget(kDebugDrawLine);
    if (HarnessFakes* fakes = HarnessFakes::Active())
        fakes->Lines().drawn.push_back({"Debug.DrawLine", *static_cast<const Vector3f*>(start), *static_cast<const Vector3f*>(end), 0.0f,
                                        *static_cast<const ColorRGBAf*>(color), duration, depthTest});
    if (auto before = HarnessBefore<application_bindings::DebugDrawLine>(kDebugDrawLine))
        before(start, end, color, duration, depthTest);
}

// The bit stream. The stand-ins answer for the fakes' own streams; a stream the engine made (its
// handle a real packer) goes to the engine's implementation registered before them.
bool HarnessOwnsStream(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    HarnessFakes* fakes = HarnessFakes::Active();
    return handle != nullptr && fakes != nullptr && fakes->BitStreams().Owns(handle->handlePtr);
}

FakeBitStreams::Stream& HarnessStreamOf(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    auto* stream = handle != nullptr ? static_cast<FakeBitStreams::Stream*>(handle->handlePtr) : nullptr;
    if (stream == nullptr)
        ThrowNullReferenceFormatted("%s", "CHECK_PTR");
    return *stream;
}

// Writes the entry, or reads the next one into it; false when the read fails (the test fails with it).
bool HarnessSerialize(HarnessBindingIndex index, scripting::ScriptObject* self, FakeBitStreams::Entry& entry)
{
    HarnessAnswering(index);
    FakeBitStreams::Stream& stream = HarnessStreamOf(self);
    if (stream.writing)
    {
        stream.entries.push_back(entry);
        return false;
    }
    if (stream.next >= stream.entries.size())
    {
        ADD_FAILURE() << entry.member << " read past the end of the stream";
        return false;
    }
    const FakeBitStreams::Entry& next = stream.entries[stream.next];
    if (next.member != entry.member)
    {
        ADD_FAILURE() << entry.member << " read the value " << next.member << " wrote";
        return false;
    }
    ++stream.next;
    entry = next;
    return true;
}

template<HarnessBindingIndex Index>
void HarnessSerializeInt(scripting::ScriptObject* self, int32_t* value)
{
    if (auto before = HarnessBefore<networking_bindings::BitStreamSerializeInt>(Index); before != nullptr && !HarnessOwnsStream(self))
        return before(self, value);
    // A bool crosses as 0 or 1 and is written back so.
    if (Index == kBitStreamSerializeb)
        *value = *value != 0 ? 1 : 0;
    FakeBitStreams::Entry entry{Index == kBitStreamSerializeb ? "Serializeb" : "Serializei", *value, {}, 0.0f};
    if (HarnessSerialize(Index, self, entry))
        *value = entry.integer;
}

void HarnessSerializeChar(scripting::ScriptObject* self, char16_t* value)
{
    if (auto before = HarnessBefore<networking_bindings::BitStreamSerializeChar>(kBitStreamSerializec); before != nullptr && !HarnessOwnsStream(self))
        return before(self, value);
    FakeBitStreams::Entry entry{"Serializec", *value, {}, 0.0f};
    if (HarnessSerialize(kBitStreamSerializec, self, entry))
        *value = static_cast<char16_t>(entry.integer);
}

void HarnessSerializeFloat(scripting::ScriptObject* self, float* value, float maxDelta)
{
    if (auto before = HarnessBefore<networking_bindings::BitStreamSerializeFloat>(kBitStreamSerializef); before != nullptr && !HarnessOwnsStream(self))
        return before(self, value, maxDelta);
    FakeBitStreams::Entry entry{"Serializef", 0, {*value}, maxDelta};
    if (HarnessSerialize(kBitStreamSerializef, self, entry))
        *value = entry.numbers[0];
}

template<HarnessBindingIndex Index>
void HarnessSerializeFloats(scripting::ScriptObject* self, void* value, float maxDelta)
{
    if (auto before = HarnessBefore<networking_bindings::BitStreamSerializeVector>(Index); before != nullptr && !HarnessOwnsStream(self))
        return before(self, value, maxDelta);
    const int count = Index == kBitStreamSerializeq ? 4 : 3;
    FakeBitStreams::Entry entry{Index == kBitStreamSerializeq ? "Serializeq" : "Serializev", 0, {}, maxDelta};
    std::copy_n(static_cast<const float*>(value), count, entry.numbers);
    if (HarnessSerialize(Index, self, entry))
        std::copy_n(entry.numbers, count, static_cast<float*>(value));
}

bool HarnessBitStreamIsWriting(scripting::ScriptObject* self)
{
    if (auto before = HarnessBefore<networking_bindings::BitStreamGetFlag>(kBitStreamGetIsWriting); before != nullptr && !HarnessOwnsStream(self))
        return before(self);
    HarnessAnswering(kBitStreamGetIsWriting);
    return HarnessStreamOf(self).writing;
}

// A reading stream's entries not handed out yet, each as many bits as its value has (a character 16).
int32_t HarnessBitStreamUnreadBits(scripting::ScriptObject* self)
{
    if (auto before = HarnessBefore<networking_bindings::BitStreamGetCount>(kBitStreamGetUnreadBitCount); before != nullptr && !HarnessOwnsStream(self))
        return before(self);
    HarnessAnswering(kBitStreamGetUnreadBitCount);
    const FakeBitStreams::Stream& stream = HarnessStreamOf(self);
    if (stream.writing)
        return 0;
    int64_t bits = 0;
    for (size_t i = stream.next; i < stream.entries.size(); ++i)
    {
        const std::string& member = stream.entries[i].member;
        bits += member == "Serializeb" ? 1 : member == "Serializec" ? 16 : member == "Serializev" ? 96 : member == "Serializeq" ? 128 : 32;
    }
    return static_cast<int32_t>(std::min<int64_t>(bits, INT32_MAX));
}

template<class F>
HarnessBinding HarnessStandIn(const char* owner, const char* name, F function)
{
    return {owner, name, true, reinterpret_cast<const void*>(function), nullptr};
}

template<class F>
HarnessBinding HarnessRecorder(const char* owner, const char* name, F function)
{
    return {owner, name, false, reinterpret_cast<const void*>(function), nullptr};
}

void HarnessFillBindingList()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    HarnessBinding* b = g_HarnessBindings;
    using namespace gizmos_bindings;
    b[kGizmosDrawLine] =
        HarnessStandIn<GizmosTwoVectors>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawLine", &HarnessGizmoTwoVectors<kGizmosDrawLine>);
    b[kGizmosDrawWireSphere] = HarnessStandIn<GizmosVectorAndRadius>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireSphere",
                                                                      &HarnessGizmoSphere<kGizmosDrawWireSphere>);
    b[kGizmosDrawSphere] = HarnessStandIn<GizmosVectorAndRadius>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawSphere",
                                                                  &HarnessGizmoSphere<kGizmosDrawSphere>);
    b[kGizmosDrawWireCube] = HarnessStandIn<GizmosTwoVectors>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireCube",
                                                               &HarnessGizmoTwoVectors<kGizmosDrawWireCube>);
    b[kGizmosDrawCube] =
        HarnessStandIn<GizmosTwoVectors>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawCube", &HarnessGizmoTwoVectors<kGizmosDrawCube>);
    b[kGizmosGetColor] = HarnessStandIn<GizmosColor>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_get_color", &HarnessGizmosGetColor);
    b[kGizmosSetColor] = HarnessStandIn<GizmosSetColor>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_set_color", &HarnessGizmosSetColor);
    b[kGizmosSetMatrix] = HarnessStandIn<GizmosSetMatrix>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_set_matrix", &HarnessGizmosSetMatrix);
    b[kDebugDrawLine] = HarnessRecorder<application_bindings::DebugDrawLine>("QuarnEngine.Debug", "QuarnEngine.Debug::INTERNAL_CALL_DrawLine",
                                                                            &HarnessDebugDrawLine);
    using namespace networking_bindings;
    b[kBitStreamSerializeb] = HarnessStandIn<BitStreamSerializeInt>("QuarnEngine.BitStream", "QuarnEngine.BitStream::Serializeb",
                                                                    &HarnessSerializeInt<kBitStreamSerializeb>);
    b[kBitStreamSerializec] =
        HarnessStandIn<BitStreamSerializeChar>("QuarnEngine.BitStream", "QuarnEngine.BitStream::Serializec", &HarnessSerializeChar);
    b[kBitStreamSerializei] = HarnessStandIn<BitStreamSerializeInt>("QuarnEngine.BitStream", "QuarnEngine.BitStream::Serializei",
                                                                    &HarnessSerializeInt<kBitStreamSerializei>);
    b[kBitStreamSerializef] =
        HarnessStandIn<BitStreamSerializeFloat>("QuarnEngine.BitStream", "QuarnEngine.BitStream::Serializef", &HarnessSerializeFloat);
    b[kBitStreamSerializeq] = HarnessStandIn<BitStreamSerializeVector>(
        "QuarnEngine.BitStream", "QuarnEngine.BitStream::INTERNAL_CALL_Serializeq", &HarnessSerializeFloats<kBitStreamSerializeq>);
    b[kBitStreamSerializev] = HarnessStandIn<BitStreamSerializeVector>(
        "QuarnEngine.BitStream", "QuarnEngine.BitStream::INTERNAL_CALL_Serializev", &HarnessSerializeFloats<kBitStreamSerializev>);
    b[kBitStreamGetIsWriting] =
        HarnessStandIn<BitStreamGetFlag>("QuarnEngine.BitStream", "QuarnEngine.BitStream::get_isWriting", &HarnessBitStreamIsWriting);
    b[kBitStreamGetUnreadBitCount] = HarnessStandIn<BitStreamGetCount>("QuarnEngine.BitStream", "QuarnEngine.BitStream::get_unreadBitCount",
                                                                      &HarnessBitStreamUnreadBits);
}
} // namespace

void InstallHarnessBindings()
{
    HarnessFillBindingList();
    for (HarnessBinding& binding : g_HarnessBindings)
    {
        const void* registered = scripting::ResolveInternalCall(binding.name);
        if (registered == binding.entry)
            continue;
        binding.before = registered;
        scripting::RegisterInternalCall(binding.name, binding.entry);
    }
}

std::vector<std::string> HarnessBindingStandInsInUse()
{
    std::vector<std::string> owners;
    for (const HarnessBinding& binding : g_HarnessBindings)
        if (binding.standIn && binding.entry != nullptr && binding.before == nullptr &&
            scripting::ResolveInternalCall(binding.name) == binding.entry &&
            std::find(owners.begin(), owners.end(), binding.owner) == owners.end())
            owners.push_back(binding.owner);
    return owners;
}
