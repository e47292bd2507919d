// The linker: pushing packages, identifiers renamed on collision and reported, shuffled outputs, the
// selection and link-time constants.
#include <gtest/gtest.h>

#include <set>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Platform/ProceduralTextureKit/SubstanceKitTesting.h"
#include "Tests/ProceduralMaterials/ProceduralKitTestSupport.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

namespace
{
// Asks for input descriptions by rising index until the kit returns non-zero, so the first index
// past the last input ends the walk. The result keeps the handle's input order, and the tests
// compare it with ordered vectors.
std::vector<uint32_t> LinkerInputIdentifiers(SubstanceEngineHandle* handle)
{
    std::vector<uint32_t> identifiers;
    SubstanceInputDesc desc{};
    for (unsigned int k = 0; substanceHandleGetInputDesc(handle, k, &desc) == 0; ++k)
        identifiers.push_back(desc.identifier);
    return identifiers;
}

// The one package carries two graphs: outputs 10 and 11, inputs 1 to 4. With nothing else pushed
// no identifier clashes, so they must come through unchanged and in order. Compute without
// arguments requests every output, hence two results.
TEST(ProceduralKitLinker, OnePushOfAPackageLinksBothOfItsGraphs)
{
    KitTestSession session;
    ASSERT_TRUE(session.Link({KitTestTwoPrototypes()}));
    EXPECT_TRUE(session.collisions.empty());
    EXPECT_EQ(session.OutputIdentifiers(), (std::vector<uint32_t>{10, 11}));
    EXPECT_EQ(LinkerInputIdentifiers(session.handle), (std::vector<uint32_t>{1, 2, 3, 4}));
    ASSERT_EQ(session.Compute(), 0u);
    EXPECT_EQ(session.outputs.size(), 2u);
}

TEST(ProceduralKitLinker, ASecondCopyIsRenamedAndReportedAndBothCopiesCompute)
{
    KitTestSession session;
    const std::vector<uint8_t> package = KitTestTwoPrototypes();
    // Pushing the same bytes twice makes every identifier of the second push clash with one of the
    // first.
    ASSERT_TRUE(session.Link({package, package}));

    // Every identifier of the second copy: inputs 1 to 4 (kind 1), outputs 10 and 11 (kind 0).
    std::set<std::pair<unsigned, unsigned>> reported;
    // Gathers the new identifiers. An insert that reports false means that two renamed items were
    // given the same one.
    std::set<unsigned> renamed;
    for (const auto& collision : session.collisions)
    {
        reported.insert({collision[0], collision[1]});
        EXPECT_NE(collision[1], collision[2]);
        EXPECT_TRUE(renamed.insert(collision[2]).second) << "new identifiers are distinct";
    }
    EXPECT_EQ(reported, (std::set<std::pair<unsigned, unsigned>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 10}, {0, 11}}));
    // Needs its own loop: the set of new identifiers must be complete before the old ones are
    // looked up, as a clash could otherwise involve a collision reported later.
    for (const auto& collision : session.collisions)
        EXPECT_EQ(renamed.count(collision[1]), 0u) << "a new identifier is none of the old ones";

    std::vector<uint32_t> outputs = session.OutputIdentifiers();
    ASSERT_EQ(outputs.size(), 4u);
    EXPECT_EQ(LinkerInputIdentifiers(session.handle).size(), 8u);
    ASSERT_EQ(session.Compute(), 0u);
    ASSERT_EQ(session.outputs.size(), 4u);
    // The renamed copy of "A" gives the same red texels as the first; its colour input is its own.
    uint32_t copyOfA = 0;
    // The collision record is the only link from an old identifier to its copy: kind 0 with old
    // identifier 10 leads to the second "A" output.
    for (const auto& collision : session.collisions)
        if (collision[0] == 0 && collision[1] == 10)
            copyOfA = collision[2];
    EXPECT_EQ(session.outputs[copyOfA].bytes, session.outputs[10].bytes);
    uint32_t copyOfColor = 0;
    for (const auto& collision : session.collisions)
        if (collision[0] == 1 && collision[1] == 2)
            copyOfColor = collision[2];
    // Sets blue on the copy's colour input alone, the one renamed from input 2. Output 10 must
    // then keep 255 in its first byte, while the copy drops to 0 there and rises to 255 in its
    // third.
    ASSERT_TRUE(session.SetFloats(copyOfColor, Substance_IType_Float4, {0, 0, 1, 1}));
    // Both outputs are requested again because Compute empties the earlier results before it
    // starts.
    ASSERT_EQ(session.Compute({10, copyOfA}), 0u);
    EXPECT_EQ(session.outputs[10].bytes[0], 255);
    EXPECT_EQ(session.outputs[copyOfA].bytes[0], 0);
    EXPECT_EQ(session.outputs[copyOfA].bytes[2], 255);
}

// Covers two cases: a shuffle with no selection made, through the session, and a shuffle of each
// graph with a selection, through the linker calls themselves, since KitTestSession::Link makes no
// selection.
TEST(ProceduralKitLinker, SelectionKeepsTheShuffledOutputsOfSelectedSourcesAndTheirGraphsOnly)
{
    KitTestSession session;
    KitTestShuffle shuffle;
    shuffle.source = 10;
    ASSERT_TRUE(session.Link({KitTestTwoPrototypes()}, {shuffle}));
    ASSERT_EQ(session.shuffled.size(), 1u);
    // The linked handle offers the shuffled output alone. Its source 10 and the unrelated output
    // 11 are both gone.
    EXPECT_EQ(session.OutputIdentifiers(), session.shuffled);

    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    ASSERT_EQ(substanceLinkerContextInit(&context, Substance_Linker_Context_Version, Substance_Linker_Context_Target), 0u);
    ASSERT_EQ(substanceLinkerHandleInit(&linker, context), 0u);
    const std::vector<uint8_t> package = KitTestTwoPrototypes();
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0u);
    SubstanceChannelMap map{};
    // Channel k of the result is taken from channel k of output 10, so the map keeps the channel
    // order.
    for (int k = 0; k < 4; ++k)
        map.channels[k] = {10, k, 0.0f, 1.0f};
    uint32_t fromA = 0, fromB = 0;
    ASSERT_EQ(substanceLinkerHandleShuffleOutputs(linker, &fromA, Substance_Format_RGBA8, 0, Substance_Shuffle_Channels, &map), 0u);
    // Only the source changes to 11; the channel numbers set above are kept, so the two shuffles
    // differ in nothing but their source.
    for (int k = 0; k < 4; ++k)
        map.channels[k].outputIdentifier = 11;
    ASSERT_EQ(substanceLinkerHandleShuffleOutputs(linker, &fromB, Substance_Format_RGBA8, 0, Substance_Shuffle_Channels, &map), 0u);
    // New identifiers must differ from each other and from both identifiers that the package
    // already uses.
    EXPECT_NE(fromA, fromB);
    EXPECT_NE(fromA, 10u);
    EXPECT_NE(fromA, 11u);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_Clear, 0), 0u);
    // The selection names the source output 11, not the shuffled identifier. What survives is
    // fromB, made from 11, while fromA goes because its source 10 is not selected.
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_Select, 11), 0u);
    const void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker, &data, &size), 0u);
    SubstanceEngineHandle* handle = nullptr;
    // A second handle in the session's engine context. The session's destructor releases only its
    // own handle, so this one is released by hand below, before the session ends. The linker is
    // still alive here, because the bytes come from it.
    ASSERT_EQ(substanceHandleInit(&handle, session.context, data, size, nullptr), 0u);
    SubstanceOutputDesc desc{};
    ASSERT_EQ(substanceHandleGetOutputDesc(handle, 0, &desc), 0u);
    EXPECT_EQ(desc.identifier, fromB);
    // A failure at index 1 shows that fromB is the only output.
    EXPECT_NE(substanceHandleGetOutputDesc(handle, 1, &desc), 0u);
    EXPECT_EQ(LinkerInputIdentifiers(handle), (std::vector<uint32_t>{3, 4})) << "graph A is left out";
    substanceHandleRelease(handle);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
}

TEST(ProceduralKitLinker, AConstantOnOutputSizeFixesTheSizeAndRemovesTheInput)
{
    KitTestSession session;
    // The empty braces stand for no shuffles; the last argument fixes input 1 to {2, 3}. Sizes are
    // powers of two, so this gives 2^2 = 4 wide and 2^3 = 8 high.
    ASSERT_TRUE(session.Link({KitTestTwoPrototypes()}, {}, {{1, {2, 3}}}));
    // Input 1 is no longer offered, as its value is now part of the linked data. The other graph's
    // size, input 3, stays.
    EXPECT_EQ(LinkerInputIdentifiers(session.handle), (std::vector<uint32_t>{2, 3, 4}));
    ASSERT_EQ(session.Compute({10}), 0u);
    EXPECT_EQ(session.outputs[10].texture.width, 4);
    EXPECT_EQ(session.outputs[10].texture.height, 8);
    // "B"'s size is still an input.
    ASSERT_TRUE(session.SetIntegers(3, Substance_IType_Integer2, {1, 1}));
    // The size {1, 1} set on input 3 gives a side of 2^1 = 2, so the constant on "A" has not
    // reached "B".
    ASSERT_EQ(session.Compute({11}), 0u);
    EXPECT_EQ(session.outputs[11].texture.width, 2);
}

// Each refusal is checked with one wrong argument while the others stay valid, so the returned
// code can be traced to that argument.
TEST(ProceduralKitLinker, RefusesWhatNamesNothingOrIsOutOfRange)
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    EXPECT_NE(substanceLinkerContextInit(&context, 0x10002, Substance_Linker_Context_Target), 0u);
    ASSERT_EQ(substanceLinkerContextInit(&context, Substance_Linker_Context_Version, Substance_Linker_Context_Target), 0u);
    EXPECT_NE(substanceLinkerContextSetCallback(context, 3, nullptr), 0u);
    ASSERT_EQ(substanceLinkerHandleInit(&linker, context), 0u);
    const void* data = nullptr;
    size_t size = 0;
    EXPECT_NE(substanceLinkerHandleLink(linker, &data, &size), 0u) << "nothing pushed";
    const std::vector<uint8_t> package = KitTestTwoPrototypes();
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0u);

    SubstanceChannelMap map{};
    for (int k = 0; k < 4; ++k)
        map.channels[k] = {10, k, 0.0f, 1.0f};
    uint32_t identifier = 0;
    // Format 5 is refused here, then shuffle kind 3 below, both with a map that is still valid.
    EXPECT_EQ(substanceLinkerHandleShuffleOutputs(linker, &identifier, 5, 0, Substance_Shuffle_Channels, &map), unsigned(Substance_Error_InvalidArgument));
    EXPECT_EQ(substanceLinkerHandleShuffleOutputs(linker, &identifier, 0, 0, 3, &map), unsigned(Substance_Error_InvalidArgument));
    // Channels run from 0 to 3, so 4 is the first value out of range.
    map.channels[3].channel = 4;
    EXPECT_EQ(substanceLinkerHandleShuffleOutputs(linker, &identifier, 0, 0, Substance_Shuffle_Channels, &map), unsigned(Substance_Error_InvalidArgument));
    // Rewriting the whole entry puts the channel back to 3. Only the unknown source 99 is then
    // wrong, and the code changes from invalid argument to unknown identifier.
    map.channels[3] = {99, 3, 0.0f, 1.0f};
    EXPECT_EQ(substanceLinkerHandleShuffleOutputs(linker, &identifier, 0, 0, Substance_Shuffle_Channels, &map), unsigned(Substance_Error_UnknownIdentifier));
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_Select, 99), unsigned(Substance_Error_UnknownIdentifier));
    // Output 10 exists, so the refusal can only be about selection mode 3.
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, 3, 10), unsigned(Substance_Error_InvalidArgument));
    const int32_t values[4] = {1, 1, 0, 0};
    EXPECT_EQ(substanceLinkerHandleSetConstant(linker, 99, values), unsigned(Substance_Error_UnknownIdentifier));
    // A refused release leaves the context usable, so it is released again below, after the linker
    // handle. That order is required: handle first, then context.
    EXPECT_EQ(substanceLinkerContextRelease(context), unsigned(Substance_Error_Busy)) << "a handle still holds it";
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
}

TEST(ProceduralKitLinker, TheTestSwitchFailsTheNamedCallAfterTheCallsItSkips)
{
    SubstanceLinkerContext* first = nullptr;
    SubstanceLinkerContext* second = nullptr;
    // The first number is how many calls to let through, the second how many to fail after that.
    // With 1 and 1 the first call works, the second fails and the third works again.
    substanceTestFailCall("substanceLinkerContextInit", 1, 1);
    EXPECT_EQ(substanceLinkerContextInit(&first, Substance_Linker_Context_Version, Substance_Linker_Context_Target), 0u);
    EXPECT_EQ(substanceLinkerContextInit(&second, Substance_Linker_Context_Version, Substance_Linker_Context_Target),
              unsigned(Substance_Error_Injected));
    // A failed call leaves the pointer null, so the same variable can take the context from the
    // next attempt.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(substanceLinkerContextInit(&second, Substance_Linker_Context_Version, Substance_Linker_Context_Target), 0u);
    // A selection mode can be named as well as a function. Without numbers the next matching call
    // fails, once: the Clear call passes untouched, the first Select fails and the second
    // succeeds.
    substanceTestFailCall("Substance_Linker_Select_Select");
    SubstanceLinkerHandle* linker = nullptr;
    ASSERT_EQ(substanceLinkerHandleInit(&linker, first), 0u);
    const std::vector<uint8_t> package = KitTestTwoPrototypes();
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0u);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_Clear, 0), 0u);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_Select, 10), unsigned(Substance_Error_Injected));
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_Select, 10), 0u);
    // Armed and cleared before any link call, so the link below must succeed. This shows that
    // clearing drops failures which have not yet been used.
    substanceTestFailCall("substanceLinkerHandleLink");
    substanceTestClearFailures();
    const void* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(substanceLinkerHandleLink(linker, &data, &size), 0u);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(first);
    substanceLinkerContextRelease(second);
}
} // namespace
