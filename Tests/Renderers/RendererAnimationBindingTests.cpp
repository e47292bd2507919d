/*
 * Checks how animation curves reach a renderer: an attribute string is turned into a packed
 * number, that number is bound to a renderer, and values are then written and read through the
 * bound property. One binding handles material properties, whose values land in the renderer's own
 * property block; the other handles material slots, whose values are object references.
 * GenerateBinding must come before BindValue, and the bound property needs its target set before a
 * value is read or written.
 */
#include <gtest/gtest.h>

#include "RendererTestSupport.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

TEST(RendererAnimationBindingTest, MaterialPropertyNames)
{
    ASSERT_TRUE(IsPropertyNameRegistryReady());
    const RendererMaterialAnimationBinding binding;
    // The suffix decides the kind: r, g, b, a give kind 1, x, y, z, w style letters give kind 0,
    // and no suffix gives kind 2 with component 0. The component is the letter's place, so a is 3
    // and z is 2. A suffix of two letters, an unknown letter or an empty one is refused, as is a
    // curve of object references.
    const struct
    {
        const char* attribute;
        bool reference;
        bool accepted;
        const char* name;
        uint32_t kind;
        uint32_t component;
    } cases[] = {
        {"material._Color.a", false, true, "_Color", 1, 3},
        {"material._Color.r", false, true, "_Color", 1, 0},
        {"material._MainTex_ST.z", false, true, "_MainTex_ST", 0, 2},
        {"material._MainTex_ST.x", false, true, "_MainTex_ST", 0, 0},
        {"material._Glossiness", false, true, "_Glossiness", 2, 0},
        {"material._Color.rg", false, false, "", 0, 0},
        {"material._Color.q", false, false, "", 0, 0},
        {"material._Color.", false, false, "", 0, 0},
        {"material._Color.a", true, false, "", 0, 0},
        {"materials._Color.a", false, false, "", 0, 0},
    };
    for (const auto& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(binding.GenerateBinding(c.attribute, c.reference, generic), c.accepted) << c.attribute;
        // A refused attribute leaves nothing in the binding worth comparing.
        if (!c.accepted)
            continue;
        EXPECT_EQ(RendererMaterialAnimationBinding::GetKind(generic.attribute), c.kind) << c.attribute;
        EXPECT_EQ(RendererMaterialAnimationBinding::GetComponent(generic.attribute), c.component) << c.attribute;
        // At this stage the packed number holds the hash of the name without its component suffix;
        // a property ID replaces it only on binding.
        EXPECT_EQ(RendererMaterialAnimationBinding::GetHashOrID(generic.attribute), HashPropertyName(c.name)) << c.attribute;
    }
}

TEST(RendererAnimationBindingTest, MaterialArrayNames)
{
    const RendererAnimationBinding binding;
    // The index is kept as an unsigned 32-bit number, so -2 is accepted and becomes 0xFFFFFFFE,
    // while -1 is refused. A missing bracket, an empty index, a number beyond 32 bits and a curve
    // that is not of references are refused too.
    const struct
    {
        const char* attribute;
        bool reference;
        bool accepted;
        uint32_t index;
    } cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},
        {"m_Materials.Array.data[0]", true, true, 0},
        {"m_Materials.Array.data[2]", false, false, 0},
        {"m_Materials.Array.data[2", true, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[-2]", true, true, 0xFFFFFFFEu},
        {"m_Materials.Array.data[]", true, false, 0},
        {"m_Materials.Array.data[99999999999]", true, false, 0},
        {"m_Other.Array.data[2]", true, false, 0},
    };
    for (const auto& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(binding.GenerateBinding(c.attribute, c.reference, generic), c.accepted) << c.attribute;
        if (c.accepted)
        {
            EXPECT_EQ(generic.attribute, c.index) << c.attribute;
        }
    }
}

TEST_F(RendererTest, MaterialReferencesAnimateOnlyExistingSlots)
{
    MeshRenderer& renderer = AddMeshRenderer(MakeObject());
    renderer.SetMaterialCount(2);
    const RendererAnimationBinding binding;
    GenericBinding generic;
    // Slot 1 is the last of the two slots, so this is the highest index that can take a value.
    ASSERT_TRUE(binding.GenerateBinding("m_Materials.Array.data[1]", true, generic));
    BoundProperty bound;
    bound.target = &renderer;
    EXPECT_EQ(binding.BindValue(renderer, generic, bound), IAnimationBinding::kBindMaterialReference);
    binding.SetPPtrValue(bound, 1234);
    EXPECT_EQ(renderer.GetMaterial(1), 1234);
    EXPECT_EQ(binding.GetPPtrValue(bound), 1234);

    // Set by hand to a slot past the end. The write must be dropped without growing the material
    // list, and the read must give 0.
    bound.boundAttribute = 5;
    binding.SetPPtrValue(bound, 99);
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    EXPECT_EQ(GetRendererAnimationBinding(), nullptr) << "no animation module in this program, so no bindings were made";
}

TEST_F(RendererTest, AnimatedPropertyValuesGoToTheRenderersOwnBlock)
{
    MeshRenderer& renderer = AddMeshRenderer(MakeObject());
    const RendererMaterialAnimationBinding binding;
    BoundProperty bound;
    bound.target = &renderer;
    // Binds again into the same bound property, whose target stays set, so each call redirects the
    // reads and writes that follow it.
    const auto bind = [&](const char* attribute) {
        GenericBinding generic;
        EXPECT_TRUE(binding.GenerateBinding(attribute, false, generic)) << attribute;
        EXPECT_EQ(binding.BindValue(renderer, generic, bound), IAnimationBinding::kBindFloat) << attribute;
    };

    bind("material._AnimTint.b");
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f) << "no block and no material has it";
    binding.SetFloatValue(bound, 0.25f);
    // The write created the block; binding and reading alone had nothing to store.
    ASSERT_NE(renderer.GetCustomProperties(), nullptr);
    EXPECT_EQ(binding.GetFloatValue(bound), 0.25f);

    bind("material._AnimOffset.z");
    binding.SetFloatValue(bound, 3.0f);
    EXPECT_EQ(binding.GetFloatValue(bound), 3.0f);
    // Read straight from the block, to show that component z lands in element 2 of the stored
    // vector and not in a property of its own.
    const float* stored = renderer.GetCustomProperties()->GetVector(PropertyIDForName("_AnimOffset"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored[2], 3.0f);

    // Every frame's value replaces the last.
    bind("material._AnimGloss");
    binding.SetFloatValue(bound, 1.0f);
    // Taken between two writes of the same property, so a different hash afterwards can only come
    // from the new value.
    const uint32_t hash = renderer.GetCustomProperties()->GetHash();
    binding.SetFloatValue(bound, 2.0f);
    EXPECT_EQ(binding.GetFloatValue(bound), 2.0f);
    EXPECT_NE(renderer.GetCustomProperties()->GetHash(), hash);
    // Tint, offset and gloss: the second write to the gloss replaced its value and added no fourth
    // entry.
    EXPECT_EQ(renderer.GetCustomProperties()->GetProperties().size(), 3u);
}

TEST_F(RendererTest, APropertyNoNameMatchesBindsToNoProperty)
{
    MeshRenderer& renderer = AddMeshRenderer(MakeObject());
    const RendererMaterialAnimationBinding binding;
    GenericBinding generic;
    // Built by hand: kind 2 in the top two bits and a hash in the low 28. The exclusive or alters
    // the hash so that it is not the one of the name given here.
    generic.attribute = 2u << 30 | (HashPropertyName("_NeverRegisteredAnywhere") ^ 0x0ABCDEFu);
    BoundProperty bound;
    int32_t id = 0;
    FindPropertyIDByHash(&id, generic.attribute & 0x0FFFFFFFu);
    // The rest of the test means something only if no registered property has this hash.
    ASSERT_EQ(id, -1);
    bound.target = &renderer;
    EXPECT_EQ(binding.BindValue(renderer, generic, bound), IAnimationBinding::kBindFloat);
    // The missing ID of -1, cut to 28 bits, is 0x0FFFFFFF; the kind above it is kept. Binding
    // still succeeds, and reading gives 0.
    EXPECT_EQ(bound.boundAttribute, 2u << 30 | 0x0FFFFFFFu);
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f);
}
