// Resolving the skeletal runtime's hashed bindings to fields, flags and custom binders, and applying
// values through them.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/Animation/PropertyBindingCache.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"

namespace animtest
{
namespace
{
// Binds hashed descriptions of curves to live objects and moves values through the resulting
// records. A test describes the curve with Binding, hands it to the cache with the transform it
// applies to, and gets back a type code and a filled BoundProperty; values then go through
// SetFloat, SetObjectRef or, for many records at once, ApplyFloats. The cache is one shared
// instance, so script tables built by one test can still be there in the next. Custom bindings
// take a different route, through a binder chosen by their type number.
class PropertyBindingCacheTest : public AnimationSceneTest
{
protected:
    static GenericBinding Binding(int32_t classID, const char* attribute, uint32_t path = 0, int32_t script = 0, bool reference = false)
    {
        GenericBinding binding;
        binding.classID = uint16_t(classID);
        binding.attribute = GenericBindingHash(attribute);
        binding.path = path;
        binding.script = script;
        binding.isPPtrCurve = reference ? 1 : 0;
        return binding;
    }
    PropertyBindingCache& Cache() { return *PropertyBindingCache::Get(); }
};

TEST_F(PropertyBindingCacheTest, AChildsActiveFlagBindsButTheAnimatedRootsDoesNot)
{
    GameObject& actor = NewObject("Actor");
    GameObject& light = NewObject("Light", &actor);
    BoundProperty bound;
    // The object comes from the transform argument, not from a search for the path. 99 is just a
    // path other than 0, and 0 names the animated root itself.
    EXPECT_EQ(Cache().BindFloat(Binding(ClassIDs::GameObject, "m_IsActive", 99), TransformOf(light), bound), PropertyBindingCache::kBoundTypeBool);
    EXPECT_EQ(bound.kind, 7);
    // The result is false although the flag does flip, unlike script fields, where a changed value
    // returns true.
    EXPECT_FALSE(bound.SetFloat(0.0005f));
    EXPECT_FALSE(light.IsSelfActive());
    EXPECT_EQ(bound.GetFloat(), 0.0f);
    BoundProperty root;
    EXPECT_EQ(Cache().BindFloat(Binding(ClassIDs::GameObject, "m_IsActive", 0), TransformOf(actor), root), PropertyBindingCache::kNotBound);
}

TEST_F(PropertyBindingCacheTest, ScriptFieldsBindByTheHashOfTheirDottedPath)
{
    GameObject& actor = NewObject("Actor");
    Ref<EventNotes> notes = AddNotes(actor);
    const int32_t script = ScriptOf(*notes);
    struct Case
    {
        const char* attribute;
        bool reference;
        int32_t type;
    };
    // A reference field answers with the class ID of what it refers to, here Transform, instead of
    // one of the value types. The kind of curve must also match the field: a float curve on
    // "target" and a reference curve on "glow" both stay unbound.
    const Case cases[] = {
        {"glow", false, PropertyBindingCache::kBoundTypeFloat},
        {"offset.y", false, PropertyBindingCache::kBoundTypeFloat},
        {"lit", false, PropertyBindingCache::kBoundTypeBool},
        {"target", true, ClassIDs::Transform},
        {"target", false, PropertyBindingCache::kNotBound},
        {"glow", true, PropertyBindingCache::kNotBound},
        {"nothing", false, PropertyBindingCache::kNotBound},
    };
    for (const Case& c : cases)
    {
        BoundProperty bound;
        EXPECT_EQ(Cache().BindFloat(Binding(ClassIDs::ScriptBehaviour, c.attribute, 0, script, c.reference), TransformOf(actor), bound), c.type)
            << c.attribute << (c.reference ? " as a reference" : "");
    }
    BoundProperty offsetY;
    // The nested field is found by one hash over the whole text "offset.y", not by a step for each
    // part.
    Cache().BindFloat(Binding(ClassIDs::ScriptBehaviour, "offset.y", 0, script), TransformOf(actor), offsetY);
    EXPECT_TRUE(offsetY.SetFloat(2.0f));
    EXPECT_EQ(notes->offset.y, 2.0f);
    EXPECT_FALSE(offsetY.SetFloat(2.0f)) << "the same value is no change";

    BoundProperty target;
    Cache().BindObjectRef(Binding(ClassIDs::ScriptBehaviour, "target", 0, script, true), TransformOf(actor), target);
    // References travel as instance IDs in both directions, while the script's field ends up
    // holding the object itself.
    EXPECT_TRUE(target.SetObjectRef(TransformOf(actor).GetInstanceID()));
    ASSERT_TRUE(notes->target);
    EXPECT_EQ(target.GetObjectRef(), TransformOf(actor).GetInstanceID());

    const size_t tables = Cache().GetScriptTableCount();
    // Only a lower bound, because other tests may have left tables of their own.
    EXPECT_GE(tables, 1u);
    // Releasing empties the shared cache but does not disable it: the next bind of a script field
    // fills it again.
    PropertyBindingCache::ReleaseScriptTables();
    EXPECT_EQ(Cache().GetScriptTableCount(), 0u);
    BoundProperty again;
    EXPECT_EQ(Cache().BindFloat(Binding(ClassIDs::ScriptBehaviour, "glow", 0, script), TransformOf(actor), again),
              PropertyBindingCache::kBoundTypeFloat)
        << "the table is built again";
}

TEST_F(PropertyBindingCacheTest, BoolFieldsStoreTheThresholdAndAppliedRunsPostLoadOncePerTarget)
{
    GameObject& actor = NewObject("Actor");
    Ref<EventNotes> notes = AddNotes(actor);
    const int32_t script = ScriptOf(*notes);
    std::vector<BoundProperty> records(3);
    Cache().BindFloat(Binding(ClassIDs::ScriptBehaviour, "lit", 0, script), TransformOf(actor), records[0]);
    Cache().BindFloat(Binding(ClassIDs::ScriptBehaviour, "glow", 0, script), TransformOf(actor), records[1]);
    Cache().BindFloat(Binding(ClassIDs::ScriptBehaviour, "offset.x", 0, script), TransformOf(actor), records[2]);
    EXPECT_TRUE(records[0].SetFloat(0.5f));
    EXPECT_TRUE(notes->lit);
    EXPECT_TRUE(records[0].SetFloat(0.0005f));
    // Going from true back to false counts as a change, so both calls above return true. The flag
    // is now off, and the 1.0 applied below changes it once more.
    EXPECT_FALSE(notes->lit);

    const float values[3] = {1.0f, 0.25f, 3.0f};
    // Cleared so that only notifications caused by the two ApplyFloats calls are counted.
    notes->appliedCount = 0;
    BoundProperty::ApplyFloats(records.data(), values, records.size());
    EXPECT_EQ(notes->appliedCount, 1) << "three changed fields of one component";
    EXPECT_EQ(notes->glow, 0.25f);
    // The fields already hold these values, so no record reports a change and the component is not
    // told again.
    BoundProperty::ApplyFloats(records.data(), values, records.size());
    EXPECT_EQ(notes->appliedCount, 1) << "nothing changed, nothing told";
}

TEST_F(PropertyBindingCacheTest, CustomBindingsNeedTheirComponentAndARegisteredBinder)
{
    GameObject& bare = NewObject("Bare");
    GenericBinding material = Binding(ClassIDs::Renderer, "material._Color.a");
    // GenerateBinding fills the description for the material property, but the custom type is set
    // by hand afterwards; that number is what the cache uses to pick the binder.
    ASSERT_TRUE(GetRendererMaterialAnimationBinding()->GenerateBinding("material._Color.a", false, material));
    material.customType = uint8_t(RendererMaterialAnimationBinding::kCustomBindingType);
    BoundProperty bound;
    // A marker value, so that a write to the record during the failed bind would show.
    bound.kind = 55;
    EXPECT_EQ(Cache().BindFloat(material, TransformOf(bare), bound), PropertyBindingCache::kNotBound);
    EXPECT_EQ(bound.kind, 55) << "a failed custom bind leaves the record alone";

    GameObject& drawn = NewObject("Drawn");
    AddComponentValidated(drawn, ClassIDs::MeshRenderer, nullptr, nullptr);
    // The binding names the base class Renderer, and the MeshRenderer on this object satisfies it.
    EXPECT_EQ(Cache().BindFloat(material, TransformOf(drawn), bound), IAnimationBinding::kBindFloat);
    EXPECT_EQ(bound.binder, GetRendererMaterialAnimationBinding());
    GenericBinding unknown = material;
    unknown.customType = 19;
    EXPECT_EQ(Cache().BindFloat(unknown, TransformOf(drawn), bound), PropertyBindingCache::kNotBound) << "no binder of that type";
}

TEST_F(PropertyBindingCacheTest, ComponentFieldsBindAndTheAnimatorsParametersAreLeftToItsController)
{
    GameObject& lamp = NewObject("Lamp");
    Component* light = AddComponentValidated(lamp, ClassIDs::Light, nullptr, nullptr);
    BoundProperty bound;
    EXPECT_EQ(Cache().BindFloat(Binding(ClassIDs::Light, "m_Intensity"), TransformOf(lamp), bound), PropertyBindingCache::kBoundTypeFloat);
    EXPECT_EQ(bound.target, light);
    BoundProperty parameter;
    // The lamp has no Animator at all, yet the bind succeeds as a float with a null target. A
    // bound type therefore does not promise an object to write to.
    EXPECT_EQ(Cache().BindFloat(Binding(ClassIDs::Animator, "Speed"), TransformOf(lamp), parameter), PropertyBindingCache::kBoundTypeFloat);
    EXPECT_EQ(parameter.target, nullptr);
    // The same field bound as a float above; asked for as a reference, it is refused because it
    // holds no object.
    EXPECT_EQ(Cache().BindObjectRef(Binding(ClassIDs::Light, "m_Intensity", 0, 0, true), TransformOf(lamp), bound),
              PropertyBindingCache::kNotBound);
}
} // namespace
} // namespace animtest
