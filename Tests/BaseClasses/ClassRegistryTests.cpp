#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/ClassIDTable.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

namespace
{
class ClassRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureTestClassesRegistered(); }
};

TEST_F(ClassRegistryTest, EveryKnownClassResolvesToItsNameBaseAndKind)
{
    struct Case
    {
        int32_t classID;
        int32_t baseClassID;
        const char* name;
        bool isAbstract;
    };
    // Spot checks across the table, deep chains and the classes whose code this area holds.
    const Case cases[] = {
        {0, 0, "Object", true},
        {18, 0, "EditorExtension", false},
        {9, 0, "GameManager", true},
        {6, 9, "GlobalGameManager", true},
        {3, 9, "LevelGameManager", true},
        {78, 6, "TagManager", false},
        {130, 18, "NamedObject", true},
        {224, 4, "RectTransform", false},
        {89, 28, "Cubemap", false},
        {83, 271, "AudioClip", false},
        {115, 49, "ScriptAsset", false},
        {300, 6, "RuntimeInitializeOnLoadManager", false},
        {302, 8, "CloudServiceHandlerBehaviour", false},
        {229, 230, "AnchoredJoint2D", true},
        {185, 21, "ProceduralMaterial", false},
        {157, 3, "LightmapSettings", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ClassRTTI* rtti = LookupClassRTTI(c.classID);
        ASSERT_NE(rtti, nullptr);
        EXPECT_EQ(rtti->name, c.name);
        EXPECT_EQ(GetBaseClassID(c.classID), c.baseClassID);
        EXPECT_EQ(rtti->isAbstract, c.isAbstract);
        EXPECT_EQ(ClassNameToID(c.name), c.classID);
        EXPECT_STREQ(ClassIDToName(c.classID), c.name);
    }

    // 120 classes below Object; 19 of them abstract.
    int registered = 0;
    int abstract = 0;
    for (int32_t id = 0; id < kClassIDCount; ++id)
    {
        const ClassRTTI* rtti = LookupClassRTTI(id);
        if (rtti == nullptr || FindKnownClassType(id) == nullptr)
            continue;
        ++registered;
        abstract += rtti->isAbstract ? 1 : 0;
    }
    EXPECT_EQ(registered, 120);
    EXPECT_EQ(abstract, 19);
}

TEST_F(ClassRegistryTest, UnknownNamesAndIDsGiveTheirEmptyAnswers)
{
    EXPECT_EQ(ClassNameToID("Transform"), 4);
    EXPECT_EQ(ClassNameToID(std::string("transform")), -1);
    EXPECT_EQ(ClassNameToID(nullptr), -1);
    EXPECT_STREQ(ClassIDToName(17), "");
    EXPECT_EQ(LookupClassRTTI(17), nullptr);
    EXPECT_EQ(GetBaseClassID(0), 0);
    EXPECT_EQ(GetBaseClassID(17), 0);
}

TEST_F(ClassRegistryTest, ClassIDsOnEitherSideOfTheNativeRangeKeepTheirRecords)
{
    // The native IDs are looked up by index; IDs past them (and below zero) by the tree.
    RegisterClassType(kClassIDCount, ClassIDs::Object, "ClassJustPastTheNativeRange", 8, nullptr, false);
    RegisterClassType(50000, ClassIDs::Object, "ClassFarPastTheNativeRange", 8, nullptr, true);
    struct Case
    {
        int32_t classID;
        const char* name; // null: no record
    };
    const Case cases[] = {
        {kClassIDCount - 1, "CloudServiceHandlerBehaviour"},
        {kClassIDCount, "ClassJustPastTheNativeRange"},
        {kClassIDCount + 1, nullptr},
        {50000, "ClassFarPastTheNativeRange"},
        {-1, nullptr},
        {INT32_MIN, nullptr},
        {INT32_MAX, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        const ClassRTTI* rtti = LookupClassRTTI(c.classID);
        if (c.name == nullptr)
        {
            EXPECT_EQ(rtti, nullptr);
            EXPECT_STREQ(ClassIDToName(c.classID), "");
            continue;
        }
        ASSERT_NE(rtti, nullptr);
        EXPECT_EQ(rtti->classID, c.classID);
        EXPECT_EQ(rtti->name, c.name);
        EXPECT_STREQ(ClassIDToName(c.classID), c.name);
        EXPECT_EQ(ClassNameToID(c.name), c.classID);
    }
}

TEST_F(ClassRegistryTest, DerivationFollowsTheRegisteredBases)
{
    struct Case
    {
        int32_t derived;
        int32_t base;
        bool expected;
    };
    const Case cases[] = {
        {2, 8, false},    // Component from Behaviour
        {114, 2, true},   // ScriptBehaviour from Component
        {114, 8, true},   // ScriptBehaviour from Behaviour
        {231, 18, true},  // SpringJoint2D, seven classes deep
        {231, 230, true}, //
        {224, 2, true},   // RectTransform through Transform
        {4, 224, false},  //
        {78, 9, true},    // TagManager is a GameManager
        {78, 3, false},   //
        {104, 3, true},   // RenderSettings is a scene manager
        {17, 0, false},   // unregistered
        {0, 17, false},   //
        {400, 0, false},  // outside the ClassID space
        {-3, 0, false},   //
        {200, 18, true},  // a class registered by a test
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDerivedFrom(c.derived, c.base), c.expected) << c.derived << " from " << c.base;

    for (int32_t id = 0; id < kClassIDCount; ++id)
    {
        if (LookupClassRTTI(id) == nullptr)
            continue;
        EXPECT_TRUE(IsDerivedFrom(id, id)) << id;
        EXPECT_TRUE(IsDerivedFrom(id, 0)) << id;
    }
}

TEST_F(ClassRegistryTest, FindDerivedClassIDsListsAscendingAndCanSkipAbstract)
{
    std::vector<int32_t> concrete;
    FindDerivedClassIDs(ClassIDs::Behaviour, concrete, true);
    EXPECT_TRUE(std::is_sorted(concrete.begin(), concrete.end()));
    for (int32_t abstract : {8, 53, 133, 180, 181, 230, 229, 248})
        EXPECT_EQ(std::count(concrete.begin(), concrete.end(), abstract), 0) << abstract;
    for (int32_t expected : {20, 58, 81, 114, 131, 164, 231, 249, 302})
        EXPECT_EQ(std::count(concrete.begin(), concrete.end(), expected), 1) << expected;

    std::vector<int32_t> all;
    FindDerivedClassIDs(ClassIDs::Joint2D, all, false);
    EXPECT_EQ(all, (std::vector<int32_t>{229, 230, 231, 232}));
}

TEST_F(ClassRegistryTest, CallbackTableGrowsAndReportsDuplicates)
{
    LogCapture log;
    static int initialized = 0;
    ASSERT_LT(GetClassCallbackTableSize(), 300u);
    RegisterClassCallbacks(299, nullptr, [] { ++initialized; }, nullptr, nullptr);
    EXPECT_EQ(GetClassCallbackTableSize(), 300u);
    EXPECT_TRUE(log.messages.empty());
    RegisterClassCallbacks(299, nullptr, [] { initialized += 10; }, nullptr, nullptr);
    EXPECT_EQ(log.Count("ClassID: 299 is already registered. ClassID's have to be unique"), 1u);
    CallClassInitializers();
    EXPECT_EQ(initialized, 10); // the later entry replaced the first
}
}
