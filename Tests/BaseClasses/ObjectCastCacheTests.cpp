#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ObjectCastCache.h"

namespace
{
// A small hierarchy with the shapes a cast can meet: a second base at a non-zero offset, a virtual
// base, an ambiguous base, and many unrelated leaf types that crowd the per-thread table.
struct CastRoot
{
    virtual ~CastRoot() = default;
    int rootValue = 1;
};

struct CastMixin
{
    virtual ~CastMixin() = default;
    int mixinValue = 2;
};

struct CastDerived : CastRoot
{
    int derivedValue = 3;
};

struct CastWithMixin : CastRoot, CastMixin
{
    int ownValue = 4;
};

struct CastVirtualLeft : virtual CastRoot
{
    int left = 5;
};

struct CastVirtualRight : virtual CastRoot
{
    int right = 6;
};

struct CastDiamond : CastVirtualLeft, CastVirtualRight
{
    int bottom = 7;
};

struct CastAmbiguousA : CastRoot
{
};

struct CastAmbiguousB : CastRoot
{
};

struct CastAmbiguous : CastAmbiguousA, CastAmbiguousB, CastMixin
{
};

template<int N>
struct CastLeaf : CastRoot
{
    int leafValue = N;
};

// Every cast the test makes, through the cache and through dynamic_cast, from a CastRoot and from a
// CastMixin source.
struct CastProbe
{
    const char* name;
    void* (*cached)(CastRoot*);
    void* (*direct)(CastRoot*);
};

template<class Target>
CastProbe CastProbeFor(const char* name)
{
    return CastProbe{name, [](CastRoot* object) -> void* { return CachedDynamicCast<Target>(object); },
                     [](CastRoot* object) -> void* { return dynamic_cast<Target*>(object); }};
}

template<int... N>
void CastAddLeaves(std::vector<std::unique_ptr<CastRoot>>& objects, std::integer_sequence<int, N...>)
{
    (objects.push_back(std::make_unique<CastLeaf<N>>()), ...);
}

TEST(ObjectCastCache, AnswersAsDynamicCastForEveryPairAndEveryShapeOfBase)
{
    std::vector<std::unique_ptr<CastRoot>> objects;
    objects.push_back(std::make_unique<CastRoot>());
    objects.push_back(std::make_unique<CastDerived>());
    objects.push_back(std::make_unique<CastWithMixin>());
    objects.push_back(std::make_unique<CastDiamond>());
    // More types than the table has slots, so that entries are replaced and met again.
    CastAddLeaves(objects, std::make_integer_sequence<int, 90>());

    const CastProbe probes[] = {CastProbeFor<CastRoot>("CastRoot"),         CastProbeFor<CastDerived>("CastDerived"),
                                CastProbeFor<CastWithMixin>("CastWithMixin"), CastProbeFor<CastMixin>("CastMixin"),
                                CastProbeFor<CastVirtualLeft>("CastVirtualLeft"), CastProbeFor<CastVirtualRight>("CastVirtualRight"),
                                CastProbeFor<CastDiamond>("CastDiamond"),       CastProbeFor<CastLeaf<7>>("CastLeaf<7>"),
                                CastProbeFor<CastLeaf<89>>("CastLeaf<89>")};
    // Three rounds: the first fills the table, the later ones read it back after replacements.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < objects.size(); ++i)
            for (const CastProbe& probe : probes)
                ASSERT_EQ(probe.cached(objects[i].get()), probe.direct(objects[i].get()))
                    << "object " << i << " to " << probe.name << " in round " << round;
}

TEST(ObjectCastCache, SecondBasesAndAmbiguousTargetsKeepTheirAnswers)
{
    CastWithMixin withMixin;
    CastAmbiguous ambiguous;
    CastDerived derived;
    // From a second base to the complete type and across to the first base, twice each, so that the
    // answer read from the table is checked against the one that filled it.
    CastMixin* mixins[] = {&withMixin, &ambiguous};
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(CachedDynamicCast<CastWithMixin>(mixins[0]), &withMixin);
        EXPECT_EQ(CachedDynamicCast<CastRoot>(mixins[0]), static_cast<CastRoot*>(&withMixin));
        EXPECT_EQ(CachedDynamicCast<CastAmbiguous>(mixins[1]), &ambiguous);
        EXPECT_EQ(CachedDynamicCast<CastRoot>(mixins[1]), nullptr) << "two CastRoot bases: no answer";
        EXPECT_EQ(CachedDynamicCast<CastMixin>(static_cast<CastRoot*>(&derived)), nullptr);
        EXPECT_EQ(CachedDynamicCast<CastRoot>(static_cast<CastRoot*>(nullptr)), nullptr);
    }
    // Two objects of one type: the remembered offset applies to each object's own address.
    CastWithMixin other;
    EXPECT_EQ(CachedDynamicCast<CastWithMixin>(static_cast<CastMixin*>(&other)), &other);
    EXPECT_EQ(CachedDynamicCast<CastWithMixin>(static_cast<CastMixin*>(&withMixin)), &withMixin);
}
}
