// The harness's entries in the binding table. Each keeps what was registered under its string before it
// (the engine's own implementation, when there is one) and hands every call on to that; a stand-in
// answers itself only while nothing was. Recorders (gizmos, debug lines) record every call while fakes
// live and hand it on as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Bindings/GizmosBindings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Harness/FakeModules.h"

namespace
{
// Each value before the count is a slot in g_HarnessBindings, so the count must stay last. A new
// value also needs a line in HarnessFillBindingList, or InstallHarnessBindings would look up a
// null name.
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

// Turns the stored pointer back into a function of type F. Nothing checks F, so it must be the
// type the slot was registered with. A slot with nothing behind it gives null, which the callers
// test before calling.
template<class F>
F HarnessBefore(HarnessBindingIndex index)
{
    return reinterpret_cast<F>(const_cast<void*>(g_HarnessBindings[index].before));
}

// The fakes that answer a stand-in's call: with none alive the call fails as an unregistered one would.
HarnessFakes& HarnessAnswering(HarnessBindingIndex index)
{
    HarnessFakes* fakes = HarnessFakes::Active();
    // This must not return, since the line below dereferences fakes.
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
    // Without live fakes nothing is recorded and the caller just passes the call on. The colour is
    // copied at this moment, so a later colour change leaves earlier records alone; gizmo records
    // get a duration of 0 and depth testing on.
    if (HarnessFakes* fakes = HarnessFakes::Active())
        fakes->Lines().drawn.push_back({member, a, b, radius, fakes->Lines().gizmoColor, 0.0f, true});
}

// The registered signature has no room to say which binding was called, so each slot has its own
// instantiation with the index fixed at compile time.
template<HarnessBindingIndex Index>
void HarnessGizmoTwoVectors(const void* a, const void* b)
{
    static constexpr const char* kMembers[] = {"Gizmos.DrawLine", "Gizmos.DrawWireCube", "Gizmos.DrawCube"};
    HarnessRequireRecorderTarget(Index);
    // An index other than the line and the wire cube is recorded as Gizmos.DrawCube, so a new
    // two-vector binding needs its own name here.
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

// Asks the implementation behind it first, so with one present its colour is returned even while
// fakes live; the recorded colour answers when there is none. No separate target check is needed,
// as HarnessAnswering throws when the fakes are missing too.
void HarnessGizmosGetColor(void* color)
{
    if (auto before = HarnessBefore<gizmos_bindings::GizmosColor>(kGizmosGetColor))
        return before(color);
    *static_cast<ColorRGBAf*>(color) = HarnessAnswering(kGizmosGetColor).Lines().gizmoColor;
}

// Keeps the colour for HarnessRecordGizmo to put on later shapes, then passes it on so that the
// engine's own state follows.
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
    // The matrix is kept as the current one and isn't applied to shapes: HarnessRecordGizmo stores
    // the points as they were passed.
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

// Callers name F explicitly, so the compiler checks the function against the expected signature
// before the cast to const void* drops its type.
template<class F>
HarnessBinding HarnessRecorder(const char* owner, const char* name, F function)
{
    return {owner, name, false, reinterpret_cast<const void*>(function), nullptr};
}

void HarnessFillBindingList()
{
    // A second fill would set before to null in each slot. InstallHarnessBindings skips entries
    // that are still registered and would not put it back, so calls would stop reaching the
    // engine.
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    HarnessBinding* b = g_HarnessBindings;
    using namespace gizmos_bindings;
    // The slot index and the template argument must agree: the function finds its before pointer
    // by the argument, so a mismatch would forward to another binding's target.
    b[kGizmosDrawLine] =
        HarnessRecorder<GizmosTwoVectors>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawLine", &HarnessGizmoTwoVectors<kGizmosDrawLine>);
    b[kGizmosDrawWireSphere] = HarnessRecorder<GizmosVectorAndRadius>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireSphere",
                                                                      &HarnessGizmoSphere<kGizmosDrawWireSphere>);
    b[kGizmosDrawSphere] = HarnessRecorder<GizmosVectorAndRadius>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawSphere",
                                                                  &HarnessGizmoSphere<kGizmosDrawSphere>);
    b[kGizmosDrawWireCube] = HarnessRecorder<GizmosTwoVectors>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireCube",
                                                               &HarnessGizmoTwoVectors<kGizmosDrawWireCube>);
    b[kGizmosDrawCube] =
        HarnessRecorder<GizmosTwoVectors>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_CALL_DrawCube", &HarnessGizmoTwoVectors<kGizmosDrawCube>);
    b[kGizmosGetColor] = HarnessRecorder<GizmosColor>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_get_color", &HarnessGizmosGetColor);
    b[kGizmosSetColor] = HarnessRecorder<GizmosSetColor>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_set_color", &HarnessGizmosSetColor);
    b[kGizmosSetMatrix] = HarnessRecorder<GizmosSetMatrix>("QuarnEngine.Gizmos", "QuarnEngine.Gizmos::INTERNAL_set_matrix", &HarnessGizmosSetMatrix);
    b[kDebugDrawLine] = HarnessRecorder<application_bindings::DebugDrawLine>("QuarnEngine.Debug", "QuarnEngine.Debug::INTERNAL_CALL_DrawLine",
                                                                            &HarnessDebugDrawLine);
}
} // namespace

void InstallHarnessBindings()
{
    HarnessFillBindingList();
    for (HarnessBinding& binding : g_HarnessBindings)
    {
        const void* registered = scripting::ResolveInternalCall(binding.name);
        // On a repeated install the harness's own function is what comes back. Storing it as
        // before would make that function call itself without end. If something else was
        // registered since, that becomes before and the harness goes in front of it again.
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
