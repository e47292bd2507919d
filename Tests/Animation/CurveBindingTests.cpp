// Binding clip curves to what they animate: transforms, game objects' active flags, script fields,
// component fields, and a renderer's materials.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/Animation/CurveBinder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mesh/BlendShapeData.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Scripts/Engine/Shader.h"

namespace animtest
{
namespace
{
// Builds small object hierarchies and clips by hand, then checks which row each curve binds to and
// what a sample writes through it. Most tests go through SampleOn, which returns the component so
// that its rows can be read with GetBoundTargets; the tests index those rows in the order in which
// the curves were set. Two tests leave the component out and call CurveBinder directly, one with a
// hand-filled BoundTarget, the other with attribute strings alone. A row's kind word says how it
// is written, and for materials and blend shapes its upper bits carry more.
class CurveBindingTest : public AnimationSceneTest
{
protected:
    // The component's single state of the clip, playing at weight 1, sampled once.
    Animation& SampleOn(GameObject& gameObject, AnimationClip& clip)
    {
        Animation& animation = AddAnimation(gameObject, {&clip});
        // The state goes by the clip's name and is dereferenced unchecked, so the clip must be
        // found under the name it was made with. Enabling and weighting come before Sample, so
        // that the state takes part in the pose being written.
        AnimationState& state = *animation.GetState(clip.GetName());
        state.SetEnabled(true);
        state.SetWeight(1.0f);
        animation.Sample();
        return animation;
    }
};

// The four rows are Arm's rotation (eight component curves over two clips), Arm/Hand's position,
// the actor's own position and the Light curve on Arm. The two that find nothing stay in the list
// as unbound rows instead of being dropped.
TEST_F(CurveBindingTest, RowsAreSharedByIdentityAndAMissingPathLeavesItsRowUnbound)
{
    GameObject& actor = NewObject("Actor");
    GameObject& arm = NewObject("Arm", &actor);
    AnimationClip& first = MakeClip("First");
    AnimationClip& second = MakeClip("Second");
    const AnimationCurve one = ConstantCurve(0.0f, 1.0f);
    for (AnimationClip* clip : {&first, &second})
        for (const char* attribute : {"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z", "m_LocalRotation.w"})
            clip->SetCurve("Arm", ClassIDs::Transform, 0, attribute, &one, true);
    AnimateX(first, "Arm/Hand", {{0.0f, 2.0f}, {1.0f, 2.0f}});
    AnimateX(first, "", {{0.0f, 3.0f}, {1.0f, 3.0f}});
    // Same path and attribute under another class: a row of its own (it binds nothing: no such field).
    second.SetCurve("Arm", ClassIDs::Light, 0, "m_LocalRotation", &one, true);
    Animation& animation = AddAnimation(actor, {&first, &second});
    // Second is never enabled or weighted here, yet its Light curve counts among the rows: binding
    // covers the component's clips whether or not they play.
    animation.GetState("First")->SetEnabled(true);
    animation.GetState("First")->SetWeight(1.0f);
    animation.Sample();
    const dynamic_array<BoundTarget>& rows = animation.GetBoundTargets();
    ASSERT_EQ(rows.size(), 4u);
    int unbound = 0;
    for (const BoundTarget& row : rows)
        unbound += row.kind == kBoundUnbound ? 1 : 0;
    EXPECT_EQ(unbound, 2) << "Arm/Hand and the Light curve";
    EXPECT_EQ(TransformOf(actor).GetLocalPosition().x, 3.0f) << "the bound rows still animate";
    // The four components are all 1, a quaternion of length 2, so normalising it leaves 1 / 2 in
    // w.
    EXPECT_NEAR(TransformOf(arm).GetLocalRotation().w, 0.5f, 1e-5f);
    EXPECT_EQ(animation.GetChannelMask(), 3u);
    // Arm's transform is bound as well, but it lies below the actor and so does not appear in this
    // list.
    EXPECT_EQ(animation.GetBoundTransforms(), std::vector<Transform*>{&TransformOf(actor)}) << "the topmost bound transform only";
}

TEST_F(CurveBindingTest, ActiveFlagsOfGameObjectsFollowTheCurveAcrossTheThreshold)
{
    GameObject& actor = NewObject("Actor");
    GameObject& light = NewObject("Light", &actor);
    AnimationClip& clip = MakeClip("Blink", kWrapModeClampForever);
    const AnimationCurve blink = LinearCurve({{0.0f, 1.0f}, {1.0f, 0.0f}});
    clip.SetCurve("Light", ClassIDs::GameObject, 0, "m_IsActive", &blink, true);
    // The same attribute on the transform is no field there.
    clip.SetCurve("Light", ClassIDs::Transform, 0, "m_IsActive", &blink, true);
    Animation& animation = SampleOn(actor, clip);
    EXPECT_EQ(animation.GetBoundTargets()[0].kind, uint32_t(kBoundGameObjectActive));
    EXPECT_EQ(animation.GetBoundTargets()[1].kind, uint32_t(kBoundUnbound));
    EXPECT_TRUE(light.IsSelfActive());
    // On the line from 1 down to 0 this time gives 1 - 0.9995 = 0.0005, close to zero without
    // reaching it, so the check tells a threshold from a plain comparison with zero.
    animation.GetState("Blink")->SetTime(0.9995);
    animation.Sample();
    EXPECT_FALSE(light.IsSelfActive()) << "0.0005 counts as off";
}

// The magnitude decides, not the sign: -0.002 stores 1 while -0.0009 stores 0, which puts the
// limit between 0.0009 and 0.002.
TEST_F(CurveBindingTest, BoolRowsStoreOneOutsideTheThreshold)
{
    // Neither 0 nor 1, so the first case passes only if WriteFloat really stores a 0.
    uint8_t flag = 7;
    BoundTarget row;
    row.kind = kBoundBool;
    row.value = &flag;
    for (auto [x, stored] : std::vector<std::pair<float, uint8_t>>{{0.0005f, 0}, {-0.002f, 1}, {0.5f, 1}, {-0.0009f, 0}})
    {
        EXPECT_TRUE(CurveBinder::WriteFloat(row, x));
        EXPECT_EQ(flag, stored) << x;
    }
    // The value pointer still leads to the flag; the kind alone makes WriteFloat refuse.
    row.kind = kBoundLocalPosition;
    EXPECT_FALSE(CurveBinder::WriteFloat(row, 1.0f)) << "transform rows are written by the blend, not here";
}

TEST_F(CurveBindingTest, ScriptFieldsBindThroughTheScriptsInstance)
{
    GameObject& actor = NewObject("Actor");
    Ref<EventNotes> notes = AddNotes(actor);
    // ScriptBehaviour does not say which script's fields are meant, so each curve also carries
    // this identifier. Curves for built-in components pass 0 in its place, hence the check that it
    // differs from 0.
    const int32_t script = ScriptOf(*notes);
    ASSERT_NE(script, 0);
    AnimationClip& clip = MakeClip("Glow");
    // One value serves both field types: the float fields take 0.75 as it is, and the bool becomes
    // true because 0.75 lies beyond the threshold.
    const AnimationCurve value = ConstantCurve(0.0f, 0.75f);
    for (const char* attribute : {"glow", "lit", "offset.y", "missing"})
        clip.SetCurve("", ClassIDs::ScriptBehaviour, script, attribute, &value, true);
    Animation& animation = SampleOn(actor, clip);
    EXPECT_EQ(notes->glow, 0.75f);
    EXPECT_TRUE(notes->lit);
    EXPECT_EQ(notes->offset.y, 0.75f) << "a field of a value type nested in the script";
    EXPECT_EQ(animation.GetBoundTargets()[3].kind, uint32_t(kBoundUnbound));
}

TEST_F(CurveBindingTest, ComponentFieldsBindByTheirStoredNameWithOneTreePerClass)
{
    AnimationClip& clip = MakeClip("Dim");
    const AnimationCurve half = ConstantCurve(0.0f, 0.5f);
    clip.SetCurve("", ClassIDs::Light, 0, "m_Intensity", &half, true);
    // The cache is shared by the whole process, so the test compares against the size found here.
    // The expected growth of one needs a Light tree that is not cached yet.
    const size_t cached = CurveBinder::GetTypeTreeCache().GetSize();
    std::vector<Component*> lights;
    for (const char* name : {"LampA", "LampB"})
    {
        GameObject& lamp = NewObject(name);
        lights.push_back(AddComponentValidated(lamp, ClassIDs::Light, nullptr, nullptr));
        ASSERT_NE(lights.back(), nullptr);
        Animation& animation = SampleOn(lamp, clip);
        // The row's value points straight at the field inside the component, so reading it back
        // needs no accessor, only the field's right type.
        EXPECT_EQ(*static_cast<float*>(animation.GetBoundTargets()[0].value), 0.5f) << name;
        EXPECT_EQ(animation.GetBoundTargets()[0].target, lights.back());
    }
    EXPECT_EQ(CurveBinder::GetTypeTreeCache().GetSize(), cached + 1) << "the second light reuses the first one's tree";
}

// A material row has no field to point at, so everything is packed: the low 4 bits of the kind
// word hold the kind, the next 24 the property ID, the top 4 the component, and the value pointer
// carries the slot number as an integer.
TEST(CurveBinderMaterialTest, MaterialAttributesNameTheSlotPropertyAndComponent)
{
    // For an attribute that does not bind, the last four fields are fillers, since the loop goes
    // on to the next case before reading them.
    struct Case
    {
        const char* attribute;
        bool binds;
        uint32_t kind;
        uint32_t component;
        intptr_t slot;
        const char* property;
    };
    // Without a bracket the slot is 0, and a bracket must be followed by a dot, so "[2]_Cutoff"
    // fails. A colour suffix is a single letter. Scale and offset share one run of components,
    // which makes scale.x 0 and offset.y 3.
    const Case cases[] = {
        {"[1]._Color.a", true, kBoundMaterialComponent, 3, 1, "_Color"},
        {"_Color.r", true, kBoundMaterialComponent, 0, 0, "_Color"},
        {"_Color.rg", false, 0, 0, 0, ""},
        {"_MainTex.offset.y", true, kBoundMaterialScaleOffset, 3, 0, "_MainTex"},
        {"_MainTex.scale.x", true, kBoundMaterialScaleOffset, 0, 0, "_MainTex"},
        {"_Glossiness", true, kBoundMaterialFloat, 0, 0, "_Glossiness"},
        {"[2]_Cutoff", false, 0, 0, 0, ""},
        {"_Color.q", false, 0, 0, 0, ""},
    };
    CurveBinder::TypeTreeCache cache;
    Object* anyTarget = nullptr;
    for (const Case& c : cases)
    {
        void* value = nullptr;
        uint32_t kindWord = 0;
        // The material attributes never look at the target object.
        const bool bound = CurveBinder::ResolveAttribute(cache, ClassIDs::Material, *reinterpret_cast<Object*>(&anyTarget), c.attribute, value,
                                                          kindWord);
        EXPECT_EQ(bound, c.binds) << c.attribute;
        if (!bound)
            continue;
        EXPECT_EQ(kindWord & 0xF, c.kind) << c.attribute;
        EXPECT_EQ(kindWord >> 28, c.component) << c.attribute;
        EXPECT_EQ((kindWord >> 4) & 0xFFFFFF, uint32_t(PropertyIDForName(c.property))) << c.attribute;
        EXPECT_EQ(reinterpret_cast<intptr_t>(value), c.slot) << c.attribute;
    }
}

TEST_F(CurveBindingTest, AnAnimatedMaterialIsTheRenderersOwnCopy)
{
    GameObject& actor = NewObject("Actor");
    auto* renderer = static_cast<Renderer*>(AddComponentValidated(actor, ClassIDs::MeshRenderer, nullptr, nullptr));
    ASSERT_NE(renderer, nullptr);
    Ref<QuarnEngine::Shader> shader = QuarnEngine::Shader::Find("Sprites/Default");
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(shader.Get())));
    Material* shared = Material::NewForShader(static_cast<Shader*>(shader->nativePtr), 0);
    ASSERT_NE(shared, nullptr);
    shared->SetName("Skin");
    renderer->SetMaterialCount(1);
    // The renderer keeps instance IDs, not pointers, which is why the test resolves the slot again
    // each time it looks at the material.
    renderer->SetMaterial(0, shared->GetInstanceID());
    AnimationClip& clip = MakeClip("Fade");
    const AnimationCurve alpha = ConstantCurve(0.0f, 0.25f);
    clip.SetCurve("", ClassIDs::Material, 0, "_Color.a", &alpha, true);
    // Resolving a material attribute does not consult the renderer, so slot 3 still yields a row;
    // the missing slot shows only when a write returns false.
    clip.SetCurve("", ClassIDs::Material, 0, "[3]._Color.a", &alpha, true);
    Animation& animation = SampleOn(actor, clip);
    // Sampling has already replaced the entry in slot 0, so the shared material is no longer the
    // one found there.
    auto* own = dynamic_cast<Material*>(ResolvePPtr(renderer->GetMaterial(0)));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(std::string(own->GetName()), "Skin (Instance)");
    EXPECT_TRUE(CurveBinder::WriteFloat(animation.GetBoundTargets()[0], 0.5f));
    EXPECT_EQ(ResolvePPtr(renderer->GetMaterial(0)), own) << "later writes go to the same copy";
    EXPECT_FALSE(CurveBinder::WriteFloat(animation.GetBoundTargets()[1], 0.5f)) << "a slot beyond the renderer's materials";
    // The refused write to slot 3 must not have enlarged the material list either.
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
}
TEST_F(CurveBindingTest, BlendShapeCurvesSetTheSkinnedMeshChannelTheyName)
{
    GameObject& actor = NewObject("Actor");
    GameObject& face = NewObject("Face", &actor);
    Mesh* mesh = CreateMeshObject();
    // The position in the channel list is what a curve binds to: Blink is 0 and Smile is 1.
    for (const char* name : {"Blink", "Smile"})
    {
        MeshBlendShapeChannel channel;
        channel.name.Assign(name, kMemGeometry);
        mesh->GetBlendShapeData().channels.push_back(channel);
    }
    auto* skin = static_cast<SkinnedMeshRenderer*>(AddComponentValidated(face, ClassIDs::SkinnedMeshRenderer, nullptr, nullptr));
    ASSERT_NE(skin, nullptr);
    // The mesh has to be in place before the clip is sampled, because the channel name is looked
    // up in it to find the index.
    skin->SetMesh(mesh);
    AnimationClip& clip = MakeClip("Grin", kWrapModeClampForever);
    const AnimationCurve grin = LinearCurve({{0.0f, 0.0f}, {1.0f, 80.0f}});
    clip.SetCurve("Face", ClassIDs::SkinnedMeshRenderer, 0, "blendShape.Smile", &grin, true);
    // A channel the mesh lacks binds nothing.
    clip.SetCurve("Face", ClassIDs::SkinnedMeshRenderer, 0, "blendShape.Frown", &grin, true);
    Animation& animation = SampleOn(actor, clip);
    ASSERT_EQ(animation.GetBoundTargets().size(), 2u);
    // The channel index sits above the 4 kind bits, so Smile gives 1 << 4 combined with the kind.
    EXPECT_EQ(animation.GetBoundTargets()[0].kind, (1u << 4) | uint32_t(kBoundBlendShape));
    EXPECT_EQ(animation.GetBoundTargets()[1].kind, uint32_t(kBoundUnbound));
    animation.GetState("Grin")->SetTime(0.5);
    animation.Sample();
    // Halfway from 0 to 80 is 40; Blink at index 0 has no curve and keeps its weight of 0.
    EXPECT_NEAR(skin->GetBlendShapeWeight(1), 40.0f, 1e-4f);
    EXPECT_EQ(skin->GetBlendShapeWeight(0), 0.0f);
}
} // namespace
} // namespace animtest
