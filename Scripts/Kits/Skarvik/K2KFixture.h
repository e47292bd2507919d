#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Skarvik/K2KEvents.h"

namespace Skarvik
{
class K2KDestructible;

#define K2K_FIXTURE_FIELDS(FIELD)                                                                                      \
    FIELD(public, QuarnEngine::Vector3, Offset, , .Attr<QuarnEngine::FieldHintAttribute>("The fixture offset position")) \
    FIELD(private, scripting::Ref<K2KDestructible>, destructible, )

// Pins its object to a spot of the destructible above it: the object rides along while the alpha
// pixel under Offset stays solid, goes when it is stamped away, and moves to the part that holds the
// spot when the destructible splits. Menu: "Shardel/K2K Fixture".
class K2KFixture final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KFixture, K2K_FIXTURE_FIELDS);
    K2KFixture();
    ~K2KFixture() override;

    void OnEnable();
    void OnDisable();
    void Update();
    void OnStartSplit();
    void OnEndSplit(scripting::Ref<K2KDestructibleList> parts);
    // True, and the fixture on the part, when the part is solid under the fixture's point.
    bool AttachTo(const scripting::Ref<K2KDestructible>& part);
    void DestroyFixture();
    const scripting::Ref<K2KDestructible>& GetDestructible() const { return destructible; }

private:
    void Subscribe(K2KDestructible& target);
    void Unsubscribe(K2KDestructible& target);
};

using K2KFixtureList = scripting::List<scripting::Ref<K2KFixture>>;

#define K2K_FIXTURE_GROUP_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<K2KFixtureList>, Fixtures, K2KFixtureList::New(),                                        \
          .Attr<QuarnEngine::FieldHintAttribute>("The fixtures tracked by this group"))                                   \
    FIELD(public, bool, AutoDestroy, true,                                                                                \
          .Attr<QuarnEngine::FieldHintAttribute>("Automatically destroy this component if all fixtures are removed?"))    \
    FIELD(public, scripting::Ref<QuarnEngine::ScriptEvent<>>, OnAllFixturesRemoved, )

// Watches fixtures and reports, once, when none of them is left below this object. Menu:
// "Shardel/K2K Fixture Group".
class K2KFixtureGroup final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KFixtureGroup, K2K_FIXTURE_GROUP_FIELDS);
    K2KFixtureGroup();
    ~K2KFixtureGroup() override;

    void Update();
    bool IsAttached(const scripting::Ref<K2KFixture>& fixture);
};
} // namespace Skarvik
