// The kit's package and linked-data readers: what the writer makes is taken, and stored data that is
// short, inconsistent or out of the format's limits is refused without a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Tests/ProceduralMaterials/ProceduralKitTestSupport.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

namespace
{
using namespace ProceduralWriter;

// Pushes the bytes into a fresh linker and returns only the push result. A new context and handle
// for each call keep a refused package from affecting the next one, which matters because the
// tests call this in long loops.
unsigned int PackagePush(const std::vector<uint8_t>& bytes)
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    substanceLinkerContextInit(&context, Substance_Linker_Context_Version, Substance_Linker_Context_Target);
    substanceLinkerHandleInit(&linker, context);
    const unsigned int result = substanceLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size());
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
    return result;
}

TEST(ProceduralKitPackage, WriterPackagesLinkIntoHandles)
{
    for (const NamedBytes& seed : MakeFuzzSeeds())
    {
        // Created inside the loop so that each session is destroyed before the next begins.
        // Sessions share one static current pointer and must not overlap.
        KitTestSession session;
        EXPECT_TRUE(session.Link({seed.bytes})) << seed.name;
        EXPECT_FALSE(session.OutputIdentifiers().empty()) << seed.name;
    }
}

// Starts from a package that the kit accepts, breaks one rule in it at a time and expects the same
// error for each.
TEST(ProceduralKitPackage, RefusesPackagesThatBreakTheFormat)
{
    struct Case
    {
        const char* name;
        // Edits the package description before it is written to bytes, so the damage lies in the
        // content and not in the byte layout.
        std::function<void(PackageSpec&)> change;
    };
    // The indices refer to positions in the package from MakeNodeKindsPackage. If graphs, nodes or
    // inputs are reordered there, these cases must follow, or they will test something other than
    // their names say. Sides are given as powers of two: 13 means 8192, above the limit of 4096,
    // which is 2^12.
    const Case cases[] = {
        {"a node source that names no node", [](PackageSpec& p) { p.graphs[4].nodes[2].sources[1] = 9; }},
        {"nodes that form a cycle",
         [](PackageSpec& p) {
             GraphSpec& g = p.graphs[5];
             g.nodes[0] = LevelsNode(1, Literal(0, 1, 0, 1)); // levels <- levels <- the first
         }},
        {"a side above 4096", [](PackageSpec& p) { p.graphs[0].inputs[0] = OutputSizeInput(101, 13, 4); }},
        {"a negative side", [](PackageSpec& p) { p.graphs[0].inputs[0] = OutputSizeInput(101, 3, -1); }},
        {"input type 6", [](PackageSpec& p) { p.graphs[0].inputs[1].type = 6; }},
        {"input type 7", [](PackageSpec& p) { p.graphs[0].inputs[1].type = 7; }},
        {"input type 11", [](PackageSpec& p) { p.graphs[0].inputs[1].type = 11; }},
        {"an identifier 0", [](PackageSpec& p) { p.graphs[1].outputs[0].identifier = 0; }},
        {"one identifier twice in a package", [](PackageSpec& p) { p.graphs[2].outputs[0].identifier = 151; }},
        {"an unknown node kind", [](PackageSpec& p) { p.graphs[0].nodes[0].kind = 9; }},
        {"a blend mode that is not mix, multiply or add", [](PackageSpec& p) { p.graphs[4].nodes[2].params[0] = Literal(3); }},
        {"an image node over a colour input", [](PackageSpec& p) { p.graphs[0].nodes[0] = ImageNode(1); }},
        {"a colour bound to an image input", [](PackageSpec& p) { p.graphs[6].nodes[0] = UniformNode(Bound(1)); }},
        {"an image input of an unknown pixel format", [](PackageSpec& p) { p.graphs[6].inputs[1].defaults[0] = 4; }},
        {"\"$outputsize\" of a float type", [](PackageSpec& p) { p.graphs[0].inputs[0].type = 1; }},
        {"an output of a node that does not exist", [](PackageSpec& p) { p.graphs[0].outputs[0].node = 1; }},
        {"a graph without a name", [](PackageSpec& p) { p.graphs[3].name.clear(); }},
        {"a node with a source too many", [](PackageSpec& p) { p.graphs[0].nodes[0].sources.push_back(0); }},
    };
    // The unchanged package must be accepted first; otherwise the refusals below would prove
    // nothing about the changes.
    EXPECT_EQ(PackagePush(WritePackage(MakeNodeKindsPackage())), 0u);
    for (const Case& c : cases)
    {
        // Built anew for each case, so that changes do not add up.
        PackageSpec package = MakeNodeKindsPackage();
        c.change(package);
        EXPECT_EQ(PackagePush(WritePackage(package)), unsigned(Substance_Error_InvalidData)) << c.name;
    }
}

TEST(ProceduralKitPackage, RefusesShortOrOverlongBytesAndCountsTheLengthCannotHold)
{
    const std::vector<uint8_t> whole = WritePackage(MakeNodeKindsPackage());
    // Tries every proper prefix, from no bytes to one byte short. The full length is left out
    // because it is valid. Any error code will do here, and the assertion stops at the first
    // length that is wrongly accepted.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        ASSERT_NE(PackagePush(prefix), 0u) << length;
    }
    std::vector<uint8_t> trailing = whole;
    // One extra byte after a complete package is enough for refusal: the reader must end exactly
    // at the end of the data.
    trailing.push_back(0);
    EXPECT_EQ(PackagePush(trailing), unsigned(Substance_Error_InvalidData));

    // The graph count, then the first graph's input count, each made huge: refused before anything is
    // allocated for them (under the sanitizer a 4-billion-entry reservation would fail the test).
    std::vector<uint8_t> manyGraphs = whole;
    // The graph count takes the four bytes from offset 8. Filled with 0xFF it reads 4294967295 in
    // either byte order.
    std::memset(manyGraphs.data() + 8, 0xFF, 4);
    EXPECT_EQ(PackagePush(manyGraphs), unsigned(Substance_Error_InvalidData));
    std::vector<uint8_t> manyInputs = whole;
    // The first graph starts at offset 12, right after the graph count. Two bytes and the seven
    // letters of its name come before the input count, which gives 12 + 2 + 7 = 21. Renaming the
    // first graph in the writer moves this offset.
    const size_t inputCountAt = 12 + 2 + std::strlen("Uniform");
    std::memset(manyInputs.data() + inputCountAt, 0xFF, 4);
    EXPECT_EQ(PackagePush(manyInputs), unsigned(Substance_Error_InvalidData));
    std::vector<uint8_t> badMagic = whole;
    badMagic[0] ^= 1;
    EXPECT_EQ(PackagePush(badMagic), unsigned(Substance_Error_InvalidData));
}

TEST(ProceduralKitPackage, HandlesRefuseLinkedDataThatIsShortOrAltered)
{
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    ASSERT_EQ(substanceLinkerContextInit(&linkerContext, Substance_Linker_Context_Version, Substance_Linker_Context_Target), 0u);
    ASSERT_EQ(substanceLinkerHandleInit(&linker, linkerContext), 0u);
    const std::vector<uint8_t> package = KitTestTwoPrototypes();
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0u);
    const void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker, &data, &size), 0u);
    // Copied while the linker is still alive, so the checks below do not depend on memory that
    // goes with it.
    const std::vector<uint8_t> linked(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);

    // Serves only to provide an engine context; the handles are opened directly and nothing is
    // linked through the session.
    KitTestSession session;
    SubstanceEngineHandle* handle = nullptr;
    // The untouched bytes must open, so that later refusals are due to the shortening.
    ASSERT_EQ(substanceHandleInit(&handle, session.context, linked.data(), linked.size(), nullptr), 0u);
    substanceHandleRelease(handle);
    for (size_t length = 0; length < linked.size(); ++length)
    {
        ASSERT_NE(substanceHandleInit(&handle, session.context, linked.data(), length, nullptr), 0u) << length;
        // The variable still holds the released handle's address when the loop starts, so null
        // here shows that the failed call itself resets it.
        EXPECT_EQ(handle, nullptr);
    }
    // Each byte altered in turn: taken or refused, never read past its end (the sanitizer watches).
    for (size_t at = 0; at < linked.size(); ++at)
    {
        // A copy of exactly the data's size, so that a read past the end leaves the allocation.
        // The XOR with a non-zero value changes every byte it is applied to.
        std::vector<uint8_t> altered = linked;
        altered[at] ^= 0x5A;
        // Either result is accepted, but a handle that did open must be released in the same
        // round, before the next one replaces it.
        if (substanceHandleInit(&handle, session.context, altered.data(), altered.size(), nullptr) == 0)
            substanceHandleRelease(handle);
    }
}
} // namespace
