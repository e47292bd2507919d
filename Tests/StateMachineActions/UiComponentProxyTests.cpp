// The component value proxy on real widgets of the running player: variables that follow a toggle,
// a whole-number slider and typed text, events that carry a slider's value through the relay
// machine, and listeners that stay while the proxy is disabled and go when it is destroyed.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/UI/PlovanQGuiComponentProxy.h"
#include "Scripts/StateMachine/Actions/UI/PlovanQGuiEventProxies.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/Slider.h"
#include "Scripts/UI/Text.h"
#include "Scripts/UI/Toggle.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
namespace ui = QuarnEngine::UI;

namespace
{
// A proxy is placed on a widget and watched from the receiving end: either a variable in the set
// of a holder machine, or the journal of a recorder in a listening machine. The proxy's fields are
// filled in right after it is added, because its start runs in the next stepped frame and works
// from them. After that, toggle and slider changes arrive inside the setter call, while typed text
// is looked at after a frame. The relay machine is held in a static field, which the fixture
// clears after each test.
template<class V>
Ref<FsmArray<V>> ProxyVariables(const char* name)
{
    Ref<FsmArray<V>> array = FsmArray<V>::New(1);
    (*array)[0] = scripting::MakeRef<V>(FsmNameArg(name));
    return array;
}

class UiComponentProxy : public AddOnActionTest
{
protected:
    void TearDown() override
    {
        // The field is static and would carry a machine of this scene into the next test. It is
        // cleared before the base class takes its own things down.
        PlovanQGuiRelayProxy::relayFsm = nullptr;
        AddOnActionTest::TearDown();
    }
    // Each widget gets a canvas of its own. The returned object has only its rect transform, and
    // the caller adds the toggle, slider or field, so the same helper serves them all.
    GameObjectRef MakeWidgetObject(const std::string& name)
    {
        const GameObjectRef canvas = Make("Canvas " + name);
        canvas->AddComponent<QuarnEngine::RectTransform>();
        canvas->AddComponent<QuarnEngine::Canvas>();
        const GameObjectRef holder = Make(name, QuarnEngine::Vector3(0, 0, 0), canvas);
        holder->AddComponent<QuarnEngine::RectTransform>();
        return holder;
    }
    // A machine whose variable set has one variable of each written kind, named "value".
    Ref<PlovanFSM> VariableHolder()
    {
        // The only state has no actions and no transitions. The machine is there to own the
        // variables and does nothing that could change them.
        const Ref<FsmInstance> machine = MakeMachine("Vars", {StateSpec{"Idle", {}, {}}});
        machine->GetVariableSet()->SetBoolArray(ProxyVariables<FsmBool>("value"));
        machine->GetVariableSet()->SetFloatArray(ProxyVariables<FsmFloat>("value"));
        machine->GetVariableSet()->SetStringArray(ProxyVariables<FsmString>("value"));
        // The three arrays are in place before the machine is attached and started, so whoever
        // looks a variable up by name finds a complete set.
        const Ref<PlovanFSM> component = AddMachine("Variables", machine);
        machine->Start();
        return component;
    }
    // The widget serves as both the holder of the proxy and the object it watches. The kind
    // decides which of the equally named variables is written: the tests pass 2 with the toggle, 0
    // with the slider and 4 with the text field.
    static Ref<PlovanQGuiComponentProxy> WritingProxy(const GameObjectRef& widget, const Ref<PlovanFSM>& holder, int32_t kind)
    {
        const Ref<PlovanQGuiComponentProxy> proxy = widget->AddComponent<PlovanQGuiComponentProxy>();
        proxy->uiTarget = widget;
        proxy->proxyAction = QGuiProxyAction::SetVariable;
        proxy->variableSource = QGuiVariableSource::FsmComponent;
        proxy->variableFsm = holder;
        proxy->variableType = kind;
        proxy->variableName = "value";
        return proxy;
    }
};

TEST_F(UiComponentProxy, VariablesFollowAToggleAWholeNumberSliderAndTypedText)
{
    const Ref<PlovanFSM> holder = VariableHolder();
    FsmVariableSet& variables = *holder->GetVariableSet();

    const GameObjectRef toggleObject = MakeWidgetObject("Toggle");
    const Ref<ui::Toggle> toggle = toggleObject->AddComponent<ui::Toggle>();
    // Switched on before the proxy exists, so no change reaches the proxy. The true found later
    // must come from the write it makes at its start.
    toggle->SetIsOn(true);
    WritingProxy(toggleObject, holder, 2);
    const GameObjectRef sliderObject = MakeWidgetObject("Slider");
    const Ref<ui::Slider> slider = sliderObject->AddComponent<ui::Slider>();
    // The maximum is raised before the value is set, because a slider keeps its value within its
    // range. Whole numbers come last and turn 3.4 into 3, the value the proxy then finds.
    slider->SetMaxValue(10.0f);
    slider->SetValue(3.4f);
    slider->SetWholeNumbers(true);
    WritingProxy(sliderObject, holder, 0);
    harness.StepFrame();
    EXPECT_TRUE(variables.GetBoolVariable(std::string_view("value"))->ReadValue()) << "written at start";
    EXPECT_EQ(variables.GetFloatVariable(std::string_view("value"))->ReadValue(), 3.0f) << "rounded by the slider";
    // No frame is stepped before the check: the toggle's change is written to the variable within
    // this call.
    toggle->SetIsOn(false);
    EXPECT_FALSE(variables.GetBoolVariable(std::string_view("value"))->ReadValue());

    const GameObjectRef fieldObject = MakeWidgetObject("Field");
    const Ref<ui::InputField> field = fieldObject->AddComponent<ui::InputField>();
    WritingProxy(fieldObject, holder, 4);
    harness.StepFrame();
    const Ref<FsmString> text = variables.GetStringVariable(std::string_view("value"));
    field->SetText("ab");
    harness.StepFrame();
    EXPECT_EQ(text->ReadValue(), "ab");
    // The variable now differs from the field, which still holds "ab". A proxy that wrote each
    // frame without comparing would put "ab" back in the frame that follows.
    text->WriteValue("changed elsewhere");
    harness.StepFrame();
    EXPECT_EQ(text->ReadValue(), "changed elsewhere") << "an unchanged text is not written again";
    field->SetText("abc");
    harness.StepFrame();
    EXPECT_EQ(text->ReadValue(), "abc");
}

TEST_F(UiComponentProxy, EventsCarryTheValueAlsoWhileDisabledAndStopAfterDestruction)
{
    static std::vector<std::string> journal; // outlives the test: the recorder notes its leaving
    journal.clear();
    const GameObjectRef listener = Make("Listener");
    const Ref<FsmInstance> listening = MakeMachine("Listen", {StateSpec{"Idle", {scripting::MakeRef<RecorderAction>("rec", &journal)}, {}}});
    AddMachineTo(listener, listening);
    listening->Start();
    const GameObjectRef relayObject = Make("Relay");
    const Ref<FsmInstance> relayMachine = MakeMachine("Relay", {StateSpec{"Idle", {}, {}}});
    AddMachineTo(relayObject, relayMachine);
    relayMachine->Start();
    // The relay object carries a started machine and the relay proxy. The component proxy below is
    // given no reference to either.
    relayObject->AddComponent<PlovanQGuiRelayProxy>();

    const GameObjectRef sliderObject = MakeWidgetObject("Slider");
    const Ref<ui::Slider> slider = sliderObject->AddComponent<ui::Slider>();
    const Ref<PlovanQGuiComponentProxy> proxy = sliderObject->AddComponent<PlovanQGuiComponentProxy>();
    proxy->uiTarget = sliderObject;
    proxy->eventTargetKind = QGuiProxyEventTarget::GameObject;
    proxy->eventTargetGameObject = listener;
    // Only the default name is given, and it is the name the recorder must note for each change of
    // the slider.
    proxy->defaultEventName = "Moved";
    harness.StepFrame();

    slider->SetValue(0.25f);
    ASSERT_EQ(std::count(journal.begin(), journal.end(), "rec:Moved"), 1) << "the default name is raised";
    // The event data is shared by all machines, so it is read straight after the change that
    // filled it.
    EXPECT_FLOAT_EQ(FsmInstance::GetCurrentEventData()->floatValue, 0.25f);

    proxy->set_enabled(false);
    slider->SetValue(0.5f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "rec:Moved"), 2) << "the listener stays while disabled";
    proxy->set_enabled(true);
    slider->SetValue(0.75f);
    // The count goes from 2 to 3. Had enabling subscribed a second time, this one change would
    // have been noted twice and the count would be 4.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "rec:Moved"), 3) << "still one listener, not two";

    // Destruction takes effect at once, so the next change can be tried without a frame in
    // between. The local reference still exists, but the slider must no longer call through it.
    QuarnEngine::Object::DestroyImmediate(scripting::Ref<QuarnEngine::Object>(proxy));
    slider->SetValue(1.0f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "rec:Moved"), 3) << "a destroyed proxy is not called";
}
// Without a watched object the start prepares what it was set to prepare, then fails as a missing
// object: nothing is subscribed and the failure is reported, not passed over.
TEST_F(UiComponentProxy, WithoutAWatchedObjectTheStartFailsAsAMissingObject)
{
    const Ref<PlovanFSM> holder = VariableHolder();
    const GameObjectRef writerObject = Make("Writer");
    const Ref<PlovanQGuiComponentProxy> writer = WritingProxy(writerObject, holder, 0);
    // The helper has set the widget as the watched object. It is taken away again before the first
    // frame, so the start already finds it missing.
    writer->uiTarget = nullptr;
    const GameObjectRef senderObject = Make("Sender");
    const Ref<PlovanQGuiComponentProxy> sender = senderObject->AddComponent<PlovanQGuiComponentProxy>();
    sender->eventTargetKind = QGuiProxyEventTarget::BroadcastAll;

    // The error is announced before the frame that causes it, so that the log accepts it.
    harness.Log().ExpectError("System.NullReferenceException");
    harness.StepFrame();
    EXPECT_EQ(harness.Log().CountContaining("System.NullReferenceException"), 2u) << "one for each start";
    EXPECT_TRUE(writer->floatVariable) << "the variable is resolved before the widgets are looked for";
    // An assertion and not an expectation, because the next line reads through the pointer.
    ASSERT_TRUE(sender->sendTarget);
    EXPECT_EQ(sender->sendTarget->kind, FsmSendTargetKind::BroadcastAll);
    harness.StepFrames(2);
    EXPECT_EQ(harness.Log().CountContaining("System.NullReferenceException"), 2u) << "the start runs once";
}

} // namespace
