// Gamepad layouts: matching by device text and engine version, the built-in banks by platform, and the
// custom layout store with its XML form in the player preferences, damaged texts included.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadTexts.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayout.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutBank.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutStore.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

using Ruskel2::GenericPadLayout;
using Ruskel2::PadLayout;
using Ruskel2::PadLayoutBank;
using Ruskel2::PadLayoutStore;
using PadSource = Ruskel2::PadLayout::GamepadSource;
using PadMapping = Ruskel2::PadLayout::GamepadStickMapping;

namespace
{
// A mode-0 or mode-1 layout of the text with every key on its own button and the stick on axes 0 and 1.
scripting::Ref<PadLayout> LayoutTestMake(const std::string& name, const std::string& text, int32_t mode = 0, const std::string& minVersion = "",
                                         const std::string& maxVersion = "")
{
    // The two nulls stand for the second stick and key 11, which become empty sources. The false
    // after axis 1 makes up its negative half. DamagedSavedTextsLoadNothingAndKeepTheStore
    // searches the saved form for axis 8 and button 10 from this call, so changing those numbers
    // breaks its replacements.
    return scripting::MakeRef<PadLayout>(name, text, mode, minVersion, maxVersion, PadMapping::FromAxes(0, true, 1, false), nullptr,
                                         PadMapping::FromButtons(4, 5, 6, 7), PadSource::FromButton(0), PadSource::FromButton(1),
                                         PadSource::FromButton(3), PadSource::FromButton(2), PadSource::FromButton(5), PadSource::FromButton(4),
                                         PadSource::FromAxisPositive(8), PadSource::FromAxisNegative(9), PadSource::FromButtonAndAxisPositive(8, 6),
                                         PadSource::FromButtonAndAxisNegative(9, 7), PadSource::FromButton(10), nullptr);
}
} // namespace

// The store reads the engine version and the player preferences, so every test runs on the player.
class PadLayouts : public ::testing::Test
{
protected:
    // The player has to run before the preferences are touched. Deleting the key and resetting the
    // bank drop whatever an earlier test left behind. If the start fails, the assertion ends the
    // set-up and GoogleTest skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        QuarnEngine::PlayerPrefs::DeleteKey(Ruskel2::Texts::kPadLayoutStoreKey);
        PadLayoutBank::ResetBankForPlatform();
    }
    // Runs even after a failed assertion in the test body, and before the harness member is
    // destroyed, so the preferences can still be reached here.
    void TearDown() override
    {
        QuarnEngine::PlayerPrefs::DeleteKey(Ruskel2::Texts::kPadLayoutStoreKey);
        PadLayoutBank::ResetBankForPlatform();
    }
    // Counts over the whole log of this test's harness, so a second successful load would add to
    // the number.
    size_t StoreLines() { return harness.Log().CountContaining(Ruskel2::Texts::kPadLayoutLogPrefix); }

    // GoogleTest builds a new fixture object for each test, so every test gets a harness and a log
    // of its own.
    SceneHarness harness;
};

TEST_F(PadLayouts, MatchByDeviceTextAndExclusiveVersionBounds)
{
    const std::string version = QuarnEngine::Application::get_quarnVersion();
    // The bounds in the table are written around this exact version. If the engine's version text
    // changes, stop here and rework the table first.
    ASSERT_EQ(version, "5.1.2p3");
    struct Case
    {
        // Mode 0 looks for the joystick name inside the layout's text, ignoring case. Mode 1 does
        // the reverse and searches the joystick name with the text as a pattern. The case with
        // mode 7 matches with an empty text.
        int32_t mode;
        const char* text;
        const char* joystick;
        // Both bounds are exclusive, and an empty one is replaced by the layout's default. With
        // "10" as the lower bound the first characters decide: '1' sorts before '5', so version
        // 5.1.2p3 counts as later and matches.
        const char* minVersion;
        const char* maxVersion;
        bool matches;
    } cases[] = {
        {0, "Pad A,Pad B", "pad b", "", "", true},
        {0, "Pad A,Pad B", "A", "", "", true},                 // any part of the text, even one word
        {1, "pad (a|b)", "My PAD B v2", "", "", true},          // searched, not anchored, ignoring case
        {1, "^pad", "my pad", "", "", false},
        {1, "([", "([", "", "", false},                          // a pattern that does not compile matches nothing
        {7, "", "anything", "", "", true},
        {0, "Pad", "Pad", "5.1.2p3", "", false},                 // equal to the lower bound
        {0, "Pad", "Pad", "", "5.1.2p3", false},                 // equal to the upper bound
        {0, "Pad", "Pad", "5.1.2p2", "5.1.2p4", true},
        // The bounds compare as texts, character by character, letters without regard to case first.
        {0, "Pad", "Pad", "10", "", true},                       // "10" sorts before "5..."
        {0, "Pad", "Pad", "", "5.1.10", false},                  // "5.1.10" sorts before "5.1.2p3"
        {0, "Pad", "Pad", "5.1.02p3", "", true},                 // so does "5.1.02p3"
        {0, "Pad", "Pad", "5.1.2P3", "", false},                 // equal but for case: the capital sorts after
    };
    for (const Case& c : cases)
    {
        // Built anew for each case. The failure message prints the bounds from the layout, not
        // from the table, because that shows the defaults used for empty ones.
        scripting::Ref<PadLayout> layout = LayoutTestMake("L", c.text, c.mode, c.minVersion, c.maxVersion);
        EXPECT_EQ(layout->Matches(c.joystick), c.matches) << "mode " << c.mode << " text '" << c.text << "' name '" << c.joystick << "' bounds "
                                                          << layout->minEngineVersion << ".." << layout->maxEngineVersion;
    }
}

TEST_F(PadLayouts, TheFullConstructorTakesKeysInItsOwnOrderAndMappingsCompareWhole)
{
    scripting::Ref<PadLayout> layout = LayoutTestMake("First", "Pad X");
    // The third source given is key 3's, the fourth key 2's, the fifth key 5's, the sixth key 4's.
    const int32_t buttons[12] = {0, 1, 2, 3, 4, 5, -1, -1, 8, 9, 10, -1};
    // In the table -1 means no button: keys 6 and 7 have only an axis, and key 11 has nothing.
    // Keys 8 and 9 carry a button and an axis together.
    for (int32_t k = 0; k < 12; ++k)
        EXPECT_EQ(layout->GetKeySource(k)->button, buttons[k]) << "key " << k;
    EXPECT_EQ(layout->GetKeySource(6)->axis, 8);
    EXPECT_FALSE(layout->GetKeySource(7)->axisPositive);
    EXPECT_TRUE(layout->GetKeySource(11)->IsEmpty()) << "a missing source is an empty one";
    // Keys run from 0 to 11 and sticks from 0 to 2. Beyond that the result is null, unlike a valid
    // key without a source, which gives an empty object.
    EXPECT_EQ(layout->GetKeySource(12), nullptr);
    EXPECT_EQ(layout->GetStickMapping(3), nullptr);
    EXPECT_TRUE(layout->GetStickMapping(1)->Equals(*PadMapping::Empty()));
    EXPECT_EQ(layout->GetStickMapping(0)->left->axis, 0);
    EXPECT_EQ(layout->GetStickMapping(0)->up->axis, 1);
    EXPECT_FALSE(layout->GetStickMapping(0)->up->axisPositive);
    // Empty bounds passed to the constructor are stored as these defaults.
    EXPECT_EQ(layout->minEngineVersion, Ruskel2::Texts::kPadLayoutMinEngineVersion);
    EXPECT_EQ(layout->maxEngineVersion, Ruskel2::Texts::kPadLayoutMaxEngineVersion);

    // The same mapping under another name, mode and bounds, with the device text in other letters.
    scripting::Ref<PadLayout> same = LayoutTestMake("Second", "pad x", 1, "1", "2");
    EXPECT_TRUE(layout->HasSameMapping(*same));
    // Changes the source object in place, which is enough to make the whole mapping unequal.
    same->key9->SetButton(11);
    EXPECT_FALSE(layout->HasSameMapping(*same)) << "one key differs";
    // A fresh copy, so that the stick direction changed next is the only difference left.
    same = LayoutTestMake("Second", "pad x");
    same->dpad->left->SetAxis(3, true);
    EXPECT_FALSE(layout->HasSameMapping(*same)) << "one stick direction differs";
    EXPECT_FALSE(layout->HasSameMapping(*LayoutTestMake("First", "Pad Y"))) << "another device text";
}

TEST_F(PadLayouts, BanksFollowThePlatformCode)
{
    struct Case
    {
        int32_t platform;
        const char* bankClass; // null: no bank
        // The default layout is not part of this count: the banks with 0 layouts still have to
        // return one below.
        int32_t layoutCount;
    } cases[] = {{0, "MacPadLayoutBank", 4},     {4, "MacPadLayoutBank", 4},   {2, "WindowsPadLayoutBank", 4}, {20, "WindowsPadLayoutBank", 4},
                 {8, "IosPadLayoutBank", 0},     {11, "AndroidPadLayoutBank", 4}, {13, "LinuxPadLayoutBank", 0}, {17, "WebPadLayoutBank", 3},
                 {21, "PhonePadLayoutBank", 0},  {6, nullptr, 0},          {16, nullptr, 0},              {22, nullptr, 0}, {-1, nullptr, 0}};
    for (const Case& c : cases)
    {
        // Builds a bank for a given code whatever platform is running, so a single run can check
        // them all. Several codes share a bank, such as 2 and 20.
        scripting::Ref<PadLayoutBank> bank = PadLayoutBank::MakeBankForPlatform(c.platform);
        if (c.bankClass == nullptr)
        {
            EXPECT_FALSE(bank) << "platform " << c.platform;
            // Without a bank there is no default layout to check either.
            continue;
        }
        ASSERT_TRUE(bank) << "platform " << c.platform;
        EXPECT_EQ(bank->GetClass()->GetName(), c.bankClass);
        EXPECT_EQ(bank->layouts->Length(), c.layoutCount) << c.bankClass;
        // Every bank has a default, the generic layout under its name with no device text.
        PadLayout* fallback = bank->GetDefaultLayout();
        ASSERT_NE(fallback, nullptr);
        EXPECT_NE(dynamic_cast<GenericPadLayout*>(fallback), nullptr);
        EXPECT_EQ(fallback->name, Ruskel2::Texts::kPadLayoutGeneric);
        EXPECT_EQ(fallback->deviceNameText, "");
        // The second call must return the same object, since callers hold it as a bare pointer.
        EXPECT_EQ(bank->GetDefaultLayout(), fallback) << "made once and kept";
    }

    // The Android default maps keys 8 and 9 to the positive halves of axes 6 and 7; the plain generic
    // layout has the stick and keys 0 and 1 only.
    scripting::Ref<PadLayoutBank> androidBank = PadLayoutBank::MakeBankForPlatform(11);
    // A bare pointer into the bank, which keeps the layout. The androidBank reference has to stay
    // in scope while it is used.
    PadLayout* android = androidBank->GetDefaultLayout();
    EXPECT_EQ(android->GetKeySource(8)->axis, 6);
    EXPECT_TRUE(android->GetKeySource(8)->axisPositive);
    EXPECT_EQ(android->GetKeySource(9)->axis, 7);
    EXPECT_TRUE(android->GetKeySource(9)->axisPositive);
    // Key and button numbers do not run in step here: key 3 sits on button 2.
    EXPECT_EQ(android->GetKeySource(3)->button, 2);
    EXPECT_EQ(android->GetStickMapping(2)->right->axis, 4);
    scripting::Ref<GenericPadLayout> generic = scripting::MakeRef<GenericPadLayout>();
    EXPECT_EQ(generic->GetKeySource(1)->button, 1);
    EXPECT_TRUE(generic->GetKeySource(2)->IsEmpty());
    EXPECT_EQ(generic->GetStickMapping(0)->right->axis, 0);

    // A built-in layout matches its own devices: a mode-0 text by any of its names, a mode-1 text as a pattern.
    scripting::Ref<PadLayoutBank> windows = PadLayoutBank::MakeBankForPlatform(2);
    // Compares the object itself with the bank's entry, so reordering the bank's layouts means
    // changing these indexes.
    EXPECT_EQ(windows->FindLayout("generic usb joystick"), (*windows->layouts)[1].Get());
    EXPECT_EQ(windows->FindLayout("My Standard Controller 2"), (*windows->layouts)[2].Get());
    // An unknown device gives null and not the default layout; the caller has to ask for that
    // separately.
    EXPECT_EQ(windows->FindLayout("Something Else Entirely"), nullptr);

    // The running platform's bank is made once; this shell's (8) is the empty one.
    harness.SetPlatform(8);
    // The bank is cached, so a change of platform shows only after a reset. The switch to platform
    // 6 below needs the same pair of calls.
    PadLayoutBank::ResetBankForPlatform();
    PadLayoutBank* running = PadLayoutBank::GetBankForPlatform();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(PadLayoutBank::GetBankForPlatform(), running);
    // An empty bank finds nothing for any name but still supplies its default, as the next line
    // shows.
    EXPECT_EQ(PadLayoutBank::FindBuiltIn("Any Pad"), nullptr);
    EXPECT_EQ(PadLayoutBank::GetBuiltInDefault(), running->GetDefaultLayout());
    harness.SetPlatform(6);
    PadLayoutBank::ResetBankForPlatform();
    EXPECT_EQ(PadLayoutBank::GetBankForPlatform(), nullptr);
    // Without a bank there is no default either, so a caller has to be ready for null.
    EXPECT_EQ(PadLayoutBank::GetBuiltInDefault(), nullptr);
}

TEST_F(PadLayouts, AddOrReplaceMovesAnEqualMappingToTheFront)
{
    PadLayoutStore store;
    scripting::Ref<PadLayout> first = LayoutTestMake("First", "Pad A", 0, "", "6.0");
    scripting::Ref<PadLayout> second = LayoutTestMake("Second", "Pad B");
    // The return value is the layout that the store now holds. For a new mapping that is the one
    // passed in.
    EXPECT_EQ(store.AddOrReplace(first.Get()), first.Get());
    EXPECT_EQ(store.AddOrReplace(second.Get()), second.Get());
    // Null is ignored: it returns null, and the count below stays at 2.
    EXPECT_EQ(store.AddOrReplace(nullptr), nullptr);
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.GetLayout(0), second.Get()) << "the newest first";

    scripting::Ref<PadLayout> again = LayoutTestMake("Renamed", "PAD A", 0, "", "7.2");
    // "PAD A" equals "Pad A" apart from case and all the sources agree, so this counts as the same
    // mapping. The existing object moves to the front and takes over the higher version bound, 7.2
    // instead of 6.0, but keeps its own name.
    EXPECT_EQ(store.AddOrReplace(again.Get()), first.Get()) << "the stored one stays";
    EXPECT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.GetLayout(0), first.Get());
    EXPECT_EQ(first->maxEngineVersion, "7.2");
    EXPECT_EQ(first->name, "First");
    scripting::Ref<PadLayout> older = LayoutTestMake("Older", "Pad A", 0, "", "6.5");
    store.AddOrReplace(older.Get());
    EXPECT_EQ(first->maxEngineVersion, "7.2") << "the bound is only raised";
    // The temporary layout lives only until the end of this statement. That is enough, because the
    // store keeps its own equal layout and returns that one.
    store.AddOrReplace(LayoutTestMake("Ten", "Pad A", 0, "", "10.0").Get());
    EXPECT_EQ(first->maxEngineVersion, "7.2") << "as texts, 10.0 sorts before 7.2";
    // The repeated additions of the first mapping keep it in front, so the second layout has moved
    // to index 1.
    EXPECT_EQ(store.IndexOfSameMapping(second.Get()), 1);
    // The layout asked about was never stored itself; having an equal mapping is enough.
    EXPECT_TRUE(store.HasSameMapping(older.Get()));
    EXPECT_EQ(store.GetLayout(-1), nullptr);
    EXPECT_EQ(store.GetLayout(2), nullptr);

    EXPECT_EQ(store.FindLayout("pad b"), second.Get());
    EXPECT_EQ(store.FindLayout("Pad C"), nullptr);
    scripting::Ref<PadLayoutStore::LayoutList> found = PadLayoutStore::LayoutList::New();
    found->Add(second);
    // "Pad" is part of both device texts, and the engine version lies within both layouts' bounds.
    // The list already holds the second layout, so only the first is appended.
    store.CollectMatchingLayouts("Pad", found.Get());
    ASSERT_EQ(found->Count(), 2) << "both match; the one already listed is not added again";
    EXPECT_EQ((*found)[1].Get(), first.Get());
    EXPECT_THROW(store.CollectMatchingLayouts("Pad", nullptr), System::NullReferenceException);
    // The list is touched only when a layout matches. No device text contains "Nothing", so null
    // does no harm here, while the line above throws.
    EXPECT_NO_THROW(store.CollectMatchingLayouts("Nothing", nullptr));
}

TEST_F(PadLayouts, SavedLayoutsLoadBackWithOneLinePerLayout)
{
    PadLayoutStore store;
    // Without a saved text the load returns false and stays silent, so a first start is not
    // reported as an error.
    EXPECT_FALSE(store.Load()) << "nothing saved";
    EXPECT_EQ(StoreLines(), 0u);
    EXPECT_EQ(harness.Log().Entries().size(), 0u) << "and nothing logged";

    // The name contains the characters that XML has to escape, so a lost or doubled escape shows
    // up in the comparison after loading.
    scripting::Ref<PadLayout> pattern = LayoutTestMake("Pattern <&> \"pad\"", "pad (a|b)", 1, "1.0", "8.0");
    store.AddOrReplace(pattern.Get());
    scripting::Ref<GenericPadLayout> generic = scripting::MakeRef<GenericPadLayout>();
    // Makes this layout differ from a newly made generic one. Restoring only the class, without
    // its changed sources, would fail the mapping check below.
    generic->key5->SetAxis(3, false);
    store.AddOrReplace(generic.Get());
    ASSERT_TRUE(store.Save());
    const std::string saved = QuarnEngine::PlayerPrefs::GetString(Ruskel2::Texts::kPadLayoutStoreKey, "");
    EXPECT_NE(saved.find("<ArrayOfPadLayout"), std::string::npos) << saved;

    // Loading replaces the contents instead of adding to them: the count below is 2, not 4.
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(StoreLines(), 2u);
    // The line gives the index, the name and the device text in brackets. The generic layout has
    // no device text, so its brackets are empty. It was added last and is therefore index 0.
    EXPECT_EQ(harness.Log().Count("Custom gamepad layout 0: Generic Gamepad ()"), 1u);
    EXPECT_EQ(harness.Log().Count("Custom gamepad layout 1: Pattern <&> \"pad\" (pad (a|b))"), 1u);
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_NE(dynamic_cast<GenericPadLayout*>(store.GetLayout(0)), nullptr) << "the generic layout keeps its class";
    EXPECT_TRUE(store.GetLayout(0)->HasSameMapping(*generic));
    // Refers to an object held by the store, so it must not be used after the store is loaded
    // again.
    const PadLayout& back = *store.GetLayout(1);
    EXPECT_TRUE(back.HasSameMapping(*pattern));
    EXPECT_EQ(back.name, pattern->name);
    EXPECT_EQ(back.matchMode, 1);
    EXPECT_EQ(back.minEngineVersion, "1.0");
    EXPECT_EQ(back.maxEngineVersion, "8.0");
    EXPECT_EQ(store.ToXml(), saved) << "unchanged: it saves the same text again";

    // A manager's store loads what another saved.
    PadLayoutStore other;
    // The two stores share nothing but the saved text in the preferences.
    EXPECT_TRUE(other.Load());
    EXPECT_EQ(other.GetCount(), 2);
}

TEST_F(PadLayouts, DamagedSavedTextsLoadNothingAndKeepTheStore)
{
    PadLayoutStore store;
    store.AddOrReplace(LayoutTestMake("Kept", "Pad K").Get());
    // A valid text to damage: most of the cases below change one value in it, so that value alone
    // can be the cause of the failure.
    const std::string good = store.ToXml();
    // Replaces only the first occurrence. If the piece is not found, the text stays undamaged and
    // the case would test nothing, so that is reported as a failure too.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case
    {
        const char* what;
        std::string text;
        // A part of the expected error message. It shows that reading stopped at the intended
        // check and not at some other one.
        const char* reason;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "cannot be read"},
        {"not XML", "gamepad layouts", "cannot be read"},
        {"another root", "<ArrayOfString><string>x</string></ArrayOfString>", "not a list of layouts"},
        {"another element", "<ArrayOfPadLayout><Rig/></ArrayOfPadLayout>", "not a gamepad layout"},
        {"unknown type", "<ArrayOfPadLayout xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><PadLayout xsi:type=\"Rig\"/></ArrayOfPadLayout>",
         "unknown type"},
        {"axis 10", replaced("<axis>8</axis>", "<axis>10</axis>"), "is not a joystick axis"},
        {"button 20", replaced("<button>10</button>", "<button>20</button>"), "is not a joystick button"},
        {"button -2", replaced("<button>10</button>", "<button>-2</button>"), "is not a joystick button"},
        {"not a number", replaced("<matchMode>0</matchMode>", "<matchMode>zero</matchMode>"), "is not a whole number"},
        {"too large", replaced("<button>10</button>", "<button>99999999999</button>"), "is not a whole number"},
        {"not a flag", replaced("<axisPositive>false</axisPositive>", "<axisPositive>no</axisPositive>"), "neither true nor false"},
        {"a document type", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><ArrayOfPadLayout/>", "document type"},
    };
    for (const Case& c : cases)
    {
        // The reading fails for the reason the case names; the load turns that into false, and logs nothing.
        try
        {
            PadLayoutStore::FromXml(c.text);
            // Reached only when no exception came. It records a failure and goes on, so the load
            // below is still checked for this case.
            ADD_FAILURE() << c.what << ": read without an error";
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << c.what << ": " << error.what();
        }
        // Writes the text straight to the preferences, since saving through the store would
        // produce a valid one. If the write failed, the load would read the text of the case
        // before, hence the assertion.
        ASSERT_TRUE(QuarnEngine::PlayerPrefs::TrySetSetString(Ruskel2::Texts::kPadLayoutStoreKey, c.text));
        // Taken anew for each case, so an unwanted log line is blamed on the text that caused it.
        const size_t before = harness.Log().Entries().size();
        EXPECT_FALSE(store.Load()) << c.what;
        EXPECT_EQ(harness.Log().Entries().size(), before) << c.what << ": no log line";
        // The failed load must not have cleared the store: the old contents may be replaced only
        // once the whole text has been read.
        ASSERT_EQ(store.GetCount(), 1) << c.what;
        EXPECT_EQ(store.GetLayout(0)->name, "Kept");
    }
    EXPECT_EQ(StoreLines(), 0u) << "no layout was reported";
}
