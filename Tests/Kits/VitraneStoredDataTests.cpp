// What stored scenes rely on in the bar kit: its declared classes (both its own and its copy of the
// sprite GUI) against the listing kept beside the tests, and fields stored by earlier versions under
// their former names, read into the fields of today.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Runtime/Scripting/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Vitrane/VitraneFollowObject.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
// The bar and the follower as earlier versions stored them.
class StoredBarOfOld final : public QuarnEngine::ScriptBehaviour
{
public:
    int32_t valueCurrent = 0;
    int32_t minValue = 0;
    int32_t maxValue = 100;
};
class StoredFollowerOfOld final : public QuarnEngine::ScriptBehaviour
{
public:
    QuarnEngine::Vector3 barRotation;
    bool lookAtCamera = true;
};

namespace
{
using scripting::Ref;

// Runs the field passes over one script object the way a script component's transfer does.
struct VitraneFieldHost
{
    Ref<scripting::ScriptObject> object;
    const scripting::ScriptClass* scriptClass = nullptr;

    static const char* GetTypeString() { return "ScriptHost"; }
    TypeTreeRoot GetTypeTreeRoot() { return TypeTreeRoot{"ScriptHost", nullptr, 0, object.Get(), scriptClass->GetInstanceSize()}; }
    void TransferWrite(SerializedWriter& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, nullptr); }
    void TransferRead(SerializedReader& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, nullptr); }
    void TransferReadSwapped(SerializedSwapReader& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, nullptr); }
    void TransferReadByName(TypeTreeReader& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, nullptr); }
    void TransferTypeTree(TypeTreeBuilder& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, nullptr); }
    void TransferRemapReferences(PPtrRemapper& transfer) { TransferScriptFields(transfer, object.Get(), scriptClass, nullptr); }
};

template<class T>
VitraneFieldHost HostOf(const Ref<T>& object)
{
    return VitraneFieldHost{object, scripting::ClassOf<T>()};
}

// Writes the old object with its type tree and reads the data by name into the new one.
template<class Old, class New>
void ReadAsStoredBefore(const Ref<Old>& old, const Ref<New>& now)
{
    VitraneFieldHost oldHost = HostOf(old);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(oldHost, data));
    TypeTree tree;
    GenerateTypeTree(oldHost, tree);
    VitraneFieldHost host = HostOf(now);
    ASSERT_TRUE(ReadObjectByNameFromVector(host, data, tree));
}

class VitraneStoredData : public VitraneSceneTest
{
};

TEST(VitraneDeclaredClasses, MatchTheListingKeptInTheRepository)
{
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kBarsKit.assembly});
    std::ifstream file(QUARN_VITRANE_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}

TEST_F(VitraneStoredData, FieldsStoredUnderTheirFormerNamesLoadIntoTodaysFields)
{
    Ref<StoredBarOfOld> oldBar = scripting::MakeRef<StoredBarOfOld>();
    oldBar->valueCurrent = 37;
    oldBar->maxValue = 80;
    Ref<VitraneToolkit::VitraneBar> bar = scripting::MakeRef<VitraneToolkit::VitraneBar>();
    ReadAsStoredBefore(oldBar, bar);
    EXPECT_EQ(bar->currentValue, 37);
    EXPECT_EQ(bar->maxValue, 80);

    Ref<StoredFollowerOfOld> oldFollower = scripting::MakeRef<StoredFollowerOfOld>();
    oldFollower->barRotation = QuarnEngine::Vector3(10, 20, 30);
    oldFollower->lookAtCamera = false;
    Ref<VitraneToolkit::VitraneFollowObject> follower = scripting::MakeRef<VitraneToolkit::VitraneFollowObject>();
    ReadAsStoredBefore(oldFollower, follower);
    EXPECT_EQ(follower->rotation.y, 20.0f);
    EXPECT_FALSE(follower->lookAtCamera);

    // Data of today's layout still reads as it is.
    Ref<VitraneToolkit::VitraneBar> copy = scripting::MakeRef<VitraneToolkit::VitraneBar>();
    bar->currentValue = 12;
    ReadAsStoredBefore(bar, copy);
    EXPECT_EQ(copy->currentValue, 12);
}
} // namespace
} // namespace vitranetest

SCRIPT_REGISTER_CLASS(vitranetest::StoredBarOfOld, "QuarnKitsTests.dll", "VitraneTests", "StoredBarOfOld")
{
    using vitranetest::StoredBarOfOld;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("valueCurrent", &StoredBarOfOld::valueCurrent, scripting::kFieldPublic);
    c.Field("minValue", &StoredBarOfOld::minValue, scripting::kFieldPublic);
    c.Field("maxValue", &StoredBarOfOld::maxValue, scripting::kFieldPublic);
}

SCRIPT_REGISTER_CLASS(vitranetest::StoredFollowerOfOld, "QuarnKitsTests.dll", "VitraneTests", "StoredFollowerOfOld")
{
    using vitranetest::StoredFollowerOfOld;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("barRotation", &StoredFollowerOfOld::barRotation, scripting::kFieldPublic);
    c.Field("lookAtCamera", &StoredFollowerOfOld::lookAtCamera, scripting::kFieldPublic);
}
