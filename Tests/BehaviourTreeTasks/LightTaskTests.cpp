/*
 * Runs the light tasks against real light components and checks what reaches the engine's light.
 * LightTaskOn builds a task in its reset state and aims it at an object, NewLight supplies that
 * object with a Light, and RunTree executes the task and hands back its status. The float
 * properties share one table of setter and getter pairs, so each value makes a round trip through
 * the light. The other setters are checked on the native light itself, and a last test covers a
 * target that has no Light.
 */
#include <functional>
#include <string>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Scripts/BehaviourTree/Tasks/Light/LightTasks.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Light.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace Lt = Quarn::BehaviourTree::Tasks::LightTasks;
using QuarnEngine::Color;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Has to agree with the text the tasks log, because the last test counts it in the log.
constexpr const char* kNoLight = "The target GameObject has no Light.";

template<class T>
Ref<T> LightTaskOn(const Ref<QuarnEngine::GameObject>& target)
{
    // The target is assigned after the reset, so whatever the reset does to that field, the task
    // ends up aimed at the given object.
    Ref<T> task = MakeRef<T>();
    task->RestoreDefaults();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    return task;
}
} // namespace

class LightTaskTest : public TaskSceneTest
{
protected:
    Ref<QuarnEngine::Light> NewLight(const char* name)
    {
        Ref<QuarnEngine::GameObject> object = MakeObject(name);
        Ref<QuarnEngine::Light> light = object->AddComponent<QuarnEngine::Light>();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(QuarnEngine::Object::OperatorBool(light));
        return light;
    }
    // Gives the engine's own light behind the script wrapper, so a setter can be checked without
    // relying on a getter task. The cast is unchecked.
    static ::Light& Native(const Ref<QuarnEngine::Light>& light) { return static_cast<::Light&>(UnwrapNativeObject(light.Get())); }
};

namespace
{
// A setter and the getter of the same float property, both aimed at one object.
struct LightFloatCase
{
    const char* name;
    // Both functions build a new task on each call and leave running it to the caller. They return
    // the base type so that pairs of different task classes fit in one array.
    std::function<Ref<TreeTask>(const Ref<QuarnEngine::GameObject>&, float)> set;
    std::function<Ref<TreeTask>(const Ref<QuarnEngine::GameObject>&, const Ref<SharedFloat>&)> get;
};

// The value field has another name in each setter, so it comes in as a member pointer. The getters
// all use storeResult and need no such argument.
template<class Setter, class Getter>
LightFloatCase FloatPair(const char* name, Ref<SharedFloat> Setter::*field)
{
    // The member pointer is captured by value because the function is called after FloatPair has
    // returned.
    return {name,
            [field](const Ref<QuarnEngine::GameObject>& target, float value) {
                Ref<Setter> task = LightTaskOn<Setter>(target);
                (task.Get()->*field) = SharedFloat::FromFloat(value);
                return Ref<TreeTask>(task);
            },
            [](const Ref<QuarnEngine::GameObject>& target, const Ref<SharedFloat>& out) {
                Ref<Getter> task = LightTaskOn<Getter>(target);
                // The task holds the caller's variable itself, which is how the test can read the
                // result afterwards.
                task->storeResult = out;
                return Ref<TreeTask>(task);
            }};
}
} // namespace

TEST_F(LightTaskTest, FloatSettersReachTheLightAndGettersStoreIntoTheBoundVariable)
{
    Ref<QuarnEngine::Light> light = NewLight("Lamp");
    Ref<QuarnEngine::GameObject> lamp = light->get_gameObject();
    const LightFloatCase cases[] = {
        FloatPair<Lt::SetIntensity, Lt::GetIntensity>("intensity", &Lt::SetIntensity::intensity),
        FloatPair<Lt::SetRange, Lt::GetRange>("range", &Lt::SetRange::range),
        FloatPair<Lt::SetSpotAngle, Lt::GetSpotAngle>("spot angle", &Lt::SetSpotAngle::spotAngle),
        FloatPair<Lt::SetShadowBias, Lt::GetShadowBias>("shadow bias", &Lt::SetShadowBias::shadowBias),
        FloatPair<Lt::SetShadowStrength, Lt::GetShadowStrength>("shadow strength", &Lt::SetShadowStrength::shadowStrength),
        FloatPair<Lt::SetCookieSize, Lt::GetCookieSize>("cookie size", &Lt::SetCookieSize::cookieSize),
    };
    // Each pair gets its own value, from 0.75 for intensity up to 3.25 for cookie size, so a
    // getter that reads the wrong property fails. Shadow strength has to return 2.75 unchanged, so
    // the round trip leaves no room for clamping to 1. All six values are exact in binary.
    float value = 0.25f;
    for (const LightFloatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        value += 0.5f;
        EXPECT_EQ(RunTree(c.set(lamp, value)), TaskStatus::Success);
        // The getter writes into a variable the tree shares, so whoever reads it next sees the value.
        Ref<SharedFloat> shared = SharedFloat::FromFloat(-1.0f);
        // The variable starts at -1, which no setter writes, so a getter that stores nothing is
        // noticed.
        EXPECT_EQ(RunTree(c.get(lamp, shared)), TaskStatus::Success);
        EXPECT_FLOAT_EQ(shared->ReadValue(), value);
    }

    Ref<Lt::SetColor> setColor = LightTaskOn<Lt::SetColor>(lamp);
    EXPECT_TRUE(setColor->color->ReadValue() == Color(1, 1, 1, 1)) << "white after a reset";
    setColor->color = SharedColor::FromColor(Color(0.25f, 0.5f, 0.75f, 0.5f));
    // Built before the setter runs, which does no harm since the colour is read when the task
    // runs. No result variable is assigned, so the reset has to supply one.
    Ref<Lt::GetColor> getColor = LightTaskOn<Lt::GetColor>(lamp);
    EXPECT_EQ(RunTree(setColor), TaskStatus::Success);
    EXPECT_EQ(RunTree(getColor), TaskStatus::Success);
    // Alpha was set to 0.5 and not the default 1, so a setter that drops alpha fails here.
    EXPECT_TRUE(getColor->storeResult->ReadValue() == Color(0.25f, 0.5f, 0.75f, 0.5f)) << "all four channels";
}

TEST_F(LightTaskTest, PlainValuedSettersPassTheirStoredValues)
{
    Ref<QuarnEngine::Light> light = NewLight("Lamp");
    Ref<QuarnEngine::GameObject> lamp = light->get_gameObject();

    // Data that lacks the mask sets no layer; the editor's reset means every layer.
    Ref<Lt::SetCullingMask> fromData = MakeRef<Lt::SetCullingMask>();
    // No RestoreDefaults here: the task keeps the field values it was constructed with, as when
    // loaded data doesn't mention the mask.
    fromData->targetGameObject = SharedGameObject::FromGameObject(lamp);
    EXPECT_EQ(RunTree(fromData), TaskStatus::Success);
    EXPECT_EQ(Native(light).GetCullingMask(), 0u);
    fromData->RestoreDefaults();
    fromData->targetGameObject = SharedGameObject::FromGameObject(lamp);
    EXPECT_EQ(RunTree(fromData), TaskStatus::Success);
    EXPECT_EQ(Native(light).GetCullingMask(), 0xFFFFFFFFu);

    Ref<Lt::SetType> type = LightTaskOn<Lt::SetType>(lamp);
    type->lightType = QuarnEngine::LightType::Directional;
    // The second reset comes after the type was chosen, to show that this field is left alone. The
    // target is then assigned again.
    type->RestoreDefaults();
    type->targetGameObject = SharedGameObject::FromGameObject(lamp);
    EXPECT_EQ(type->lightType, QuarnEngine::LightType::Directional) << "a reset keeps the chosen type";
    EXPECT_EQ(RunTree(type), TaskStatus::Success);
    EXPECT_EQ(Native(light).GetType(), static_cast<int>(QuarnEngine::LightType::Directional));

    Ref<Lt::SetShadowType> shadows = LightTaskOn<Lt::SetShadowType>(lamp);
    shadows->shadowType = QuarnEngine::LightShadows::Hard;
    EXPECT_EQ(RunTree(shadows), TaskStatus::Success);
    EXPECT_EQ(Native(light).GetShadows(), static_cast<int32_t>(QuarnEngine::LightShadows::Hard));

    Ref<Lt::SetCookie> cookie = LightTaskOn<Lt::SetCookie>(lamp);
    // The texture field is left as the reset made it, and the task still succeeds.
    EXPECT_EQ(RunTree(cookie), TaskStatus::Success) << "no texture clears the cookie";
    EXPECT_EQ(Native(light).GetCookie(), 0);
}

TEST_F(LightTaskTest, ATargetWithoutALightWarnsOnEveryStepAndFails)
{
    Ref<QuarnEngine::GameObject> bare = MakeObject("Bare");
    const std::function<Ref<TreeTask>()> makers[] = {
        [&] { return Ref<TreeTask>(LightTaskOn<Lt::GetIntensity>(bare)); },
        [&] { return Ref<TreeTask>(LightTaskOn<Lt::SetColor>(bare)); },
        [&] { return Ref<TreeTask>(LightTaskOn<Lt::SetCullingMask>(bare)); },
        [&] { return Ref<TreeTask>(LightTaskOn<Lt::SetType>(bare)); },
    };
    for (const auto& make : makers)
    {
        Ref<TreeTask> task = make();
        // Cleared after the task is built, so that just the messages from running it are counted.
        log.messages.clear();
        EXPECT_EQ(RunTree(task), TaskStatus::Failure);
        // A second step without a new run. RunTree accounts for one warning and this call for the
        // other, so a task that warned just once would give a count of 1.
        EXPECT_EQ(task->Step(), TaskStatus::Failure);
        EXPECT_EQ(log.Count(kNoLight), 2u) << "one warning per step";
    }
}
