/*
 * Gives the four-bone skin weight its hash and two kinds of equality, and registers it for
 * scripts. Both comparisons need the same indexes in the same slots; after that EqualsObject
 * compares the weights exactly, while OperatorEqual packs them into a Vector4 and uses that type's
 * tolerant operator. The hash fits the exact kind: two values that only OperatorEqual calls equal
 * can hash differently.
 */
#include "Scripts/Engine/BoneWeight.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
namespace
{
Vector4 BoneWeightWeights(const BoneWeight& weight)
{
    return Vector4(weight.m_Weight0, weight.m_Weight1, weight.m_Weight2, weight.m_Weight3);
}

// Compares slot by slot: bones 1, 2 against bones 2, 1 differ, even if their weights are swapped
// to match.
bool BoneWeightSameIndexes(const BoneWeight& a, const BoneWeight& b)
{
    return a.m_BoneIndex0 == b.m_BoneIndex0 && a.m_BoneIndex1 == b.m_BoneIndex1 && a.m_BoneIndex2 == b.m_BoneIndex2 &&
           a.m_BoneIndex3 == b.m_BoneIndex3;
}
} // namespace

int32_t BoneWeight::GetHashCode() const
{
    using detail::FloatBits;
    // The shifts depend on the slot, so moving a number to another slot usually changes the hash.
    // With all weights 0 and indexes 1, 2, 4, 2 the index terms are 1, 8, 1 and 1, which XOR to 9.
    return m_BoneIndex0 ^ (m_BoneIndex1 << 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^ (FloatBits(m_Weight0) << 5) ^
           (FloatBits(m_Weight1) << 4) ^ (FloatBits(m_Weight2) >> 4) ^ (FloatBits(m_Weight3) >> 3);
}

bool BoneWeight::EqualsObject(const scripting::Value& other) const
{
    const BoneWeight* weight = detail::UnboxedAs<BoneWeight>(other);
    // The null test covers a value that is no BoneWeight and must come before the dereference.
    if (weight == nullptr || !BoneWeightSameIndexes(*this, *weight))
        return false;
    // The weights compared as a four-vector by its exact object equality.
    using detail::FloatEquals;
    return FloatEquals(m_Weight0, weight->m_Weight0) && FloatEquals(m_Weight1, weight->m_Weight1) &&
           FloatEquals(m_Weight2, weight->m_Weight2) && FloatEquals(m_Weight3, weight->m_Weight3);
}

bool BoneWeight::OperatorEqual(const BoneWeight& a, const BoneWeight& b)
{
    // Weights of 0.5 and 0.500001 in one slot still pass here, as the squared difference is about
    // 1e-12.
    return BoneWeightSameIndexes(a, b) && Vector4::OperatorEqual(BoneWeightWeights(a), BoneWeightWeights(b));
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::BoneWeight, "QuarnEngine.dll", "QuarnEngine", "BoneWeight")
{
    using QuarnEngine::BoneWeight;
    // The fields are private to scripts, which go through the properties below.
    c.Field("m_Weight0", &BoneWeight::m_Weight0, scripting::kFieldPrivate);
    c.Field("m_Weight1", &BoneWeight::m_Weight1, scripting::kFieldPrivate);
    c.Field("m_Weight2", &BoneWeight::m_Weight2, scripting::kFieldPrivate);
    c.Field("m_Weight3", &BoneWeight::m_Weight3, scripting::kFieldPrivate);
    c.Field("m_BoneIndex0", &BoneWeight::m_BoneIndex0, scripting::kFieldPrivate);
    c.Field("m_BoneIndex1", &BoneWeight::m_BoneIndex1, scripting::kFieldPrivate);
    c.Field("m_BoneIndex2", &BoneWeight::m_BoneIndex2, scripting::kFieldPrivate);
    c.Field("m_BoneIndex3", &BoneWeight::m_BoneIndex3, scripting::kFieldPrivate);
    c.Property<&BoneWeight::get_weight0, &BoneWeight::set_weight0>("weight0");
    c.Property<&BoneWeight::get_weight1, &BoneWeight::set_weight1>("weight1");
    c.Property<&BoneWeight::get_weight2, &BoneWeight::set_weight2>("weight2");
    c.Property<&BoneWeight::get_weight3, &BoneWeight::set_weight3>("weight3");
    c.Property<&BoneWeight::get_boneIndex0, &BoneWeight::set_boneIndex0>("boneIndex0");
    c.Property<&BoneWeight::get_boneIndex1, &BoneWeight::set_boneIndex1>("boneIndex1");
    c.Property<&BoneWeight::get_boneIndex2, &BoneWeight::set_boneIndex2>("boneIndex2");
    c.Property<&BoneWeight::get_boneIndex3, &BoneWeight::set_boneIndex3>("boneIndex3");
    c.Method<&BoneWeight::GetHashCode>("GetHashCode").Method<&BoneWeight::EqualsObject>("EqualsObject");
    c.Method<&BoneWeight::OperatorEqual>("OperatorEqual").Method<&BoneWeight::OperatorNotEqual>("OperatorNotEqual");
}
