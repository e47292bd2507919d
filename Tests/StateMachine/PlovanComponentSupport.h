#pragma once
// Machine components made on game objects of the running player, with their machines initialised
// as Awake would, and the component's class-wide switches put back after each test.
#include <initializer_list>
#include <string>

#include "FsmMachineTestSupport.h"

namespace fsmtest
{
class PlovanComponentTest : public FsmSceneTest
{
protected:
    void TearDown() override;

    // A machine component on the object hosting the machine: initialised (forwarders added), made
    // current in its start state and started.
    Ref<PlovanFSM> Host(const Ref<QuarnEngine::GameObject>& gameObject, const Ref<FsmInstance>& machine);
};

// A machine of one state "A" whose events array holds the built-in events given, and whose state
// runs the actions.
Ref<FsmInstance> MachineUsing(std::initializer_list<int> builtIns, std::vector<Ref<FsmAction>> actions = {},
                              const std::string& machineName = "M");
// Sets a registered field by reflection, as loaded data would.
void SetFieldByName(scripting::ScriptObject& object, const char* field, const scripting::Value& value);
} // namespace fsmtest
