/*
 * Drives native particle systems from scripts, either one at a time or as a whole hierarchy.
 * Property accessors and the Internal_ methods each pass a single system to the native side
 * through a shared slot table. The public playback calls first gather an array of systems, this
 * one alone or with those below it in the transform tree, and then run the matching Internal_
 * method on each. Gathering finishes before the first native playback call, and it raises an
 * exception if this system's native object is gone. The registration at the end decides which of
 * these methods scripts see as public.
 */
#include "Scripts/Engine/ParticleSystem.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/ParticleSystemBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
namespace
{
namespace ppb = particle_bindings;

struct ParticleSystemWrapperSlots
{
    detail::WrapperSlot<ppb::GetFloat> getStartDelay{"QuarnEngine.ParticleSystem::get_startDelay()"};
    detail::WrapperSlot<ppb::SetFloat> setStartDelay{"QuarnEngine.ParticleSystem::set_startDelay(System.Single)"};
    detail::WrapperSlot<ppb::GetBool> getIsPlaying{"QuarnEngine.ParticleSystem::get_isPlaying()"};
    detail::WrapperSlot<ppb::GetBool> getIsStopped{"QuarnEngine.ParticleSystem::get_isStopped()"};
    detail::WrapperSlot<ppb::GetBool> getIsPaused{"QuarnEngine.ParticleSystem::get_isPaused()"};
    detail::WrapperSlot<ppb::GetBool> getLoop{"QuarnEngine.ParticleSystem::get_loop()"};
    detail::WrapperSlot<ppb::SetBool> setLoop{"QuarnEngine.ParticleSystem::set_loop(System.Boolean)"};
    detail::WrapperSlot<ppb::GetFloat> getTime{"QuarnEngine.ParticleSystem::get_time()"};
    detail::WrapperSlot<ppb::SetFloat> setTime{"QuarnEngine.ParticleSystem::set_time(System.Single)"};
    detail::WrapperSlot<ppb::GetFloat> getDuration{"QuarnEngine.ParticleSystem::get_duration()"};
    detail::WrapperSlot<ppb::GetFloat> getPlaybackSpeed{"QuarnEngine.ParticleSystem::get_playbackSpeed()"};
    detail::WrapperSlot<ppb::SetFloat> setPlaybackSpeed{"QuarnEngine.ParticleSystem::set_playbackSpeed(System.Single)"};
    detail::WrapperSlot<ppb::GetInt> getParticleCount{"QuarnEngine.ParticleSystem::get_particleCount()"};
    detail::WrapperSlot<ppb::GetBool> getEnableEmission{"QuarnEngine.ParticleSystem::get_enableEmission()"};
    detail::WrapperSlot<ppb::SetBool> setEnableEmission{"QuarnEngine.ParticleSystem::set_enableEmission(System.Boolean)"};
    detail::WrapperSlot<ppb::GetFloat> getEmissionRate{"QuarnEngine.ParticleSystem::get_emissionRate()"};
    detail::WrapperSlot<ppb::SetFloat> setEmissionRate{"QuarnEngine.ParticleSystem::set_emissionRate(System.Single)"};
    detail::WrapperSlot<ppb::SetFloat> setStartSpeed{"QuarnEngine.ParticleSystem::set_startSpeed(System.Single)"};
    detail::WrapperSlot<ppb::SetFloat> setStartSize{"QuarnEngine.ParticleSystem::set_startSize(System.Single)"};
    // The colour is passed by address, so the setter converts it into a native local first.
    detail::WrapperSlot<ppb::SetColor> setStartColor{"QuarnEngine.ParticleSystem::INTERNAL_set_startColor(QuarnEngine.Color&)"};
    detail::WrapperSlot<ppb::SetFloat> setStartRotation{"QuarnEngine.ParticleSystem::set_startRotation(System.Single)"};
    detail::WrapperSlot<ppb::GetFloat> getStartLifetime{"QuarnEngine.ParticleSystem::get_startLifetime()"};
    detail::WrapperSlot<ppb::SetFloat> setStartLifetime{"QuarnEngine.ParticleSystem::set_startLifetime(System.Single)"};
    detail::WrapperSlot<ppb::GetFloat> getGravityModifier{"QuarnEngine.ParticleSystem::get_gravityModifier()"};
    detail::WrapperSlot<ppb::SetFloat> setGravityModifier{"QuarnEngine.ParticleSystem::set_gravityModifier(System.Single)"};
    detail::WrapperSlot<ppb::GetInt> getMaxParticles{"QuarnEngine.ParticleSystem::get_maxParticles()"};
    detail::WrapperSlot<ppb::SetInt> setMaxParticles{"QuarnEngine.ParticleSystem::set_maxParticles(System.Int32)"};
    detail::WrapperSlot<ppb::Simulate> simulate{"QuarnEngine.ParticleSystem::Internal_Simulate(System.Single,System.Boolean)"};
    // Play, stop, pause and clear share one function type, so the compiler cannot notice if two of
    // these strings are swapped.
    detail::WrapperSlot<ppb::Control> play{"QuarnEngine.ParticleSystem::Internal_Play()"};
    detail::WrapperSlot<ppb::Control> stop{"QuarnEngine.ParticleSystem::Internal_Stop()"};
    detail::WrapperSlot<ppb::Control> pause{"QuarnEngine.ParticleSystem::Internal_Pause()"};
    detail::WrapperSlot<ppb::Control> clear{"QuarnEngine.ParticleSystem::Internal_Clear()"};
    detail::WrapperSlot<ppb::GetBool> isAlive{"QuarnEngine.ParticleSystem::Internal_IsAlive()"};
    // The emit call names the system as an explicit first parameter, which is why its wrapper is a
    // static method taking a reference.
    detail::WrapperSlot<ppb::Emit> emit{"QuarnEngine.ParticleSystem::INTERNAL_CALL_Emit(QuarnEngine.ParticleSystem,System.Int32)"};
};
// Shared by all instances; it holds functions and no per-system state.
ParticleSystemWrapperSlots g_ParticleSystemSlots;

using SystemArray = scripting::Array<scripting::Ref<ParticleSystem>>;
using SystemList = scripting::List<scripting::Ref<ParticleSystem>>;
} // namespace

// Nothing is cached on the script object: each read asks the native side again, and each write
// goes straight through.
float ParticleSystem::get_startDelay() { return g_ParticleSystemSlots.getStartDelay()(this); }
// The value is not clamped or checked here, so a negative number or NaN reaches the native setter
// as given. The same holds for the other numeric setters.
void ParticleSystem::set_startDelay(float value) { g_ParticleSystemSlots.setStartDelay()(this, value); }
// Native flags arrive as numbers, and anything other than zero counts as true.
bool ParticleSystem::get_isPlaying() { return g_ParticleSystemSlots.getIsPlaying()(this) != 0; }
bool ParticleSystem::get_isStopped() { return g_ParticleSystemSlots.getIsStopped()(this) != 0; }
bool ParticleSystem::get_isPaused() { return g_ParticleSystemSlots.getIsPaused()(this) != 0; }
bool ParticleSystem::get_loop() { return g_ParticleSystemSlots.getLoop()(this) != 0; }
void ParticleSystem::set_loop(bool value) { g_ParticleSystemSlots.setLoop()(this, value ? 1 : 0); }
float ParticleSystem::get_time() { return g_ParticleSystemSlots.getTime()(this); }
void ParticleSystem::set_time(float value) { g_ParticleSystemSlots.setTime()(this, value); }
float ParticleSystem::get_duration() { return g_ParticleSystemSlots.getDuration()(this); }
float ParticleSystem::get_playbackSpeed() { return g_ParticleSystemSlots.getPlaybackSpeed()(this); }
void ParticleSystem::set_playbackSpeed(float value) { g_ParticleSystemSlots.setPlaybackSpeed()(this, value); }
int32_t ParticleSystem::get_particleCount() { return g_ParticleSystemSlots.getParticleCount()(this); }
bool ParticleSystem::get_enableEmission() { return g_ParticleSystemSlots.getEnableEmission()(this) != 0; }
void ParticleSystem::set_enableEmission(bool value) { g_ParticleSystemSlots.setEnableEmission()(this, value ? 1 : 0); }
float ParticleSystem::get_emissionRate() { return g_ParticleSystemSlots.getEmissionRate()(this); }
void ParticleSystem::set_emissionRate(float value) { g_ParticleSystemSlots.setEmissionRate()(this, value); }
void ParticleSystem::set_startSpeed(float value) { g_ParticleSystemSlots.setStartSpeed()(this, value); }
void ParticleSystem::set_startSize(float value) { g_ParticleSystemSlots.setStartSize()(this, value); }
// The parameter is already a copy of the caller's colour, so it can be bound to the mutable
// reference that the internal setter takes.
void ParticleSystem::set_startColor(Color value) { INTERNAL_set_startColor(value); }
void ParticleSystem::INTERNAL_set_startColor(Color& value)
{
    // The native setter receives a pointer to this local, which is valid only during the call.
    const ColorRGBAf native = detail::AsNative<ColorRGBAf>(value);
    g_ParticleSystemSlots.setStartColor()(this, &native);
}
void ParticleSystem::set_startRotation(float value) { g_ParticleSystemSlots.setStartRotation()(this, value); }
float ParticleSystem::get_startLifetime() { return g_ParticleSystemSlots.getStartLifetime()(this); }
void ParticleSystem::set_startLifetime(float value) { g_ParticleSystemSlots.setStartLifetime()(this, value); }
float ParticleSystem::get_gravityModifier() { return g_ParticleSystemSlots.getGravityModifier()(this); }
void ParticleSystem::set_gravityModifier(float value) { g_ParticleSystemSlots.setGravityModifier()(this, value); }
int32_t ParticleSystem::get_maxParticles() { return g_ParticleSystemSlots.getMaxParticles()(this); }
void ParticleSystem::set_maxParticles(int32_t value) { g_ParticleSystemSlots.setMaxParticles()(this, value); }

// From here to Internal_IsAlive each method acts on this system alone. The public overloads reach
// children by calling these in a loop, so adding a child walk here would process systems more than
// once.
void ParticleSystem::Internal_Simulate(float t, bool restart) { g_ParticleSystemSlots.simulate()(this, t, restart ? 1 : 0); }
void ParticleSystem::Internal_Play() { g_ParticleSystemSlots.play()(this); }
void ParticleSystem::Internal_Stop() { g_ParticleSystemSlots.stop()(this); }
void ParticleSystem::Internal_Pause() { g_ParticleSystemSlots.pause()(this); }
void ParticleSystem::Internal_Clear() { g_ParticleSystemSlots.clear()(this); }
bool ParticleSystem::Internal_IsAlive() { return g_ParticleSystemSlots.isAlive()(this) != 0; }
void ParticleSystem::INTERNAL_CALL_Emit(scripting::Ref<ParticleSystem> self, int32_t count)
{
    // The reference is unwrapped without a null test here; Emit passes its own instance.
    g_ParticleSystemSlots.emit()(self.Get(), count);
}
// Emits from this system only. Unlike Play or Stop, there is no walk through the children.
void ParticleSystem::Emit(int32_t count) { INTERNAL_CALL_Emit(scripting::Ref<ParticleSystem>(this), count); }

// ---- the hierarchy ----

scripting::Ref<SystemArray> ParticleSystem::CollectSystemsOfHierarchy(scripting::Ref<ParticleSystem> root)
{
    // The null test must stay first because HasNativeObject reads through its argument. Null is
    // returned instead of an empty array so that SystemsForCall can tell a missing root from a
    // valid one and raise.
    if (root == nullptr || !Object::HasNativeObject(root))
        return nullptr;
    scripting::Ref<SystemList> list = SystemList::New();
    // The root is added before the walk, so a non-null result holds at least one system and has
    // the root at index 0.
    list->Add(root);
    CollectChildSystems(root->get_transform(), list);
    // The array is a snapshot: systems attached after this point are not part of the running call.
    return list->ToArray();
}

// Walks the transform tree depth first and appends to the shared list. For a root with children A
// and B, where A has a child A1 and all carry systems, the finished order is root, A, A1, B.
void ParticleSystem::CollectChildSystems(scripting::Ref<Transform> transform, scripting::Ref<SystemList> list)
{
    scripting::Ref<TransformChildEnumerator> children = transform->GetEnumerator();
    while (children->MoveNext())
    {
        // The enumerator yields untyped values; an entry that is not a Transform becomes null and
        // is skipped.
        scripting::Ref<Transform> child(dynamic_cast<Transform*>(children->Current().GetObject()));
        if (child == nullptr)
            continue;
        scripting::Ref<ParticleSystem> system = child->get_gameObject()->GetComponent<ParticleSystem>();
        // A child without a live system ends the walk on its branch, because the recursion below
        // is skipped too. With root, A (system), B (no system) and C (system) in one chain, the
        // list holds root and A; C is not reached.
        if (!Object::OperatorBool(system))
            continue;
        list->Add(system);
        // Recursing after the add keeps a parent ahead of its descendants in the list.
        CollectChildSystems(child, list);
    }
}

// Gives the playback methods one array to loop over in both modes, and never hands them null.
scripting::Ref<SystemArray> ParticleSystem::SystemsForCall(bool includeChildren)
{
    scripting::Ref<SystemArray> systems;
    if (includeChildren)
        systems = CollectSystemsOfHierarchy(scripting::Ref<ParticleSystem>(this));
    else
    {
        // A single system is wrapped in an array of length one. This path does not look at the
        // native object, so a destroyed system is passed on to the native call.
        systems = SystemArray::New(1);
        (*systems)[0] = scripting::Ref<ParticleSystem>(this);
    }
    // Reached with null when the hierarchy was asked for and this system's native object is gone.
    // Raising here spares each caller its own check.
    if (systems == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return systems;
}

// The short forms fill in the defaults: children are included and the simulation restarts.
// Simulate(0.5f) is therefore Simulate(0.5f, true, true).
void ParticleSystem::Simulate(float t) { Simulate(t, true, true); }
void ParticleSystem::Simulate(float t, bool includeChildren) { Simulate(t, includeChildren, true); }
void ParticleSystem::Simulate(float t, bool includeChildren, bool restart)
{
    // With two child systems below this one the array has three entries, and each gets the full
    // time t; it is not divided among them.
    scripting::Ref<SystemArray> systems = SystemsForCall(includeChildren);
    for (int32_t i = 0; i < systems->Length(); ++i)
        (*systems)[i]->Internal_Simulate(t, restart);
}

// Includes the children by default, as do the short forms of Stop, Pause, Clear and IsAlive.
void ParticleSystem::Play() { Play(true); }
void ParticleSystem::Play(bool includeChildren)
{
    // Parents precede their children in the array, so a parent system is started first.
    scripting::Ref<SystemArray> systems = SystemsForCall(includeChildren);
    for (int32_t i = 0; i < systems->Length(); ++i)
        (*systems)[i]->Internal_Play();
}

void ParticleSystem::Stop() { Stop(true); }
void ParticleSystem::Stop(bool includeChildren)
{
    // The tree is walked anew on each call, so changes to the hierarchy since Play are picked up;
    // a system that was moved elsewhere in the meantime is not stopped from here.
    scripting::Ref<SystemArray> systems = SystemsForCall(includeChildren);
    for (int32_t i = 0; i < systems->Length(); ++i)
        (*systems)[i]->Internal_Stop();
}

void ParticleSystem::Pause() { Pause(true); }
void ParticleSystem::Pause(bool includeChildren)
{
    // If gathering raises, the loop is not entered and no system is paused.
    scripting::Ref<SystemArray> systems = SystemsForCall(includeChildren);
    for (int32_t i = 0; i < systems->Length(); ++i)
        (*systems)[i]->Internal_Pause();
}

void ParticleSystem::Clear() { Clear(true); }
void ParticleSystem::Clear(bool includeChildren)
{
    // Clear(false) runs the loop once, for this system alone.
    scripting::Ref<SystemArray> systems = SystemsForCall(includeChildren);
    for (int32_t i = 0; i < systems->Length(); ++i)
        (*systems)[i]->Internal_Clear();
}

bool ParticleSystem::IsAlive() { return IsAlive(true); }
bool ParticleSystem::IsAlive(bool includeChildren)
{
    // Asking about one system needs no array, so this path answers directly without allocating
    // one.
    if (!includeChildren)
        return Internal_IsAlive();
    scripting::Ref<SystemArray> systems = SystemsForCall(true);
    for (int32_t i = 0; i < systems->Length(); ++i)
    {
        // The first living system settles the answer. If the root is finished and its first child
        // is alive, two native calls are made however many systems follow.
        if ((*systems)[i]->Internal_IsAlive())
            return true;
    }
    // The array holds at least this system, so false means that every gathered system was asked
    // and none was alive.
    return false;
}

// Keeps the registration in a static method, which the macro at the end calls with its builder.
struct ParticleSystemRegistration
{
    static void Register(scripting::ClassBuilder<ParticleSystem>& c)
    {
        constexpr uint32_t kPrivate = scripting::kMethodPrivate;
        // Marks a public method as a property accessor, for setters that are registered without a
        // getter.
        constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
        c.Base<Component>();
        c.Property<&ParticleSystem::get_startDelay, &ParticleSystem::set_startDelay>("startDelay");
        // Playback state, duration and particle count are registered with a getter only, so
        // scripts cannot assign them.
        c.Property<&ParticleSystem::get_isPlaying>("isPlaying");
        c.Property<&ParticleSystem::get_isStopped>("isStopped");
        c.Property<&ParticleSystem::get_isPaused>("isPaused");
        c.Property<&ParticleSystem::get_loop, &ParticleSystem::set_loop>("loop");
        c.Property<&ParticleSystem::get_time, &ParticleSystem::set_time>("time");
        c.Property<&ParticleSystem::get_duration>("duration");
        c.Property<&ParticleSystem::get_playbackSpeed, &ParticleSystem::set_playbackSpeed>("playbackSpeed");
        c.Property<&ParticleSystem::get_particleCount>("particleCount");
        c.Property<&ParticleSystem::get_enableEmission, &ParticleSystem::set_enableEmission>("enableEmission");
        c.Property<&ParticleSystem::get_emissionRate, &ParticleSystem::set_emissionRate>("emissionRate");
        // Start speed, size, colour and rotation have no getter here and so appear as bare setter
        // methods. Start lifetime has both accessors and is a full property.
        c.Method<&ParticleSystem::set_startSpeed>("set_startSpeed", kSpecial);
        c.Method<&ParticleSystem::set_startSize>("set_startSize", kSpecial);
        c.Method<&ParticleSystem::set_startColor>("set_startColor", kSpecial);
        c.Method<&ParticleSystem::INTERNAL_set_startColor>("INTERNAL_set_startColor", kPrivate);
        c.Method<&ParticleSystem::set_startRotation>("set_startRotation", kSpecial);
        c.Property<&ParticleSystem::get_startLifetime, &ParticleSystem::set_startLifetime>("startLifetime");
        c.Property<&ParticleSystem::get_gravityModifier, &ParticleSystem::set_gravityModifier>("gravityModifier");
        c.Property<&ParticleSystem::get_maxParticles, &ParticleSystem::set_maxParticles>("maxParticles");
        // The single-system calls are registered as private; public script code goes through the
        // overloads that can include children.
        c.Method<&ParticleSystem::Internal_Simulate>("Internal_Simulate", kPrivate);
        c.Method<&ParticleSystem::Internal_Play>("Internal_Play", kPrivate);
        c.Method<&ParticleSystem::Internal_Stop>("Internal_Stop", kPrivate);
        c.Method<&ParticleSystem::Internal_Pause>("Internal_Pause", kPrivate);
        c.Method<&ParticleSystem::Internal_Clear>("Internal_Clear", kPrivate);
        c.Method<&ParticleSystem::Internal_IsAlive>("Internal_IsAlive", kPrivate);
        // Overloads need a cast to select one signature. Of the three Simulate forms, the shortest
        // and the longest are registered; the one with two arguments is for C++ callers.
        c.Method<static_cast<void (ParticleSystem::*)(float)>(&ParticleSystem::Simulate)>("Simulate");
        c.Method<static_cast<void (ParticleSystem::*)(float, bool, bool)>(&ParticleSystem::Simulate)>("Simulate")
            .Attr<ParameterDefaultAttribute>("true");
        c.Method<static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play)>("Play");
        // The attribute carries the default as text, and it matches the true that the
        // parameterless overload passes.
        c.Method<static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::Play)>("Play").Attr<ParameterDefaultAttribute>("true");
        c.Method<static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop)>("Stop");
        c.Method<static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::Stop)>("Stop").Attr<ParameterDefaultAttribute>("true");
        c.Method<static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Pause)>("Pause");
        c.Method<static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::Pause)>("Pause").Attr<ParameterDefaultAttribute>("true");
        c.Method<static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear)>("Clear");
        c.Method<static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::Clear)>("Clear").Attr<ParameterDefaultAttribute>("true");
        c.Method<static_cast<bool (ParticleSystem::*)()>(&ParticleSystem::IsAlive)>("IsAlive");
        c.Method<static_cast<bool (ParticleSystem::*)(bool)>(&ParticleSystem::IsAlive)>("IsAlive").Attr<ParameterDefaultAttribute>("true");
        c.Method<&ParticleSystem::Emit>("Emit");
        c.Method<&ParticleSystem::INTERNAL_CALL_Emit>("INTERNAL_CALL_Emit", kPrivate);
        // The gathering helpers are registered too, as private methods.
        c.Method<&ParticleSystem::CollectSystemsOfHierarchy>("CollectSystemsOfHierarchy", kPrivate);
        c.Method<&ParticleSystem::CollectChildSystems>("CollectChildSystems", kPrivate);
    }
};
} // namespace QuarnEngine

// The macro supplies the builder c, and the struct above does the work.
SCRIPT_REGISTER_CLASS(QuarnEngine::ParticleSystem, "QuarnEngine.dll", "QuarnEngine", "ParticleSystem")
{
    QuarnEngine::ParticleSystemRegistration::Register(c);
}
