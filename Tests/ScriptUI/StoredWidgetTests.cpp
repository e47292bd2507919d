// The widgets as scene data: stored fields, value records nested in them and references they hold come
// back when the player loads the scene.
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/CanvasScaler.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/ScrollRect.h"
#include "Scripts/UI/Scrollbar.h"
#include "Scripts/UI/SelectableRecords.h"
#include "Scripts/UI/Slider.h"
#include "Scripts/UI/Text.h"
#include "Scripts/UI/Toggle.h"
#include "Scripts/UI/ToggleGroup.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

// A game object with a rect transform, as UI components require.
::GameObject& StoredObject(SceneWriter& scene, const char* name)
{
    ::GameObject& object = scene.AddGameObject(name);
    // The function returns a reference, so it cannot leave early with a fatal assertion; a failure
    // is recorded here and the object is returned all the same.
    EXPECT_NE(scene.AddComponent(object, "RectTransform"), nullptr) << scene.GetError();
    return object;
}

// Adds the script and hands back its instance, so that a test can write the stored fields
// directly. The result is null if the script could not be added or className names a class that is
// not a T, so callers assert it before use.
template<class T>
T* StoredWidget(SceneWriter& scene, ::GameObject& object, const char* className)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(scene.AddScript(object, "QuarnEngine.UI.dll", "QuarnEngine.UI", className));
    EXPECT_NE(behaviour, nullptr) << scene.GetError();
    return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
}

// Finds the component again by the name its object was stored under, so a scene needs a different
// name for each object looked up this way. A missing object is recorded as a failure and gives
// null, as a missing component may, so callers assert the result.
template<class T>
scripting::Ref<T> Loaded(const char* objectName)
{
    scripting::Ref<qe::GameObject> object = qe::GameObject::Find(objectName);
    EXPECT_TRUE(object) << objectName;
    return object ? object->GetComponent<T>() : nullptr;
}
} // namespace

TEST(StoredWidgets, WidgetsLoadWithTheirRecordsAndTheReferencesTheyHold)
{
    SceneHarness harness;
    // The lambda fills the scene data, and what follows reads the widgets the started player
    // loaded from it. An ASSERT inside the lambda leaves the lambda alone, not the test.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        ui::Button* above = StoredWidget<ui::Button>(scene, StoredObject(scene, "Above"), "Button");
        ui::Button* button = StoredWidget<ui::Button>(scene, StoredObject(scene, "Stored Button"), "Button");
        ASSERT_TRUE(above && button);
        // The fields are written directly and not through the setters, so what is stored is
        // exactly what stands here. The highlighted colour is left alone on purpose and compared
        // with its default after loading.
        button->m_Colors.m_NormalColor = qe::Color(0.5f, 0.25f, 1.0f, 1.0f);
        button->m_Colors.m_ColorMultiplier = 2.0f;
        button->m_Colors.m_FadeDuration = 0.3f;
        button->m_Transition = ui::Transition::SpriteSwap;
        button->m_Interactable = false;
        button->m_Navigation.m_Mode = ui::NavigationMode::Explicit;
        // A reference to another object of the scene: after loading it has to lead to the loaded
        // button and not to a copy of it.
        button->m_Navigation.m_SelectOnUp = above;
        // Naming each other, as neighbours do: the two must still be freed with the scene.
        above->m_Navigation.m_Mode = ui::NavigationMode::Explicit;
        above->m_Navigation.m_SelectOnDown = button;
        // Unlike the colours, the triggers are held by reference, so this writes into a record the
        // new button already has.
        button->m_AnimationTriggers->m_NormalTrigger = "Idle";

        ::GameObject& groupObject = StoredObject(scene, "Group");
        ui::ToggleGroup* group = StoredWidget<ui::ToggleGroup>(scene, groupObject, "ToggleGroup");
        ui::Toggle* toggle = StoredWidget<ui::Toggle>(scene, StoredObject(scene, "Stored Toggle"), "Toggle");
        ASSERT_TRUE(group && toggle);
        group->m_AllowSwitchOff = true;
        toggle->m_IsOn = true;
        toggle->m_Group = group;
        toggle->m_ToggleTransition = ui::ToggleTransition::None;

        ui::Slider* slider = StoredWidget<ui::Slider>(scene, StoredObject(scene, "Stored Slider"), "Slider");
        ASSERT_TRUE(slider);
        // The value lies outside a new slider's range of 0 to 1. It can come back as 3 only if the
        // stored limits are in place before anything clamps it.
        slider->m_MinValue = 2.0f;
        slider->m_MaxValue = 4.0f;
        slider->m_WholeNumbers = true;
        slider->m_Value = 3.0f;
        slider->m_Direction = ui::SliderDirection::TopToBottom;

        ::GameObject& view = StoredObject(scene, "Stored View");
        ui::ScrollRect* scrollRect = StoredWidget<ui::ScrollRect>(scene, view, "ScrollRect");
        ASSERT_TRUE(scrollRect);
        scrollRect->m_MovementType = ui::ScrollMovement::Clamped;
        scrollRect->m_Elasticity = 0.5f;
        // Only the horizontal flag is changed; the vertical one is checked later to have kept its
        // default.
        scrollRect->m_Horizontal = false;

        ::GameObject& canvas = StoredObject(scene, "Stored Canvas");
        // The canvas and the scaler share one object, which is also the name the scaler is looked
        // up by.
        ASSERT_NE(scene.AddComponent(canvas, "Canvas"), nullptr) << scene.GetError();
        ui::CanvasScaler* scaler = StoredWidget<ui::CanvasScaler>(scene, canvas, "CanvasScaler");
        ASSERT_TRUE(scaler);
        scaler->m_ScaleMode = ui::ScaleMode::ScaleWithScreen;
        scaler->m_ReferenceResolution = qe::Vector2(400.0f, 300.0f);
        // The unit is stored although the chosen scale mode follows the screen: loading has to
        // keep a field whether or not the mode makes use of it.
        scaler->m_PhysicalUnit = ui::PhysicalUnit::Millimeters;
    })) << harness.GetError();

    {
        // The block ends the life of these references before the player is stopped, so the test
        // itself does not keep a widget alive past its scene.
        scripting::Ref<ui::Button> button = Loaded<ui::Button>("Stored Button");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->GetColors().m_NormalColor.g, 0.25f);
        EXPECT_EQ(button->GetColors().m_ColorMultiplier, 2.0f);
        // Compared for equality although 0.3 has no exact binary form: the same float has to come
        // back, not one that is merely close.
        EXPECT_EQ(button->GetColors().m_FadeDuration, 0.3f);
        EXPECT_EQ(button->GetColors().m_HighlightedColor.r, ui::ColorBlock::GetDefault().m_HighlightedColor.r);
        EXPECT_EQ(button->GetTransition(), ui::Transition::SpriteSwap);
        EXPECT_FALSE(button->GetInteractable());
        EXPECT_EQ(button->GetNavigation().m_Mode, ui::NavigationMode::Explicit);
        // Get compares the addresses, so an equal but separate button would fail here.
        EXPECT_EQ(button->GetNavigation().m_SelectOnUp.Get(), Loaded<ui::Button>("Above").Get());
        ASSERT_TRUE(button->GetAnimationTriggers());
        EXPECT_EQ(button->GetAnimationTriggers()->m_NormalTrigger, "Idle");
        // The test never sets this event. It still has to exist after loading, or code that adds a
        // listener would find null.
        ASSERT_TRUE(button->GetOnClick()) << "the click event is stored with the button";

        scripting::Ref<ui::Toggle> toggle = Loaded<ui::Toggle>("Stored Toggle");
        ASSERT_TRUE(toggle);
        EXPECT_TRUE(toggle->GetIsOn());
        EXPECT_EQ(toggle->GetToggleTransition(), ui::ToggleTransition::None);
        ASSERT_TRUE(toggle->GetGroup());
        // The toggle's reference and the lookup by name have to reach one and the same group;
        // otherwise the toggle would have joined a group that is not in the scene.
        EXPECT_EQ(toggle->GetGroup().Get(), Loaded<ui::ToggleGroup>("Group").Get());
        EXPECT_TRUE(toggle->GetGroup()->GetAllowSwitchOff());
        // IndexOf gives -1 for an item that is not in the list. Membership is not a stored field
        // here, so it has to come from the toggle's own start after loading.
        EXPECT_GE(toggle->GetGroup()->GetToggles()->IndexOf(toggle), 0) << "enabled on load, it joined its group";

        scripting::Ref<ui::Slider> slider = Loaded<ui::Slider>("Stored Slider");
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->GetValue(), 3.0f);
        // (3 - 2) / (4 - 2) = 0.5, which needs both limits loaded as well as the value. The
        // reversed direction does not turn it round.
        EXPECT_FLOAT_EQ(slider->GetNormalizedValue(), 0.5f);
        EXPECT_TRUE(slider->GetWholeNumbers());
        EXPECT_EQ(slider->GetDirection(), ui::SliderDirection::TopToBottom);

        scripting::Ref<ui::ScrollRect> scrollRect = Loaded<ui::ScrollRect>("Stored View");
        ASSERT_TRUE(scrollRect);
        EXPECT_EQ(scrollRect->GetMovementType(), ui::ScrollMovement::Clamped);
        EXPECT_EQ(scrollRect->GetElasticity(), 0.5f);
        EXPECT_FALSE(scrollRect->GetHorizontal());
        EXPECT_TRUE(scrollRect->GetVertical());

        scripting::Ref<ui::CanvasScaler> scaler = Loaded<ui::CanvasScaler>("Stored Canvas");
        ASSERT_TRUE(scaler);
        EXPECT_EQ(scaler->GetScaleMode(), ui::ScaleMode::ScaleWithScreen);
        EXPECT_EQ(scaler->GetReferenceResolution().x, 400.0f);
        EXPECT_EQ(scaler->GetPhysicalUnit(), ui::PhysicalUnit::Millimeters);
    }
    // One more frame runs with the test's references gone, then Stop takes the scene down,
    // including the two buttons that name each other.
    harness.StepFrame();
    harness.Stop();
}

// Reads the class descriptions alone, so no player is started and no widget is made.
TEST(StoredWidgets, EditedFieldsDeclareTheirRanges)
{
    // The ranges are hints to whoever edits the stored value; the widgets take any value at run time.
    struct Case
    {
        // The class that declares the field. For the multiplier that is the colour record itself,
        // not the widgets that hold one.
        const scripting::ScriptClass* owner;
        const char* field;
        float min;
        float max;
    } cases[] = {
        {scripting::ClassOf<ui::ColorBlock>(), "m_ColorMultiplier", 1.0f, 5.0f},
        {scripting::ClassOf<ui::InputField>(), "m_CaretBlinkRate", 0.0f, 4.0f},
        {scripting::ClassOf<ui::CanvasScaler>(), "m_MatchWidthOrHeight", 0.0f, 1.0f},
        {scripting::ClassOf<ui::Scrollbar>(), "m_Value", 0.0f, 1.0f},
        {scripting::ClassOf<ui::Scrollbar>(), "m_Size", 0.0f, 1.0f},
        {scripting::ClassOf<ui::Scrollbar>(), "m_NumberOfSteps", 0.0f, 11.0f},
    };
    for (const Case& c : cases)
    {
        // Names the field in a failure message, as the checks below are the same for the whole
        // table.
        SCOPED_TRACE(c.field);
        // The lookup asks for non-public instance fields, which is how these are declared to the
        // script runtime even though C++ code can reach them directly.
        const scripting::ScriptField* field = c.owner->GetField(c.field, scripting::kBindingInstance | scripting::kBindingNonPublic);
        // A missing field and a missing attribute both end as null here, so one check covers the
        // two.
        const auto* range = field != nullptr ? field->GetAttribute<qe::FieldValueRangeAttribute>() : nullptr;
        EXPECT_NE(range, nullptr);
        // Skips the row instead of ending the test, so the remaining fields are still checked, and
        // keeps the null from being read below.
        if (range == nullptr)
            continue;
        EXPECT_EQ(range->m_Min, c.min);
        EXPECT_EQ(range->m_Max, c.max);
    }
}
