#pragma once
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Skarvik/K2KRect.h"

namespace Skarvik
{
class K2KDestructible;
using K2KDestructibleList = scripting::List<scripting::Ref<K2KDestructible>>;

// The kit's serializable script events, one type per argument list. A component that listens to an
// event of another object creates the event object when the field is empty: that is how an object
// whose data set up no listeners looks after loading.
class K2KEvent final : public QuarnEngine::ScriptEvent<>
{
public:
    K2KEvent();
    ~K2KEvent() override;
};

class K2KRectEvent final : public QuarnEngine::ScriptEvent<K2KRect>
{
public:
    K2KRectEvent();
    ~K2KRectEvent() override;
};

// (old damage, new damage).
class K2KDamageEvent final : public QuarnEngine::ScriptEvent<float, float>
{
public:
    K2KDamageEvent();
    ~K2KDamageEvent() override;
};

// The destructibles a split produced or kept.
class K2KDestructibleListEvent final : public QuarnEngine::ScriptEvent<scripting::Ref<K2KDestructibleList>>
{
public:
    K2KDestructibleListEvent();
    ~K2KDestructibleListEvent() override;
};

class K2KVector2Event final : public QuarnEngine::ScriptEvent<QuarnEngine::Vector2>
{
public:
    K2KVector2Event();
    ~K2KVector2Event() override;
};

// The event in the slot, made first when the slot is empty.
template<class Event>
Event& EnsureEvent(scripting::Ref<Event>& slot)
{
    if (!slot)
        slot = scripting::MakeRef<Event>();
    return *slot;
}
} // namespace Skarvik
