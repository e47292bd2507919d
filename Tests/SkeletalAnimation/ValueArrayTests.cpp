// Value arrays and masks: their shapes, lookups, the weighted and the layer blend, the loop-blend
// correction and the damped float.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

namespace
{
using namespace skarvel::math;

// Owns every array and mask that Make and MaskAll hand out and destroys them after the test. A
// test that creates a description or array by itself must also destroy it.
class ValueArrayTest : public ::testing::Test
{
protected:
    // One value of each type: bool, int, float, position, quaternion, scale, trigger.
    void SetUp() override
    {
        // The entries start without a type and get one in the loop below. This has to be finished
        // before Make or MaskAll is called, since both shape what they create by these types.
        description = ValueArrayConstant::Create(kValueTypeUnset, 7, allocator);
        const uint32_t types[7] = {kValueTypeBool, kValueTypeInt, kValueTypeFloat, kValueTypePosition, kValueTypeQuaternion, kValueTypeScale,
                                   kValueTypeTrigger};
        for (uint32_t i = 0; i < 7; ++i)
        {
            description->m_ValueArray[i].m_Type = types[i];
            description->m_ValueArray[i].m_ID = 100 + i;
            // The index is the slot within the array of the value's type. The trigger shares the
            // bool array and follows the bool, so it gets slot 1; every other value is alone in
            // its array and gets slot 0.
            description->m_ValueArray[i].m_Index = i == 6 ? 1 : 0;
        }
    }
    ValueArray* Make()
    {
        ValueArray* values = ValueArray::Create(description, allocator);
        made.push_back(values);
        return values;
    }
    ValueMask* MaskAll(bool flag)
    {
        ValueMask* mask = ValueMask::Create(description, allocator);
        ValueMask::Fill(*mask, flag);
        masks.push_back(mask);
        return mask;
    }
    void TearDown() override
    {
        // The reverse of the order of creation: the description goes last, after everything that
        // was shaped by it.
        for (ValueArray* values : made)
            ValueArray::Destroy(values, allocator);
        for (ValueMask* mask : masks)
            ValueMask::Destroy(mask, allocator);
        ValueArrayConstant::Destroy(description, allocator);
    }

    skarvel::memory::SkarvelAllocator allocator{kMemAnimation};
    ValueArrayConstant* description = nullptr;
    // Holds pointers, so references a test has taken from Make stay valid when the list grows.
    std::vector<ValueArray*> made;
    std::vector<ValueMask*> masks;
};

TEST_F(ValueArrayTest, ADescriptionShapesTheArraysAndTheMaskHasNoBoolFlags)
{
    ValueArray& values = *Make();
    EXPECT_EQ(values.m_BoolValues.count, 2u) << "the bool and the trigger";
    EXPECT_EQ(values.m_IntValues.count, 1u);
    // A new array starts at identity, with an unrotated quaternion and a scale of 1, not with all
    // zeros.
    EXPECT_EQ(values.m_QuaternionValues[0].w, 1.0f);
    EXPECT_EQ(values.m_ScaleValues[0].x, 1.0f);
    EXPECT_EQ(values.m_PositionValues[0].w, 0.0f);
    ValueMask& mask = *MaskAll(false);
    // The description has two values in the bool array, yet the mask made from it has no flags for
    // them.
    EXPECT_EQ(mask.m_BoolValues.count, 0u);
    EXPECT_EQ(mask.m_FloatValues.count, 1u);
    EXPECT_EQ(mask.m_ScaleValues.count, 1u);

    // The lookup returns the position in the description, not the slot in a typed array:
    // identifier 102 is the float at position 2, whose slot is 0.
    EXPECT_EQ(FindValueIndex(description, 102), 2);
    EXPECT_EQ(FindValueIndex(description, 999), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 100), -1);
    description->m_ValueArray[5].m_ID = 100;
    EXPECT_EQ(FindValueIndex(description, 100), 0) << "the first of two equal identifiers";
}

TEST_F(ValueArrayTest, AWeightedBlendFillsTheRestFromTheDefaultsAndAlignsQuaternions)
{
    ValueArray& a = *Make();
    ValueArray& b = *Make();
    ValueArray& defaults = *Make();
    ValueArray& out = *Make();
    a.m_FloatValues[0] = 4.0f;
    b.m_FloatValues[0] = 8.0f;
    defaults.m_FloatValues[0] = 2.0f;
    a.m_IntValues[0] = 1;
    b.m_IntValues[0] = 2;
    const float4 q = QuatNormalize(F4(0.1f, 0.2f, 0.3f, 0.9f));
    a.m_QuaternionValues[0] = q;
    b.m_QuaternionValues[0] = -q;
    const ValueArray* sources[2] = {&a, &b};
    // The weights add up to 0.5, so the defaults fill the other half: 1 + 2 + 1 = 4.
    const float quarter[2] = {0.25f, 0.25f};
    ValueArray::BlendWeighted(&defaults, out, sources, quarter, 2, *MaskAll(true));
    EXPECT_FLOAT_EQ(out.m_FloatValues[0], 0.25f * 4.0f + 0.25f * 8.0f + 0.5f * 2.0f);
    // Ints are not mixed; the heaviest source gives its value whole.
    EXPECT_EQ(out.m_IntValues[0], 1) << "the first of equally heavy sources";
    const float half[2] = {0.5f, 0.5f};
    // Here the weights add up to 1, so no defaults are needed and null is passed for them.
    ValueArray::BlendWeighted(nullptr, out, sources, half, 2, *MaskAll(true));
    EXPECT_NEAR(Dot4(out.m_QuaternionValues[0], q), 1.0f, 1e-6f) << "q and -q blend to q, not to nothing";
}

TEST_F(ValueArrayTest, ALayerBlendsOntoTheDefaultUntilItsFlagIsCleared)
{
    ValueArray& defaults = *Make();
    ValueArray& layer = *Make();
    ValueArray& out = *Make();
    defaults.m_FloatValues[0] = 10.0f;
    layer.m_FloatValues[0] = 2.0f;
    layer.m_IntValues[0] = 7;
    out.m_FloatValues[0] = 100.0f;
    ValueMask& defaultFlags = *MaskAll(true);
    // The default's flag is still set, so the layer is added to the default, 10 + 2 = 12, and the
    // 100 in the output is ignored. The call clears the flag, and since all the calls share these
    // flags, their order matters.
    ValueArray::BlendLayer(defaults, layer, *MaskAll(true), true, out, defaultFlags, 1.0f);
    EXPECT_EQ(out.m_FloatValues[0], 12.0f) << "additive onto the default";
    EXPECT_EQ(defaultFlags.m_FloatValues[0], 0);
    ValueArray::BlendLayer(defaults, layer, *MaskAll(true), true, out, defaultFlags, 1.0f);
    EXPECT_EQ(out.m_FloatValues[0], 14.0f) << "then onto the output";
    // No longer additive: halfway from the 14 in the output to the layer's 2 is 8.
    ValueArray::BlendLayer(defaults, layer, *MaskAll(true), false, out, defaultFlags, 0.5f);
    EXPECT_EQ(out.m_FloatValues[0], 8.0f);
    EXPECT_EQ(out.m_IntValues[0], 7) << "an int takes the layer's value only above half weight";
    // The output already held 7, the same as the layer, so it needs another value to show whether
    // the next call writes it. At exactly half weight it does not.
    out.m_IntValues[0] = 3;
    ValueArray::BlendLayer(defaults, layer, *MaskAll(true), false, out, defaultFlags, 0.5f);
    EXPECT_EQ(out.m_IntValues[0], 3);
    ValueArray::BlendLayer(defaults, layer, *MaskAll(true), false, out, defaultFlags, 1.0f);
    EXPECT_EQ(out.m_FloatValues[0], 2.0f) << "weight 1 copies the layer";
}

TEST_F(ValueArrayTest, TheLoopBlendJoinsTheEndToTheStartAndTheDamperMovesByItsShare)
{
    ValueArray& start = *Make();
    ValueArray& stop = *Make();
    ValueArray& values = *Make();
    start.m_FloatValues[0] = 1.0f;
    stop.m_FloatValues[0] = 3.0f;
    values.m_FloatValues[0] = 3.0f;
    // The last argument scales the gap between start and end, 1 - 3 = -2. At 0 nothing is added;
    // at 1 the value becomes 3 - 2 = 1.
    ValueArray::AddLoopBlend(start, stop, values, *MaskAll(true), 0.0f);
    EXPECT_EQ(values.m_FloatValues[0], 3.0f);
    ValueArray::AddLoopBlend(start, stop, values, *MaskAll(true), 1.0f);
    EXPECT_EQ(values.m_FloatValues[0], 1.0f) << "at the end the value lands on its start";

    struct Case
    {
        float dampTime, deltaTime, expected;
    };
    // Without damping the value jumps to the target. With a damp time equal to the time step it
    // goes half the way, from 0 to 5. A negative time step moves it just as far as a positive one.
    for (const Case& c : {Case{0.0f, 0.1f, 10.0f}, Case{0.1f, 0.1f, 5.0f}, Case{0.1f, -0.1f, 5.0f}})
    {
        FloatDamper damper{c.dampTime, 0.0f};
        EXPECT_FLOAT_EQ(damper.Update(10.0f, c.deltaTime), c.expected) << c.dampTime << " " << c.deltaTime;
    }
}

TEST_F(ValueArrayTest, IndexMapCopiesMoveOnlyValuesOfTheSameType)
{
    // Another shape: a trigger where the fixture has its bool, a float, and a bool where it has its trigger.
    ValueArrayConstant* other = ValueArrayConstant::Create(kValueTypeUnset, 3, allocator);
    // The bool and the trigger have changed places, but both layouts keep them in the bool array.
    // A copy that looked only at slots would move them without any sign of an error.
    const uint32_t types[3] = {kValueTypeTrigger, kValueTypeFloat, kValueTypeBool};
    for (uint32_t i = 0; i < 3; ++i)
    {
        other->m_ValueArray[i].m_Type = types[i];
        other->m_ValueArray[i].m_Index = i == 2 ? 1 : 0;
    }
    ValueArray* shaped = ValueArray::Create(other, allocator);
    ValueArray& values = *Make();
    // Both are set to true so that a wrong copy would show in the new array's false values.
    values.m_BoolValues[0] = true;
    values.m_BoolValues[1] = true;
    values.m_FloatValues[0] = 4.0f;
    // Entry i gives, for value i of the other shape, its position in the fixture's description.
    // Here the trigger is paired with the bool at 0, the float with the float at 2, and the bool
    // with the trigger at 6, so only the middle pair has matching types.
    const int32_t toOther[3] = {0, 2, 6};
    ValueArray::Gather(*description, values, *other, *shaped, toOther);
    EXPECT_EQ(shaped->m_FloatValues[0], 4.0f);
    EXPECT_FALSE(shaped->m_BoolValues[0]) << "a bool is no trigger";
    EXPECT_FALSE(shaped->m_BoolValues[1]) << "a trigger is no bool";

    shaped->m_BoolValues[0] = true;
    shaped->m_BoolValues[1] = true;
    shaped->m_FloatValues[0] = 9.0f;
    ValueArray& back = *Make();
    // The same map serves the way back; only the source and the target change places.
    ValueArray::Scatter(*other, *shaped, *description, back, toOther);
    EXPECT_EQ(back.m_FloatValues[0], 9.0f);
    EXPECT_FALSE(back.m_BoolValues[0]);
    EXPECT_FALSE(back.m_BoolValues[1]);
    // These two were not made through the fixture, so they are destroyed here, the array before
    // its description.
    ValueArray::Destroy(shaped, allocator);
    ValueArrayConstant::Destroy(other, allocator);
}
} // namespace
