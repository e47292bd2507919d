// The hearing test and CanHearObject over the scripted audio: how loud a playing source is at a
// distance (logarithmic rolloff, and falling linearly for the other modes), the cached sources of an
// object, and the loudest heard object of a layer in 2D as a tree step writes it.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionConditions.h"
#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionUtility.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Support/ScriptedAudio.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Quarn::BehaviourTree::Tasks::Movement;
using Quarn::BehaviourTree::SharedFloat;
using Quarn::BehaviourTree::SharedGameObject;
using Quarn::BehaviourTree::SharedVector3;
using Quarn::BehaviourTree::TaskStatus;
using QuarnEngine::AudioRolloffMode;
using QuarnEngine::AudioSource;
using QuarnEngine::Vector3;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

// One number serves both sides: objects are put on the layer and the search mask is built from it
// with a shift.
constexpr int32_t kTargetLayer = 8;

// Order matters at both ends. The scripted audio is created after the base fixture's scene and
// released before it, and objects with sources are destroyed before the audio whose clips they
// use.
class HearingTest : public TirrowSceneTest
{
protected:
    void SetUp() override
    {
        TirrowSceneTest::SetUp();
        audio.emplace();
        owner = QuarnEngine::GameObject::New("Owner");
    }
    void TearDown() override
    {
        // The search may return null, so the result is tested before the loop. Destroying one
        // object also destroys its children, whose sources may come later in the same array, so
        // each source is checked to be alive before its object is taken.
        if (const auto sources = QuarnEngine::Object::FindObjectsOfType<AudioSource>())
            for (const Ref<AudioSource>& source : *sources)
                if (QuarnEngine::Object::OperatorBool(source))
                    QuarnEngine::Object::DestroyImmediate(source->get_gameObject());
        audio.reset();
        TirrowSceneTest::TearDown();
    }
    // An object at the position with a 2D source of a 5-second clip, playing when asked.
    GameObjectRef Noise(const std::string& name, Vector3 position, bool playing = true, float volume = 1.0f)
    {
        GameObjectRef object = QuarnEngine::GameObject::New(name);
        object->get_transform()->set_position(position);
        Ref<AudioSource> source = object->AddComponent<AudioSource>();
        // Playback must depend on the playing flag alone, so the source may not start by itself.
        source->set_playOnAwake(false);
        source->set_volume(volume);
        source->set_minDistance(1.0f);
        ::AudioClip& clip = audio->MakeClip(std::vector<float>(5 * ScriptedAudio::kRate, 0.1f));
        // The clip is a native object, while the source takes a script reference. The wrapper
        // lookup returns a general type, so it is cast to the script's clip class; a wrapper of
        // another type would become a null clip.
        source->set_clip(Ref<QuarnEngine::AudioClip>(dynamic_cast<QuarnEngine::AudioClip*>(GetOrCreateScriptingWrapper(&clip))));
        if (playing)
            source->Play();
        return object;
    }

    // Optional, so that the audio can be created and released at a chosen point in SetUp and
    // TearDown and does not live as long as the fixture object.
    std::optional<ScriptedAudio> audio;
    GameObjectRef owner;
};

TEST_F(HearingTest, AudibilityFallsWithDistanceUnderEveryRolloff)
{
    const GameObjectRef noise = Noise("Noise", Vector3());
    Ref<AudioSource> source = noise->GetComponent<AudioSource>();
    // Linear rows follow (max - distance) / (max - min), held between 0 and 1: at 6 units with a
    // range of 1 to 11 that is 5 / 10 = 0.5. Custom falls the same way, 6 / 8 = 0.75. When min and
    // max are equal that division has no meaning, so the result is expected to jump from 1 inside
    // to 0 outside.
    const struct
    {
        const char* what;
        AudioRolloffMode mode;
        float minDistance;
        float maxDistance;
        float distance;
        float audibility;
    } cases[] = {
        {"logarithmic from 3 units", AudioRolloffMode::Logarithmic, 1.0f, 500.0f, 3.0f, 0.5f},
        {"logarithmic from 1.5 units", AudioRolloffMode::Logarithmic, 1.0f, 500.0f, 1.5f, 1.0f},
        {"linear inside the min distance", AudioRolloffMode::Linear, 1.0f, 11.0f, 0.5f, 1.0f},
        {"linear half-way", AudioRolloffMode::Linear, 1.0f, 11.0f, 6.0f, 0.5f},
        {"linear at the max distance", AudioRolloffMode::Linear, 1.0f, 11.0f, 11.0f, 0.0f},
        {"linear beyond the max distance", AudioRolloffMode::Linear, 1.0f, 11.0f, 30.0f, 0.0f},
        {"custom a quarter of the way", AudioRolloffMode::Custom, 2.0f, 10.0f, 4.0f, 0.75f},
        {"an empty range inside", AudioRolloffMode::Linear, 2.0f, 2.0f, 1.0f, 1.0f},
        {"an empty range outside", AudioRolloffMode::Linear, 2.0f, 2.0f, 3.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // One source is reused, so each case sets the mode and both distances and inherits nothing
        // from the one before.
        source->set_rolloffMode(c.mode);
        source->set_minDistance(c.minDistance);
        source->set_maxDistance(c.maxDistance);
        // The distance is passed in and not measured, so the positions of the objects play no part
        // here.
        EXPECT_NEAR(PerceptionUtility::Audibility(*source, c.distance), c.audibility, 1e-5f) << c.what;
    }
    // Nearer is never quieter, for every mode.
    for (const AudioRolloffMode mode : {AudioRolloffMode::Logarithmic, AudioRolloffMode::Linear, AudioRolloffMode::Custom})
    {
        source->set_rolloffMode(mode);
        source->set_minDistance(1.0f);
        source->set_maxDistance(20.0f);
        // Neighbouring distances are compared from 0.5 up to 25, which covers the flat part inside
        // the min distance, the fall and the stretch beyond the max of 20. Equal values are
        // allowed because of the flat parts.
        for (float distance = 0.5f; distance < 25.0f; distance += 0.5f)
            EXPECT_GE(PerceptionUtility::Audibility(*source, distance), PerceptionUtility::Audibility(*source, distance + 0.5f))
                << static_cast<int>(mode) << " at " << distance;
    }
}

TEST_F(HearingTest, AnObjectIsHeardOnlyWhileAPlayingSourceIsLouderThanTheThreshold)
{
    const GameObjectRef noise = Noise("Noise", Vector3(3.0f, 0.0f, 0.0f));
    float audibility = 0.0f;
    // Returns the heard object itself and writes how loud it was; at 3 units that is 0.5, as in
    // the logarithmic case above.
    EXPECT_EQ(PerceptionUtility::WithinHearingRange(*owner->get_transform(), 0.4f, noise, audibility).Get(), noise.Get());
    EXPECT_FLOAT_EQ(audibility, 0.5f);
    // The threshold equals the audibility exactly, so this fails if the comparison ever becomes
    // "at least".
    EXPECT_FALSE(PerceptionUtility::WithinHearingRange(*owner->get_transform(), 0.5f, noise)) << "strictly louder";

    // A source that does not play is never heard.
    const GameObjectRef quiet = Noise("Quiet", Vector3(1.0f, 0.0f, 0.0f), false);
    // At 1 unit with such a low threshold, not playing is the one thing that can keep this source
    // from being heard.
    EXPECT_FALSE(PerceptionUtility::WithinHearingRange(*owner->get_transform(), 0.01f, quiet));

    // The sources are those the object had at its first test, its children's included.
    const GameObjectRef box = QuarnEngine::GameObject::New("Box");
    const GameObjectRef child = Noise("Inside", Vector3());
    child->get_transform()->SetParent(box->get_transform(), false);
    // The box has no source of its own, so the one found is the child's. The child must be
    // attached before this first call, since the result is kept.
    EXPECT_EQ(PerceptionUtility::GetAudioSources(box)->Length(), 1);
    const GameObjectRef late = QuarnEngine::GameObject::New("Late");
    // This call is what stores the empty result; without it the source added next would be found.
    EXPECT_EQ(PerceptionUtility::GetAudioSources(late)->Length(), 0);
    late->AddComponent<AudioSource>();
    EXPECT_EQ(PerceptionUtility::GetAudioSources(late)->Length(), 0) << "sources added later are not seen";
}

TEST_F(HearingTest, CanHearObjectWritesTheLoudestObjectOfItsLayerOrItsTargetOnEveryStep)
{
    const Ref<CanHearObject> hearing = TaskOwnedBy<CanHearObject>(owner);
    // These defaults are relied on further down: the radius of 50 excludes the object at 55 units.
    EXPECT_FLOAT_EQ(hearing->hearingRadius->ReadValue(), 50.0f);
    EXPECT_FLOAT_EQ(hearing->audibilityThreshold->ReadValue(), 0.05f);
    hearing->use2D = true;
    hearing->offset = SharedVector3::FromVector3(Vector3());
    hearing->targetObject = SharedGameObject::FromGameObject(nullptr);
    // Starts out holding an object, so that a failed step can be seen to clear it.
    hearing->heardObject = SharedGameObject::FromGameObject(owner);
    hearing->objectLayerMask = QuarnEngine::LayerMask::FromInt(1 << kTargetLayer);
    EXPECT_EQ(hearing->Step(), TaskStatus::Failure);
    EXPECT_FALSE(hearing->heardObject->ReadValue()) << "nothing heard is written too";

    const auto onLayer = [&](const GameObjectRef& object) {
        // The search is by layer and in 2D, so a noise needs both the layer and a 2D collider to
        // take part in it.
        object->set_layer(kTargetLayer);
        object->AddComponent<QuarnEngine::BoxCollider2D>()->set_size(QuarnEngine::Vector2(1.0f, 1.0f));
        return object;
    };
    const GameObjectRef far = onLayer(Noise("Far", Vector3(0.0f, 10.0f, 0.0f)));
    // Far and Near are both within the radius and equally loud at their source, so the distance
    // decides: 4 units against 10.
    const GameObjectRef near = onLayer(Noise("Near", Vector3(4.0f, 0.0f, 0.0f)));
    const GameObjectRef outside = onLayer(Noise("Outside", Vector3(0.0f, 55.0f, 0.0f)));
    // The new colliders get one frame before the search runs.
    harness.StepFrame();
    EXPECT_EQ(hearing->Step(), TaskStatus::Success);
    EXPECT_EQ(hearing->heardObject->ReadValue().Get(), near.Get()) << "the loudest within the radius";

    // A named target is listened to alone: the radius plays no part.
    hearing->audibilityThreshold = SharedFloat::FromFloat(0.01f);
    hearing->targetObject = SharedGameObject::FromGameObject(outside);
    EXPECT_EQ(hearing->Step(), TaskStatus::Success);
    EXPECT_EQ(hearing->heardObject->ReadValue().Get(), outside.Get());
    // Near is still playing within the radius, so the failure also shows that a silent target does
    // not fall back to the layer search.
    outside->GetComponent<AudioSource>()->Stop();
    EXPECT_EQ(hearing->Step(), TaskStatus::Failure);
    EXPECT_FALSE(hearing->heardObject->ReadValue());
    (void)far;
}
} // namespace
} // namespace tirrowtest
