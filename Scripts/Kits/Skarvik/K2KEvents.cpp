/*
 * Defines the kit's event classes and registers each with the script runtime, under the kit's
 * assembly and namespace, as a serializable class. One macro does the registration, so the entries
 * differ in class name and base alone.
 */
#include "Scripts/Kits/Skarvik/K2KEvents.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
K2KEvent::K2KEvent() = default;
K2KEvent::~K2KEvent() = default;
K2KRectEvent::K2KRectEvent() = default;
K2KRectEvent::~K2KRectEvent() = default;
K2KDamageEvent::K2KDamageEvent() = default;
K2KDamageEvent::~K2KDamageEvent() = default;
// Defined here, where the full K2KDestructible type is included; the header has just a forward
// declaration.
K2KDestructibleListEvent::K2KDestructibleListEvent() = default;
K2KDestructibleListEvent::~K2KDestructibleListEvent() = default;
K2KVector2Event::K2KVector2Event() = default;
K2KVector2Event::~K2KVector2Event() = default;
} // namespace Skarvik

// The first argument is placed after Skarvik:: and also turned into the registered name, so it
// must be the bare class name.
#define SKARVIK_REGISTER_EVENT(Event, EventBase)                                                                                    \
    SCRIPT_REGISTER_CLASS(Skarvik::Event, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace, \
                          #Event)                                                                                              \
    {                                                                                                                          \
        c.Base<EventBase>();                                                                                                      \
        c.Flags(scripting::kClassSerializable);                                                                                \
    }
// The base given here has to match the one in the class declaration.
SKARVIK_REGISTER_EVENT(K2KEvent, QuarnEngine::ScriptEvent<>)
SKARVIK_REGISTER_EVENT(K2KRectEvent, QuarnEngine::ScriptEvent<Skarvik::K2KRect>)
using SkarvikTwoFloatEvent = QuarnEngine::ScriptEvent<float, float>;
// The alias is needed because the preprocessor would split ScriptEvent<float, float> at its comma
// and see three arguments.
SKARVIK_REGISTER_EVENT(K2KDamageEvent, SkarvikTwoFloatEvent)
using SkarvikListEvent = QuarnEngine::ScriptEvent<scripting::Ref<Skarvik::K2KDestructibleList>>;
SKARVIK_REGISTER_EVENT(K2KDestructibleListEvent, SkarvikListEvent)
SKARVIK_REGISTER_EVENT(K2KVector2Event, QuarnEngine::ScriptEvent<QuarnEngine::Vector2>)
#undef SKARVIK_REGISTER_EVENT
