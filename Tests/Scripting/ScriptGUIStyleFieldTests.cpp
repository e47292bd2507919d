// Script fields of the GUI style and offset classes: stored through their native records in every pass.
#include <cstring>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "ScriptFieldTestClasses.h"

using namespace scripting;

namespace QuarnEngine
{
// Owns one native record through handlePtr from construction to destruction. The leading ::
// matters: inside this namespace the plain name means the wrapper itself, not the native type.
class RectOffset : public ScriptingHandleObject
{
public:
    RectOffset() { handlePtr = new ::RectOffset(); }
    ~RectOffset() override { delete Native(); }
    ::RectOffset* Native() { return static_cast<::RectOffset*>(handlePtr); }
};
class GUIStyle : public ScriptingHandleObject
{
public:
    GUIStyle() { handlePtr = new ::GUIStyle(); }
    ~GUIStyle() override { delete Native(); }
    ::GUIStyle* Native() { return static_cast<::GUIStyle*>(handlePtr); }
    // Logs the name as it stands at the moment of the call, so a correct entry also shows that the
    // native record was filled beforehand.
    void InternalOnAfterDeserialize() { s_Calls.push_back(Native()->m_Name); }
    static std::vector<std::string> s_Calls;
};
// One list shared by all styles, so entries from one test or loop round stay until somebody clears
// them.
std::vector<std::string> GUIStyle::s_Calls;
}

namespace Game
{
class Skin : public QuarnEngine::ScriptBehaviour
{
public:
    // The four fields cover a single wrapper of each class, an array and a list.
    Ref<QuarnEngine::GUIStyle> style;
    Ref<QuarnEngine::RectOffset> padding;
    Ref<Array<Ref<QuarnEngine::GUIStyle>>> styles;
    Ref<List<Ref<QuarnEngine::RectOffset>>> offsets;
};
// Only a style: its stored bytes start the stream.
class LoneStyle : public QuarnEngine::ScriptBehaviour
{
public:
    Ref<QuarnEngine::GUIStyle> style;
};
}

SCRIPT_REGISTER_CLASS(QuarnEngine::RectOffset, "QuarnEngine.dll", "QuarnEngine", "RectOffset") {}
// No fields are registered for either wrapper, so their contents can be reached only through the
// native record. The one method is registered under its name so that the runtime can find it.
SCRIPT_REGISTER_CLASS(QuarnEngine::GUIStyle, "QuarnEngine.dll", "QuarnEngine", "GUIStyle")
{
    c.Method<&QuarnEngine::GUIStyle::InternalOnAfterDeserialize>("InternalOnAfterDeserialize");
}
SCRIPT_REGISTER_CLASS(Game::Skin, "Game.dll", "Game", "Skin")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("style", &Game::Skin::style).Field("padding", &Game::Skin::padding);
    c.Field("styles", &Game::Skin::styles).Field("offsets", &Game::Skin::offsets);
}
SCRIPT_REGISTER_CLASS(Game::LoneStyle, "Game.dll", "Game", "LoneStyle")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("style", &Game::LoneStyle::style);
}

namespace
{
// Fills a style with values that expose mixed-up slots: background 100 gives the eight states the
// IDs 100 to 107.
Ref<QuarnEngine::GUIStyle> MakeStyle(const std::string& name, int32_t background, int32_t font)
{
    auto style = MakeRef<QuarnEngine::GUIStyle>();
    ::GUIStyle& s = *style->Native();
    s.m_Name = name;
    for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
    {
        s.GetState(i).m_Background = background + i;
        // Green carries the state index, so exchanged states differ in colour as well as in
        // background.
        s.GetState(i).m_TextColor = ColorRGBAf(0.5f, float(i), 0.25f, 1.0f);
    }
    // Offset i starts at i, so the last of the four holds 3, 4, 5, 6, and both a swapped offset
    // and a swapped side show up.
    for (int i = 0; i < ::GUIStyle::kOffsetCount; ++i)
        s.GetOffset(i) = ::RectOffset{i, i + 1, i + 2, i + 3};
    s.m_Font = font;
    s.m_Alignment = 4;
    // Neighbouring bools get opposite values, here and for the stretch pair below, so exchanging
    // them would be noticed.
    s.m_WordWrap = true;
    s.m_RichText = false;
    s.m_TextClipping = 1;
    s.m_ImagePosition = 2;
    s.m_ContentOffset = Vector2f(1.5f, -2.0f);
    s.m_FixedWidth = 30.0f;
    s.m_FixedHeight = 12.0f;
    s.m_FontSize = 14;
    s.m_FontStyle = 3;
    s.m_StretchWidth = false;
    s.m_StretchHeight = true;
    return style;
}

// Copies the values into the record the wrapper already owns instead of replacing the handle, so
// ownership stays as the constructor set it up.
Ref<QuarnEngine::RectOffset> MakeOffset(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    auto offset = MakeRef<QuarnEngine::RectOffset>();
    *offset->Native() = ::RectOffset{left, right, top, bottom};
    return offset;
}

// Finds the first direct child with this name, or returns a default iterator if there is none.
// Deeper nodes need nested calls, one for each level.
TypeTreeIterator Child(const TypeTreeIterator& node, const char* name)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::strcmp(child.NameString(), name) == 0)
            return child;
    return TypeTreeIterator();
}

// Remembers every instance ID it is asked about and moves each by 1000.
class ShiftIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t) override
    {
        // Logged before the shift, so the list holds the IDs as the object had them. The shift of
        // 1000 exceeds every ID in the remap test, so a moved ID cannot pass for an original one.
        asked.push_back(oldInstanceID);
        return oldInstanceID + 1000;
    }
    std::vector<int32_t> asked;
};

class ScriptGUIStyleFields : public ScriptManagerTest
{
protected:
    void SetUp() override
    {
        EnsureScriptFieldTestClasses();
        ScriptManagerTest::SetUp();
        // A failed ASSERT leaves a test before its own clearing code, so the shared list is
        // emptied here as well.
        QuarnEngine::GUIStyle::s_Calls.clear();
    }
};
}

// Writes a Skin and reads it into a second one, once for each way of reading. The target starts
// with one existing style and its other fields null, so both reusing and creating wrappers are
// covered.
TEST_F(ScriptGUIStyleFields, StylesAndOffsetsRoundTripThroughEveryReadingPass)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        bool byName;
    };
    const Case cases[] = {
        {"plain read", kTransferNone, false},
        {"byte-swapped read", kTransferSwapByteOrder, false},
        {"read by name", kTransferNone, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto source = MakeRef<Game::Skin>();
        source->style = MakeStyle("button", 100, 77);
        source->padding = MakeOffset(1, 2, 3, 4);
        // Element 1 is left null on purpose; the checks below expect a default style in its place.
        source->styles = Array<Ref<QuarnEngine::GUIStyle>>::New(3);
        (*source->styles)[0] = MakeStyle("first", 200, 0);
        (*source->styles)[2] = MakeStyle("third", 300, 5);
        source->offsets = List<Ref<QuarnEngine::RectOffset>>::New();
        source->offsets->Add(MakeOffset(-1, -2, -3, -4));
        source->offsets->Add(nullptr);
        ScriptFieldHost sourceHost = HostOf(source);
        std::vector<uint8_t> data;
        // The reading call further down must get the same flags, or it would take the bytes in the
        // wrong order.
        ASSERT_TRUE(WriteObjectToVector(sourceHost, data, c.flags));
        EXPECT_TRUE(QuarnEngine::GUIStyle::s_Calls.empty()) << "writing calls nothing";

        auto read = MakeRef<Game::Skin>();
        // The extra reference keeps this wrapper alive even if the read replaced it, so the
        // identity check cannot succeed through a reused address.
        auto keptStyle = MakeRef<QuarnEngine::GUIStyle>();
        read->style = keptStyle;
        ScriptFieldHost readHost = HostOf(read);
        if (c.byName)
        {
            // The tree comes from the source host because it has to describe the data as it was
            // written.
            TypeTree tree;
            GenerateTypeTree(sourceHost, tree);
            ASSERT_TRUE(ReadObjectByNameFromVector(readHost, data, tree, c.flags));
        }
        else
            ASSERT_TRUE(ReadObjectFromVector(readHost, data, c.flags));

        EXPECT_EQ(read->style, keptStyle) << "an existing wrapper keeps its identity";
        // Source and target have separate wrappers, so the native records are compared and not the
        // references.
        EXPECT_TRUE(*read->style->Native() == *source->style->Native());
        ASSERT_TRUE(read->padding);
        EXPECT_EQ(*read->padding->Native(), (::RectOffset{1, 2, 3, 4}));
        ASSERT_TRUE(read->styles);
        ASSERT_EQ(read->styles->Length(), 3);
        EXPECT_TRUE(*(*read->styles)[0]->Native() == *(*source->styles)[0]->Native());
        ASSERT_TRUE((*read->styles)[1]) << "a null element comes back as a default style";
        EXPECT_TRUE(*(*read->styles)[1]->Native() == ::GUIStyle());
        EXPECT_TRUE(*(*read->styles)[2]->Native() == *(*source->styles)[2]->Native());
        ASSERT_TRUE(read->offsets);
        ASSERT_EQ(read->offsets->Count(), 2);
        EXPECT_EQ(*read->offsets->Get(0)->Native(), (::RectOffset{-1, -2, -3, -4}));
        EXPECT_EQ(*read->offsets->Get(1)->Native(), ::RectOffset());
        // Four calls: the single style, then the three array elements in index order, including
        // the one that was null. The offsets add none.
        EXPECT_EQ(QuarnEngine::GUIStyle::s_Calls, (std::vector<std::string>{"button", "first", "", "third"}));
        // The message after << is evaluated only when the check fails, and then there is at least
        // one entry to index.
        EXPECT_TRUE(log.entries.empty()) << log.entries[0].message;
        // Without this the next round would fail its check that writing calls nothing.
        QuarnEngine::GUIStyle::s_Calls.clear();
    }
}

// Checks the layout twice: first the bytes of a lone style at fixed offsets, then the names and
// types in the type tree of a Skin.
TEST_F(ScriptGUIStyleFields, StyleIsStoredInItsLayoutOrder)
{
    LogCapture log;
    auto object = MakeRef<Game::LoneStyle>();
    // The name comes first and varies in length; the offsets below hold only while it takes four
    // bytes.
    object->style = MakeStyle("", 100, 77);
    ScriptFieldHost host = HostOf(object);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(host, data));
    // Name (4), eight states of a reference (12) and a colour (16), four offsets (16), the font (12),
    // then font size, font style, alignment; two bools and padding; clipping, image position, content
    // offset, fixed width and height, two bools and padding.
    ASSERT_EQ(data.size(), 348u);
    // Reads four bytes in native order; the size check above keeps the offsets in range. The
    // running positions are 4 + 8 * 28 = 228 for the offsets, + 64 = 292 for the font, + 12 = 304
    // for the font size, 316 for the first bools and 320 after padding. Clipping, image position,
    // content offset and the fixed sizes then take 24 bytes up to 344, and the last bools with
    // padding end at 348.
    auto word = [&](size_t offset) {
        int32_t value;
        std::memcpy(&value, data.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(word(4), 100);              // m_Normal.m_Background
    // Each state takes 12 + 16 = 28 bytes, so the eighth begins at 200 and holds 100 + 7.
    EXPECT_EQ(word(4 + 28 * 7), 107);     // m_OnFocused.m_Background
    // Three offsets of 16 bytes come before the fourth, which MakeStyle starts at 3.
    EXPECT_EQ(word(228 + 48), 3);         // m_Overflow.m_Left
    EXPECT_EQ(word(292), 77);             // m_Font
    EXPECT_EQ(word(304), 14);             // m_FontSize
    EXPECT_EQ(word(308), 3);              // m_FontStyle
    EXPECT_EQ(word(312), 4);              // m_Alignment
    // Each bool takes a single byte, so these are read singly; a four-byte word would mix both
    // with the padding.
    EXPECT_EQ(data[316], 1);              // m_WordWrap
    EXPECT_EQ(data[317], 0);              // m_RichText
    EXPECT_EQ(word(320), 1);              // m_TextClipping
    EXPECT_EQ(word(324), 2);              // m_ImagePosition
    EXPECT_EQ(data[344], 0);              // m_StretchWidth
    EXPECT_EQ(data[345], 1);              // m_StretchHeight

    // All fields of this Skin are null, yet the tree must describe them in full: it follows from
    // the class, not from the contents.
    auto skin = MakeRef<Game::Skin>();
    ScriptFieldHost skinHost = HostOf(skin);
    TypeTree tree;
    GenerateTypeTree(skinHost, tree);
    EXPECT_EQ(ChildNames(tree.Root()), (std::vector<std::string>{"style", "padding", "styles", "offsets"}));
    TypeTreeIterator style = Child(tree.Root(), "style");
    ASSERT_FALSE(style.IsNull());
    EXPECT_STREQ(style.TypeString(), "GUIStyle");
    EXPECT_EQ(ChildNames(style),
              (std::vector<std::string>{"m_Name",        "m_Normal",       "m_Hover",        "m_Active",       "m_Focused",
                                        "m_OnNormal",    "m_OnHover",      "m_OnActive",     "m_OnFocused",    "m_Border",
                                        "m_Margin",      "m_Padding",      "m_Overflow",     "m_Font",         "m_FontSize",
                                        "m_FontStyle",   "m_Alignment",    "m_WordWrap",     "m_RichText",     "m_TextClipping",
                                        "m_ImagePosition", "m_ContentOffset", "m_FixedWidth", "m_FixedHeight", "m_StretchWidth",
                                        "m_StretchHeight"}));
    // The bytes hold plain IDs; the type string is what tells which kind of object each one refers
    // to.
    EXPECT_STREQ(Child(Child(style, "m_Hover"), "m_Background").TypeString(), "PPtr<Texture2D>");
    EXPECT_STREQ(Child(style, "m_Font").TypeString(), "PPtr<Font>");
    EXPECT_EQ(ChildNames(Child(style, "m_Margin")), (std::vector<std::string>{"m_Left", "m_Right", "m_Top", "m_Bottom"}));
    EXPECT_STREQ(Child(tree.Root(), "padding").TypeString(), "RectOffset");
    // A list of offsets: (name, "vector") / "Array" / "data" of type "RectOffset".
    TypeTreeIterator offsets = Child(tree.Root(), "offsets");
    EXPECT_STREQ(offsets.TypeString(), "vector");
    EXPECT_STREQ(Child(Child(offsets, "Array"), "data").TypeString(), "RectOffset");
}

// Nine IDs are the eight state backgrounds plus the font. The command list is checked first, then
// what the remapper asks for and what it writes back.
TEST_F(ScriptGUIStyleFields, RemapPassesNineIDsPerStyleAndKeepsThemWhenResolving)
{
    LogCapture log;
    auto skin = MakeRef<Game::Skin>();
    skin->style = MakeStyle("main", 100, 77);
    skin->padding = MakeOffset(1, 2, 3, 4);
    skin->styles = Array<Ref<QuarnEngine::GUIStyle>>::New(1);
    (*skin->styles)[0] = MakeStyle("element", 200, 88);
    // The slot starts empty and is shared by the direct lookup below and the host's passes.
    ScriptCommandCacheSlot cache{nullptr};
    ScriptFieldHost host = HostOf(skin, &cache);

    uint8_t depthError = 0;
    const SerializationCommandList* remapList = GetCachedFieldCommands(&cache, ClassOf<Game::Skin>(), PassKey{kScriptPassRemap, 1}, depthError);
    ASSERT_NE(remapList, nullptr);
    std::vector<std::string> fields;
    // Commands without a field have no script field name to compare and are skipped.
    for (const SerializationCommand& command : remapList->commands)
        if (command.data.field != nullptr)
            fields.push_back(command.data.name);
    EXPECT_EQ(fields, (std::vector<std::string>{"style", "styles"})) << "offsets hold no references";

    // The order matters: the first run leaves the IDs as they are, so the second is asked for the
    // same ones. Resolving first would make the other run ask for 1100 instead of 100.
    for (bool resolve : {false, true})
    {
        SCOPED_TRACE(resolve);
        ShiftIDs functor;
        PPtrRemapper remapper(functor, kTransferNone, resolve);
        host.TransferRemapReferences(remapper);
        const int32_t shift = resolve ? 1000 : 0;
        // Each style gives its backgrounds in state order and then its font; the single style
        // comes before the array element.
        EXPECT_EQ(functor.asked, (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107, 77, 200, 201, 202, 203, 204, 205, 206, 207, 88}));
        // State 3 starts as 100 + 3 = 103 and becomes 1103 only in the resolving run.
        EXPECT_EQ(skin->style->Native()->GetState(3).m_Background, 103 + shift);
        EXPECT_EQ(skin->style->Native()->m_Font, 77 + shift);
        EXPECT_EQ((*skin->styles)[0]->Native()->m_Font, 88 + shift);
        // The style is told after every remap, resolving or not.
        EXPECT_EQ(QuarnEngine::GUIStyle::s_Calls, (std::vector<std::string>{"main", "element"}));
        QuarnEngine::GUIStyle::s_Calls.clear();
    }
    // Comes after the last use of the command list and the host, since both work with this cache.
    FreeScriptClassCommandCache(cache);
}
