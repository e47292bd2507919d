// The engine: input descriptions, hints, the compute and its callbacks, node kinds, the output
// formats read back through the engine's texture decoder, the memory budget and the test switch.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Platform/ProceduralTextureKit/SubstanceKitTesting.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "Tests/ProceduralMaterials/ProceduralKitTestSupport.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

namespace
{
using namespace ProceduralWriter;

// The defaults give sides of 1 << 5 = 32 texels and an image input asked for in pixel format 0.
// The identifiers and texel positions in the tests below depend on this package and on that size.
std::vector<uint8_t> EngineNodeKinds(int32_t sizeLog2 = 5, uint32_t imageFormat = 0)
{
    return WritePackage(MakeNodeKindsPackage(sizeLog2, imageFormat));
}

// Valid for outputs of four bytes a texel, and it addresses the first mip level. Nothing is
// checked, so x and y must lie inside the texture. In a 32 wide output, texel (3, 7) starts at
// byte (7 * 32 + 3) * 4 = 908.
const uint8_t* EngineTexel(const KitTestOutput& output, int x, int y)
{
    return output.bytes.data() + (size_t(y) * output.texture.width + size_t(x)) * 4;
}

// The 13 identifiers are listed in index order, so index 0 is 101 and index 10 is 702. Index 13,
// one past the last, must give the out-of-bounds error, which is how a caller can find the end
// without asking for a count.
TEST(ProceduralKitEngine, InputDescriptionsAnswerUntilThePastTheLastIndex)
{
    KitTestSession session;
    ASSERT_TRUE(session.Link({EngineNodeKinds()}));
    const std::vector<uint32_t> expected = {101, 102, 201, 301, 401, 402, 501, 502, 601, 701, 702, 801, 802};
    SubstanceInputDesc desc{};
    for (unsigned int k = 0; k < expected.size(); ++k)
    {
        ASSERT_EQ(substanceHandleGetInputDesc(session.handle, k, &desc), 0u) << k;
        EXPECT_EQ(desc.identifier, expected[k]);
        uint32_t first = 0;
        std::memcpy(&first, &desc, 4);
        EXPECT_EQ(first, expected[k]) << "the record begins with the identifier";
    }
    EXPECT_EQ(substanceHandleGetInputDesc(session.handle, unsigned(expected.size()), &desc), unsigned(Substance_Error_IndexOutOfBounds));
    ASSERT_EQ(substanceHandleGetInputDesc(session.handle, 0, &desc), 0u);
    EXPECT_STREQ(desc.name, "$outputsize");
    EXPECT_EQ(desc.type, unsigned(Substance_IType_Integer2));
    // The default is the log2 side that the package was written with, not a size in texels.
    EXPECT_EQ(desc.defaultInteger[0], 5);
    ASSERT_EQ(substanceHandleGetInputDesc(session.handle, 10, &desc), 0u);
    EXPECT_EQ(desc.type, unsigned(Substance_IType_Image));

    // Setting an input checks its index and type.
    const float color[4] = {0, 1, 0, 1};
    // Index 1 is input 102, which takes four floats. The calls therefore go wrong in one respect
    // each: the type, the index, then the flags. The last check asks for an output identifier that
    // the package does not have.
    EXPECT_EQ(substanceHandleSetInput(session.handle, 0, 1, Substance_IType_Float3, color, nullptr), unsigned(Substance_Error_TypeMismatch));
    EXPECT_EQ(substanceHandleSetInput(session.handle, 0, 99, Substance_IType_Float4, color, nullptr), unsigned(Substance_Error_IndexOutOfBounds));
    EXPECT_EQ(substanceHandleSetInput(session.handle, 0x400, 1, Substance_IType_Float4, color, nullptr), unsigned(Substance_Error_InvalidArgument));
    const uint32_t unknown = 12345;
    EXPECT_EQ(substanceHandleRequestOutputs(session.handle, Substance_Request_Outputs, &unknown, 1, nullptr), unsigned(Substance_Error_UnknownIdentifier));
}

TEST(ProceduralKitEngine, HintsAndHintedRequestsChangeNoComputedByte)
{
    KitTestSession session;
    ASSERT_TRUE(session.Link({EngineNodeKinds()}));
    ASSERT_EQ(session.Compute({151, 451}), 0u);
    const auto before = session.outputs;

    const uint32_t wanted[2] = {151, 451};
    // With the hint flag the value may be null. The comparison of bytes below also shows that such
    // a call leaves the colour as it was and does not reset it.
    ASSERT_EQ(substanceHandleSetInput(session.handle, Substance_Input_Hint, 1, Substance_IType_Float4, nullptr, nullptr), 0u);
    ASSERT_EQ(substanceHandleRequestOutputs(session.handle, Substance_Request_Outputs, wanted, 2, nullptr), 0u);
    // This repeats a request already made, this time as a hint. It must neither cancel the real
    // request for 151 nor produce a second output.
    ASSERT_EQ(substanceHandleRequestOutputs(session.handle, Substance_Request_Outputs | Substance_Request_Hint, wanted, 1, nullptr), 0u);
    session.outputs.clear();
    // The engine is called directly here, so that the requests made by hand above are the ones
    // that it works on.
    ASSERT_EQ(substanceHandleCompute(session.handle, 0), 0u);
    ASSERT_EQ(session.outputs.size(), 2u);
    EXPECT_EQ(session.outputs[151].bytes, before.at(151).bytes);
    EXPECT_EQ(session.outputs[451].bytes, before.at(451).bytes);
    unsigned int hints = 0;
    ASSERT_EQ(substanceHandleGetHintCount(session.handle, &hints), 0u);
    // One hint came from the input and one from the hinted request. The two plain requests do not
    // count.
    EXPECT_EQ(hints, 2u);

    // A hinted request alone computes nothing.
    ASSERT_EQ(substanceHandleClearRequests(session.handle), 0u);
    // The earlier requests are cleared first, because any that remained would be computed and hide
    // the effect of the hints. Success with no output is the expected result.
    ASSERT_EQ(substanceHandleRequestOutputs(session.handle, Substance_Request_Outputs | Substance_Request_Hint, wanted, 2, nullptr), 0u);
    session.outputs.clear();
    ASSERT_EQ(substanceHandleCompute(session.handle, 0), 0u);
    EXPECT_TRUE(session.outputs.empty());
}

TEST(ProceduralKitEngine, EveryCallbackRunsOnTheComputingThreadBeforeComputeReturns)
{
    KitTestSession session;
    ASSERT_TRUE(session.Link({EngineNodeKinds()}));
    const uint32_t wanted[2] = {151, 751};
    ASSERT_EQ(substanceHandleRequestOutputs(session.handle, Substance_Request_Outputs, wanted, 2, nullptr), 0u);
    std::vector<std::string> eventsAtReturn;
    // Starts as an error value, so the check after the join cannot pass unless the worker has
    // really stored a result.
    unsigned int result = 1;
    std::thread worker([&] {
        // The worker records its own ID before it computes, so that the session can compare the
        // thread of each callback with it. The events are copied on the worker as well, right
        // after the return, which lets the test notice a callback that arrives later.
        session.computeThread = std::this_thread::get_id();
        result = substanceHandleCompute(session.handle, 0);
        eventsAtReturn = session.events;
    });
    // The join has to come before the checks: the session, the result and the copied events are
    // written by the worker without a lock.
    worker.join();
    ASSERT_EQ(result, 0u);
    EXPECT_TRUE(session.allOnComputeThread);
    EXPECT_EQ(session.events, eventsAtReturn) << "nothing is called after compute returns";
    ASSERT_FALSE(eventsAtReturn.empty());
    EXPECT_EQ(eventsAtReturn.back(), "done");
    // The uniform's buffer, its output block, then the output; the image input is asked for before its node.
    const std::vector<std::string> expected = {"malloc", "malloc", "malloc", "free", "output 0", "free",
                                               "texture 10", "malloc", "malloc", "malloc", "free", "output 6", "free", "done"};
    // The numbers in the events are indices and not identifiers. Output 751 is the seventh of the
    // eight, so it appears as 6, and image input 702 has index 10. Output 0 is complete before the
    // image is even asked for.
    EXPECT_EQ(eventsAtReturn, expected);
    ASSERT_EQ(session.outputs.size(), 2u);
    // Taken in the output-ready callback: the block came from the allocate routine and the program
    // freed it; the kit holds nothing more once the handle is done.
    EXPECT_EQ(session.liveBytes, 0u);
    SubstanceTexture again{};
    // A taken output is gone from the handle, so asking for it a second time reports that it is
    // not ready.
    EXPECT_EQ(substanceHandleGetOutput(session.handle, Substance_GetOutput_ByIdentifier, 151, 1, &again), unsigned(Substance_Error_NotReady));
}

// Ownership of an output block moves to the caller when it is taken. Until then it stays with the
// handle, which frees it at the next compute or at its own release.
TEST(ProceduralKitEngine, UntakenOutputsCanBeTakenAfterComputeAndAreFreedByTheNextOne)
{
    KitTestSession session;
    session.takeOutputs = false;
    ASSERT_TRUE(session.Link({EngineNodeKinds()}));
    ASSERT_EQ(session.Compute({151}), 0u);
    SubstanceTexture texture{};
    ASSERT_EQ(substanceHandleGetOutput(session.handle, Substance_GetOutput_ByIdentifier, 151, 1, &texture), 0u);
    EXPECT_EQ(texture.width, 32);
    EXPECT_EQ(static_cast<const uint8_t*>(texture.buffer)[0], 255);
    const size_t block = session.liveBytes;
    ASSERT_EQ(block, 32u * 32u * 4u);
    // Each compute frees the outputs of the one before that nobody took.
    ASSERT_EQ(session.Compute({151}), 0u);
    // The first block was taken and stays alive in the test's hands. The second compute leaves a
    // block that nobody takes, and the third frees that one before it leaves its own. Two blocks
    // remain, or 8192 bytes, where three would mean that an untaken one was kept.
    ASSERT_EQ(session.Compute({151}), 0u);
    EXPECT_EQ(session.liveBytes, 2 * block);
    // The taken block is the caller's to free, and the handle's release then accounts for the
    // other one. The pointer is cleared so that the released handle is not used again.
    KitTestSession::FreeBlock(texture.buffer);
    substanceHandleRelease(session.handle);
    session.handle = nullptr;
    EXPECT_EQ(session.liveBytes, 0u) << "the handle frees what nobody took";
}

// Decodes the first block of a BC1 colour block's first end point.
void EngineColor565(const uint8_t* block, uint8_t rgb[3])
{
    // The end point is stored low byte first, with red in the top five bits, green in the middle
    // six and blue in the lowest five. Pure red is 0xF800, stored as 00 F8: its red part is 31,
    // and 31 * 255 / 31 = 255.
    const uint16_t c = uint16_t(block[0] | block[1] << 8);
    rgb[0] = uint8_t((c >> 11) * 255 / 31);
    rgb[1] = uint8_t((c >> 5 & 63) * 255 / 63);
    rgb[2] = uint8_t((c & 31) * 255 / 31);
}

TEST(ProceduralKitEngine, CompressedOutputsAreValidBlocksOfTheirColourWithTheirMipChain)
{
    struct Case
    {
        unsigned int code;
        TextureFormat engineFormat;
    };
    const Case cases[] = {{Substance_Format_RGBA8, kTexFormatRGBA32},
                          {Substance_Format_DXT1, kTexFormatDXT1},
                          {Substance_Format_DXT5, kTexFormatDXT5},
                          {Substance_Format_PVRTC4, kTexFormatPVRTC_RGBA4},
                          {Substance_Format_ETC1, kTexFormatETC1_RGB}};
    // Each pair of format and mip setting gets its own session, since both are fixed when the
    // package is linked. The shuffled output is then the only one, which is why it is read with
    // begin() and not by an identifier.
    for (const Case& c : cases)
        for (int mipmaps : {0, 1, 3})
        {
            KitTestSession session;
            KitTestShuffle shuffle;
            shuffle.source = 151;
            shuffle.format = c.code;
            shuffle.mipmaps = mipmaps;
            ASSERT_TRUE(session.Link({EngineNodeKinds()}, {shuffle}));
            ASSERT_EQ(session.Compute(), 0u);
            ASSERT_EQ(session.outputs.size(), 1u);
            const KitTestOutput& out = session.outputs.begin()->second;
            EXPECT_EQ(out.texture.pixelFormat, c.code);
            // A setting of 1 asks for the full chain, which from 32 down to 1 is six levels. A
            // setting of 0 gives the base level alone, and 3 gives three levels. The texture
            // record reports the full chain as 0 and otherwise the number of levels, so setting 0
            // is reported as 1.
            const int levels = mipmaps == 1 ? ComputeMipLevelCount(32, 32, 1) : mipmaps == 0 ? 1 : 3;
            EXPECT_EQ(out.texture.mipmapCount, mipmaps == 1 ? 0 : levels) << c.code;
            // The exact size shows that the levels follow each other without gaps. Three RGBA8
            // levels take 4096 + 1024 + 256 = 5376 bytes.
            ASSERT_EQ(out.bytes.size(), ComputeMipChainByteSize(32, 32, c.engineFormat, levels)) << c.code << " " << mipmaps;

            // Every level decodes to red.
            size_t offset = 0;
            for (int level = 0; level < levels; ++level)
            {
                const int side = std::max(32 >> level, 1);
                const uint8_t* data = out.bytes.data() + offset;
                uint8_t rgb[3] = {};
                if (c.code == Substance_Format_PVRTC4)
                {
                    // PVRTC blends the colours of neighbouring blocks, so one block's end points
                    // do not give its texels. The texels are decoded as an image and compared one
                    // by one.
                    std::vector<uint8_t> decoded(size_t(side) * side * 4);
                    ASSERT_TRUE(DecompressTextureData(kTexFormatPVRTC_RGBA4, side, side, level, data, side, side, decoded.data()));
                    for (size_t p = 0; p < decoded.size(); p += 4)
                        ASSERT_EQ((std::vector<uint8_t>(decoded.begin() + std::ptrdiff_t(p), decoded.begin() + std::ptrdiff_t(p) + 4)),
                                  (std::vector<uint8_t>{255, 0, 0, 255})) << level;
                    continue;
                }
                if (c.code == Substance_Format_ETC1)
                {
                    // The ETC1 decoder takes the block as one 64-bit number with the first byte
                    // highest, so the bytes are shifted in from the left. The 48 bytes below hold
                    // 16 texels of three channels.
                    uint64_t block = 0;
                    for (int b = 0; b < 8; ++b)
                        block = block << 8 | data[b];
                    uint8_t texels[48];
                    DecodeETCColorBlock(block, texels, nullptr, false);
                    rgb[0] = texels[0], rgb[1] = texels[1], rgb[2] = texels[2];
                    // ETC1 adds a brightness offset of at least 2 to the base colour of a texel or
                    // takes it away, so pure red cannot be stored exactly. With +2 it becomes
                    // (255, 2, 2), with -2 (253, 0, 0), and a tolerance of 3 covers both.
                    EXPECT_NEAR(rgb[0], 255, 3);
                    EXPECT_NEAR(rgb[1], 0, 3);
                    EXPECT_NEAR(rgb[2], 0, 3);
                }
                else if (c.code == Substance_Format_RGBA8)
                    EXPECT_EQ((std::vector<uint8_t>(data, data + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
                else
                {
                    // A DXT5 block holds eight bytes of alpha before its colour half, while a DXT1
                    // block begins with the colour. The alpha end point is byte 0 of the DXT5
                    // block.
                    EngineColor565(data + (c.code == Substance_Format_DXT5 ? 8 : 0), rgb);
                    EXPECT_EQ((std::vector<uint8_t>(rgb, rgb + 3)), (std::vector<uint8_t>{255, 0, 0}));
                    if (c.code == Substance_Format_DXT5)
                        EXPECT_EQ(data[0], 255) << "alpha end point";
                }
                offset += ComputeImageByteSize(side, side, c.engineFormat);
            }
        }
}

TEST(ProceduralKitEngine, RawTexelsFollowTheChannelMapAndItsRanges)
{
    KitTestSession session;
    KitTestShuffle alphaFirst;
    alphaFirst.source = 151;
    // Entry k names the source channel that output channel k reads. The colour (1, 0.5, 0.25, 0.2)
    // becomes 255, 128, 64, 51, and with alpha moved to the front the texel reads 51, 255, 128,
    // 64.
    alphaFirst.channels[0] = 3, alphaFirst.channels[1] = 0, alphaFirst.channels[2] = 1, alphaFirst.channels[3] = 2;
    ASSERT_TRUE(session.Link({EngineNodeKinds()}, {alphaFirst}));
    ASSERT_TRUE(session.SetFloats(102, Substance_IType_Float4, {1.0f, 0.5f, 0.25f, 0.2f}));
    ASSERT_EQ(session.Compute(), 0u);
    const KitTestOutput& out = session.outputs.begin()->second;
    EXPECT_EQ((std::vector<uint8_t>(EngineTexel(out, 3, 7), EngineTexel(out, 3, 7) + 4)), (std::vector<uint8_t>{51, 255, 128, 64}));

    // Inverted through the ranges: (1, 0).
    SubstanceLinkerContext* context = nullptr;
    // The second half links by hand, because the map with ranges goes in through its own kind of
    // shuffle and the linker picks the new output's identifier.
    SubstanceLinkerHandle* linker = nullptr;
    substanceLinkerContextInit(&context, Substance_Linker_Context_Version, Substance_Linker_Context_Target);
    substanceLinkerHandleInit(&linker, context);
    const std::vector<uint8_t> package = EngineNodeKinds();
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0u);
    SubstanceChannelMap map{};
    for (int k = 0; k < 4; ++k)
        map.channels[k] = {151, k, 1.0f, 0.0f};
    // With ranges on, a channel runs from its first bound to its second, so bounds of 1 and 0 turn
    // v into 1 - v. Default red, (255, 0, 0, 255), becomes (0, 255, 255, 0).
    map.useRanges = 1;
    uint32_t inverted = 0;
    ASSERT_EQ(substanceLinkerHandleShuffleOutputs(linker, &inverted, 0, 0, Substance_Shuffle_Channels, &map), 0u);
    const void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker, &data, &size), 0u);
    // The old handle is released before its pointer is reused for the new one. The colour set on
    // it goes with it, so the new handle starts from the package's default red. The linker is
    // released after the init that is given its data.
    substanceHandleRelease(session.handle);
    ASSERT_EQ(substanceHandleInit(&session.handle, session.context, data, size, nullptr), 0u);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
    ASSERT_EQ(session.Compute(), 0u);
    EXPECT_EQ((std::vector<uint8_t>(session.outputs[inverted].bytes.begin(), session.outputs[inverted].bytes.begin() + 4)),
              (std::vector<uint8_t>{0, 255, 255, 0}));
}

TEST(ProceduralKitEngine, NodeKindsComputeTheirPatterns)
{
    KitTestSession session;
    ASSERT_TRUE(session.Link({EngineNodeKinds()}));
    ASSERT_TRUE(session.SetFloats(802, Substance_IType_Float, {1.0f})); // scroll by a quarter
    // An image input of 2 x 2 RGBA texels: red, green / blue, white.
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    SubstanceTextureInput image{};
    image.mTexture.buffer = const_cast<uint8_t*>(pixels);
    image.mTexture.width = 2;
    image.mTexture.height = 2;
    image.mTexture.pixelFormat = Substance_PixelFormat_RGBA;
    // Inputs are set by index, so the identifier 702 is looked up first. The pixel array and the
    // image record are locals that stay in scope until the compute below has run.
    ASSERT_EQ(substanceHandleSetInput(session.handle, 0, unsigned(session.InputIndex(702)), Substance_IType_Image, &image, nullptr), 0u);
    // A compute without a list asks for all the outputs of the package, which are the eight
    // checked next.
    ASSERT_EQ(session.Compute(), 0u);
    ASSERT_EQ(session.outputs.size(), 8u);

    const KitTestOutput& gradient = session.outputs[251];
    // Values are taken at texel centres, so the ends do not reach 0 and 255: the first column is
    // 0.5 / 32, about 4 of 255, and the last is 31.5 / 32, about 251.
    EXPECT_LT(EngineTexel(gradient, 0, 0)[0], 8);
    EXPECT_GT(EngineTexel(gradient, 31, 0)[0], 247);
    EXPECT_LT(EngineTexel(gradient, 10, 5)[0], EngineTexel(gradient, 11, 5)[0]);
    EXPECT_EQ(EngineTexel(gradient, 10, 5)[0], EngineTexel(gradient, 10, 30)[0]) << "along x only";

    const KitTestOutput& checker = session.outputs[351];
    // A cell is 8 texels wide. One step to the right changes the colour, and one step down from
    // there changes it back.
    EXPECT_EQ(EngineTexel(checker, 0, 0)[0], 0);
    EXPECT_EQ(EngineTexel(checker, 8, 0)[0], 255);
    EXPECT_EQ(EngineTexel(checker, 8, 8)[0], 0);

    const KitTestOutput& blend = session.outputs[551]; // (1, .5, .25) x checker at opacity .5
    // Multiplying by black at opacity 0.5 keeps half of the colour: 0.5, 0.25 and 0.125, which
    // round to 128, 64 and 32. At x = 16 the checker is white, and the colour comes through whole.
    EXPECT_EQ((std::vector<uint8_t>(EngineTexel(blend, 0, 0), EngineTexel(blend, 0, 0) + 3)), (std::vector<uint8_t>{128, 64, 32}));
    EXPECT_EQ((std::vector<uint8_t>(EngineTexel(blend, 16, 0), EngineTexel(blend, 16, 0) + 3)), (std::vector<uint8_t>{255, 128, 64}));

    const KitTestOutput& levels = session.outputs[651]; // a vertical gradient stretched from [.25, .75]
    // Row 2 has the value 2.5 / 32, or 0.08, below the lower bound, and row 29 has 0.92, above the
    // upper one, so both are clamped. The middle row works out at 0.53125, which is 135 of 255.
    EXPECT_EQ(EngineTexel(levels, 0, 2)[0], 0);
    EXPECT_EQ(EngineTexel(levels, 0, 29)[0], 255);
    EXPECT_EQ(EngineTexel(levels, 0, 16)[1], 135); // (16.5 / 32 - .25) / .5

    const KitTestOutput& imageOut = session.outputs[751];
    // The opposite corners show that the 2 x 2 image is spread over the whole output and not
    // mirrored: red is its first texel and white its last.
    EXPECT_EQ((std::vector<uint8_t>(EngineTexel(imageOut, 0, 0), EngineTexel(imageOut, 0, 0) + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<uint8_t>(EngineTexel(imageOut, 31, 31), EngineTexel(imageOut, 31, 31) + 4)), (std::vector<uint8_t>{255, 255, 255, 255}));
    // The request carries the side of the node, 32, and not that of the image supplied, which is
    // 2. The program may answer with a smaller image, as it does here.
    EXPECT_EQ(session.lastRequest.level0Width, 32);
    EXPECT_EQ(session.lastRequest.pixelFormat, 0);

    // Two cells across, shifted by a quarter of the side: 8 texels.
    const KitTestOutput& scroll = session.outputs[851];
    // The test for x adds the shift before wrapping. At x = 0 it looks at 8, in the black cell, at
    // x = 8 it reaches 16 and turns white, and at x = 24 it wraps to 0 and is black again.
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(EngineTexel(scroll, x, 0)[0], (((x + 8) % 32) < 16) ? 0 : 255) << x;

    // "$outputsize" gives log2 of the sides.
    ASSERT_TRUE(session.SetIntegers(101, Substance_IType_Integer2, {2, 3}));
    ASSERT_EQ(session.Compute({151}), 0u);
    EXPECT_EQ(session.outputs[151].texture.width, 4);
    EXPECT_EQ(session.outputs[151].texture.height, 8);
    EXPECT_EQ(session.outputs[151].bytes.size(), 4u * 8u * 4u);
    // Values past the limits keep to sides of 1 to 4096.
    ASSERT_TRUE(session.SetIntegers(101, Substance_IType_Integer2, {-3, 0}));
    // A log2 of -3 is raised to 0, which gives a side of one texel.
    ASSERT_EQ(session.Compute({151}), 0u);
    EXPECT_EQ(session.outputs[151].texture.width, 1);
}

TEST(ProceduralKitEngine, SixteenBitAndOneChannelImagesAreRead)
{
    KitTestSession session;
    ASSERT_TRUE(session.Link({EngineNodeKinds(2, Substance_PixelFormat_L | Substance_PixelFormat_16Bits)}));
    // As a 16-bit value, 15360 of 65535 is about 0.234, which comes out as 60 of 255. A single
    // grey channel fills red, green and blue, and alpha is opaque.
    const uint16_t pixel = 15360;
    SubstanceTextureInput image{};
    image.mTexture.buffer = const_cast<uint16_t*>(&pixel);
    image.mTexture.width = 1;
    image.mTexture.height = 1;
    image.mTexture.pixelFormat = Substance_PixelFormat_L | Substance_PixelFormat_16Bits;
    ASSERT_EQ(substanceHandleSetInput(session.handle, 0, unsigned(session.InputIndex(702)), Substance_IType_Image, &image, nullptr), 0u);
    ASSERT_EQ(session.Compute({751}), 0u);
    EXPECT_EQ(session.lastRequest.pixelFormat, 28);
    EXPECT_EQ((std::vector<uint8_t>(EngineTexel(session.outputs[751], 1, 1), EngineTexel(session.outputs[751], 1, 1) + 4)),
              (std::vector<uint8_t>{60, 60, 60, 255}));
    // No image set: transparent black.
    ASSERT_EQ(substanceHandleSetInput(session.handle, 0, unsigned(session.InputIndex(702)), Substance_IType_Image, nullptr, nullptr), 0u);
    // Without the hint flag a null value is not ignored: it takes the image away, and the next
    // compute no longer sees the pixel set above.
    ASSERT_EQ(session.Compute({751}), 0u);
    EXPECT_EQ((std::vector<uint8_t>(session.outputs[751].bytes.begin(), session.outputs[751].bytes.begin() + 4)),
              (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(ProceduralKitEngine, SameInputsGiveTheSameBytesAndTheSeedChangesNoise)
{
    KitTestSession session;
    ASSERT_TRUE(session.Link({EngineNodeKinds()}));
    ASSERT_EQ(session.Compute(), 0u);
    // A copy is kept, because the next compute replaces the session's outputs. The other
    // comparisons in this test go back to this first result.
    const auto first = session.outputs;
    ASSERT_EQ(session.Compute(), 0u);
    for (const auto& output : first)
        EXPECT_EQ(session.outputs[output.first].bytes, output.second.bytes) << output.first;

    ASSERT_TRUE(session.SetIntegers(402, Substance_IType_Integer, {1234}));
    ASSERT_EQ(session.Compute({451}), 0u);
    EXPECT_NE(session.outputs[451].bytes, first.at(451).bytes);
    // The first result was made with the default seed. Setting 0 brings the same bytes back, so
    // the result depends on the current value and not on the seeds used before it.
    ASSERT_TRUE(session.SetIntegers(402, Substance_IType_Integer, {0}));
    ASSERT_EQ(session.Compute({451}), 0u);
    EXPECT_EQ(session.outputs[451].bytes, first.at(451).bytes);

    // A second handle over the same linked data gives the same bytes.
    KitTestSession other;
    ASSERT_TRUE(other.Link({EngineNodeKinds()}));
    ASSERT_EQ(other.Compute({451}), 0u);
    EXPECT_EQ(other.outputs[451].bytes, first.at(451).bytes);
}

// A uniform colour through four levels nodes at 1024 x 1024: five buffers of 16 MiB, 80 MiB in all.
std::vector<uint8_t> EngineChainPackage()
{
    // A log2 side of 10 is 1024 texels, and 16 MiB for 1024 x 1024 texels is 16 bytes for each, or
    // four floats. The memory figures in the budget test rest on these sizes and on the number of
    // nodes.
    PackageSpec package;
    GraphSpec graph;
    graph.name = "Chain";
    graph.AddInput(OutputSizeInput(1, 10, 10));
    uint16_t node = graph.AddNode(UniformNode(Literal(0.5f, 0.5f, 0.5f, 1)));
    // Each levels node reads the one before it, so a buffer is of no more use once its single
    // consumer has run. The range from 0 to 1 leaves the colour unchanged, and the 0.5 arrives at
    // the output as 128.
    for (int k = 0; k < 4; ++k)
        node = graph.AddNode(LevelsNode(node, Literal(0, 1, 0, 1)));
    graph.AddOutput(2, node);
    package.graphs.push_back(graph);
    return WritePackage(package);
}

TEST(ProceduralKitEngine, ABudgetBelowTheWorkingMemoryCallsSlotThreeBeforeComputing)
{
    struct Case
    {
        uint64_t budget;
        uint64_t raiseTo;
        int calls;
    };
    const Case cases[] = {
        {64ull << 20, 128ull << 20, 1}, // raised above 80 MiB at once
        {64ull << 20, 0, 1},            // left as it is: asked once, computed all the same
        {0, 0, 0},                      // no budget
    };
    // The budget callback may raise the budget or leave it, and the compute must succeed either
    // way: a budget that is too small leads to one question, not to a failure. Zero stands for no
    // limit, and then nothing is asked.
    for (const Case& c : cases)
    {
        KitTestSession session;
        ASSERT_TRUE(session.Link({EngineChainPackage()}));
        SubstanceHardwareResources resources{};
        std::memset(resources.cpusUse, 9, sizeof(resources.cpusUse));
        resources.memoryBudget = c.budget;
        ASSERT_EQ(substanceHandleSetHardwareResources(session.handle, 0, &resources, nullptr, 0), 0u);
        // Read by the session's budget callback, so it has to be set before the compute.
        session.raiseBudgetTo = c.raiseTo;
        ASSERT_EQ(session.Compute(), 0u);
        EXPECT_EQ(session.budgetCalls, c.calls) << c.budget;
        if (c.calls > 0)
            EXPECT_EQ(session.events.front(), "budget");
        ASSERT_EQ(session.outputs.size(), 1u);
        // The colour is checked in all three cases, so neither a tight budget nor a raised one may
        // change the result. The peak allowed below is 52 MiB, well under the 80 MiB that keeping
        // all five buffers would take.
        EXPECT_EQ(session.outputs.begin()->second.bytes[0], 128);
        // Each buffer goes as soon as its consumer has run: never more than two node buffers, the
        // output's texels and its block at once.
        EXPECT_LE(session.peakLiveBytes, (2u * 16u + 16u + 4u) << 20);
        SubstanceHardwareResources read{};
        ASSERT_EQ(substanceHandleGetHardwareResources(session.handle, &read), 0u);
        // The array was filled with 9 before it was set. Reading entry 31 back shows that the far
        // end of it was kept too.
        EXPECT_EQ(read.cpusUse[31], 9);
    }
}

TEST(ProceduralKitEngine, TheTestSwitchAndAFailedAllocationFailTheCompute)
{
    KitTestSession session;
    ASSERT_TRUE(session.Link({EngineNodeKinds()}));
    // The switch makes one call fail and then wears off. The failed compute has not reached a
    // single callback, as the empty event list shows, and the same request succeeds right after
    // it.
    substanceTestFailCall("substanceHandleCompute");
    EXPECT_EQ(session.Compute({151}), unsigned(Substance_Error_Injected));
    EXPECT_TRUE(session.events.empty());
    EXPECT_EQ(session.Compute({151}), 0u);

    // The unary plus turns the lambda, which captures nothing, into a plain function pointer, and
    // only that can be cast to the callback type. The routine stays in place, so a later compute
    // in this session would fail as well.
    substanceContextSetCallback(session.context, Substance_Callback_Malloc,
                                reinterpret_cast<SubstanceCallbackRoutine>(+[](size_t, size_t) -> void* { return nullptr; }));
    EXPECT_EQ(session.Compute({151}), unsigned(Substance_Error_OutOfMemory));
    EXPECT_TRUE(session.outputs.empty());

    substanceTestFailCall("substanceHandleInit");
    SubstanceEngineHandle* handle = nullptr;
    const uint8_t nothing = 0;
    // The one byte of data is no package. The injected error comes back all the same, which shows
    // that the switch acts before the data is judged.
    EXPECT_EQ(substanceHandleInit(&handle, session.context, &nothing, 1, nullptr), unsigned(Substance_Error_Injected));
    // The failed init left no second handle behind, but the session's own one is still open. The
    // context must refuse to go while that handle depends on it.
    EXPECT_EQ(substanceContextRelease(session.context), unsigned(Substance_Error_Busy)) << "a handle still holds it";
}
} // namespace
