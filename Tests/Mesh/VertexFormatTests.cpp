/*
 * Checks how channel tables become shared vertex formats, how a format builds and caches its
 * declarations, and how the streams bound for a draw agree with them. A wanted channel is fed from
 * the mesh, from an additional mesh, from another texture coordinate or from a default stream of
 * the device. The device of the fixture records the layouts it is asked for, so the tests can look
 * up what a declaration contains. Formats depend on the installed device and on the graphics
 * capabilities, which therefore have to be set before a declaration is requested.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/MeshBuffers.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Tests/Mesh/MeshGpuTestSupport.h"

namespace
{
// Wraps the array so that a function can return it by value. Entries not set stay empty.
struct FormatChannels
{
    ChannelInfo channels[kShaderChannelCount] = {};
};

// Position float3 at 0 and the texture coordinate 0 at 12, in stream 0.
FormatChannels PositionAndUV()
{
    FormatChannels table;
    table.channels[kVertexChannelPosition] = {0, 0, kVertexFormatFloat32, 3};
    table.channels[kVertexChannelTexCoord0] = {0, 12, kVertexFormatFloat32, 2};
    return table;
}

// What a channel fed by the device looks like: four normalised bytes, whatever format a mesh would
// use for it.
VertexChannelLayout DefaultFed(uint8_t stream, uint8_t offset) { return {stream, offset, kVertexFormatUNorm8, 4}; }
VertexChannelLayout Absent() { return {}; }
} // namespace

TEST(VertexFormatManager, EqualTablesShareOneFormatAndANewTableTakesTheNextID)
{
    MeshVertexFormatManager manager;
    const FormatChannels table = PositionAndUV();
    VertexFormat* first = manager.FindOrCreate(table.channels);
    EXPECT_EQ(first->GetID(), 1u);
    EXPECT_EQ(first->GetAvailableChannels(), kVertexChannelMaskPosition | kVertexChannelMaskTexCoord0);
    // The table is a temporary with equal contents, so the match must be made by value and not by
    // address.
    EXPECT_EQ(manager.FindOrCreate(PositionAndUV().channels), first);

    FormatChannels half = PositionAndUV();
    // Offsets and dimensions stay the same, which shows that the component format alone is enough
    // to make a table different.
    half.channels[kVertexChannelTexCoord0].format = kVertexFormatFloat16;
    VertexFormat* second = manager.FindOrCreate(half.channels);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetID(), 2u);
    EXPECT_EQ(manager.GetFormatCount(), 2u);

    // The packed default layout of a mask is the same table.
    EXPECT_EQ(manager.GetFormat(kVertexChannelMaskPosition | kVertexChannelMaskTexCoord0), first);
}

TEST(VertexFormatManager, StreamCountFollowsTheHighestUsedStream)
{
    FormatChannels table = PositionAndUV();
    EXPECT_EQ(VertexFormat(1, table.channels, false).GetStreamCount(), 1u);
    // The count is the highest stream plus one, so stream 2 gives 3 even though stream 1 is
    // unused. A table without channels still counts one stream.
    table.channels[kVertexChannelTexCoord0].stream = 2;
    EXPECT_EQ(VertexFormat(1, table.channels, false).GetStreamCount(), 3u);
    EXPECT_EQ(VertexFormat(1, FormatChannels().channels, false).GetStreamCount(), 1u);
}

TEST_F(MeshGpuTest, MeshesWithEqualLayoutsShareTheirFormat)
{
    MakeMesh(3, {0, 1, 2});
    Mesh* other = CreateMeshObject();
    const Vector3f positions[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    other->SetVertices(positions, 3);
    mesh->CreateMeshBuffers();
    other->CreateMeshBuffers();
    // Without this check two missing formats would compare equal and the test would pass for
    // nothing.
    ASSERT_NE(mesh->GetVertexFormat(), nullptr);
    EXPECT_EQ(mesh->GetVertexFormat(), other->GetVertexFormat());

    other->SetChannelFormat(kVertexChannelPosition, kVertexFormatFloat16, 4);
    // The buffers are created again after the change so that the mesh picks up a format for its
    // new layout.
    other->CreateMeshBuffers();
    EXPECT_NE(other->GetVertexFormat(), mesh->GetVertexFormat());
    // Only the order of the IDs is checked, because their values depend on the formats created
    // before.
    EXPECT_GT(other->GetVertexFormat()->GetID(), mesh->GetVertexFormat()->GetID());
}

struct DeclarationCase
{
    const char* name;
    uint32_t wanted;
    uint32_t deviceDefaults;
    // Entries left out at the end of a case are empty, so the short lists also require the
    // remaining channels to be absent.
    VertexChannelLayout expected[kShaderChannelCount];
};
// GoogleTest picks this up by its name and argument, and then prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const DeclarationCase& c, std::ostream* os) { *os << c.name; }

class VertexDeclarationLayout : public MeshGpuTest, public ::testing::WithParamInterface<DeclarationCase>
{
};

TEST_P(VertexDeclarationLayout, FeedsEachWantedChannelFromTheMeshAliasOrDefaultStream)
{
    const DeclarationCase& c = GetParam();
    // Has to be set before the declaration is requested, because the layout is worked out at that
    // moment.
    GetGraphicsCaps().defaultVertexChannels = c.deviceDefaults;
    const FormatChannels table = PositionAndUV();
    // Built fresh for each case, so no declaration cached under other defaults can be returned.
    VertexFormat format(1, table.channels, false);
    VertexDeclaration* declaration = format.GetVertexDeclaration(c.wanted, nullptr);
    ASSERT_NE(declaration, nullptr);
    const VertexChannelsLayout& layout = device.LayoutOf(declaration);
    // In the alias case, 0x1C asks for colour and two texture coordinates. The second coordinate
    // reads the first at offset 12 although the device offers a default for it, and colour gets
    // stream 1 because the alias used none.
    for (int k = 0; k < kShaderChannelCount; ++k)
        EXPECT_EQ(layout.channels[k], c.expected[k]) << "channel " << k;
}

// Format: position (stream 0, offset 0) and texture coordinate 0 (offset 12).
INSTANTIATE_TEST_SUITE_P(
    Cases, VertexDeclarationLayout,
    ::testing::Values(
        DeclarationCase{"SecondSetReadsTheFirst", 0x18, 0,
                        {Absent(), Absent(), Absent(), {0, 12, kVertexFormatFloat32, 2}, {0, 12, kVertexFormatFloat32, 2}}},
        DeclarationCase{"MissingNormalFromDefaultStream", 0x03, kVertexChannelMaskNormal,
                        {{0, 0, kVertexFormatFloat32, 3}, DefaultFed(1, 4)}},
        DeclarationCase{"MissingNormalWithoutDefaultsStaysAbsent", 0x03, 0, {{0, 0, kVertexFormatFloat32, 3}, Absent()}},
        // One stream per kind, numbered in channel order; the tangent shares the normal's.
        DeclarationCase{"KindsTakeTheNextStreams", 0x87, kVertexChannelMaskNormal | kVertexChannelMaskColor | kVertexChannelMaskTangent,
                        {{0, 0, kVertexFormatFloat32, 3}, DefaultFed(1, 4), DefaultFed(2, 4), Absent(), Absent(), Absent(),
                         Absent(), DefaultFed(1, 0)}},
        // Aliased texture coordinates take no default stream.
        DeclarationCase{"AliasBeforeDefault", 0x1C, kVertexChannelMaskColor | kVertexChannelMaskTexCoord1,
                        {Absent(), Absent(), DefaultFed(1, 4), {0, 12, kVertexFormatFloat32, 2}, {0, 12, kVertexFormatFloat32, 2}}}),
    [](const ::testing::TestParamInfo<DeclarationCase>& info) { return std::string(info.param.name); });

TEST_F(MeshGpuTest, DeclarationsAreCachedPerMaskAndSecondFormat)
{
    const FormatChannels table = PositionAndUV();
    VertexFormat format(1, table.channels, false);
    FormatChannels extra;
    // Colour is wanted in both requests below but is present only in this second format.
    extra.channels[kVertexChannelColor] = {0, 0, kVertexFormatUNorm8, 4};
    VertexFormat second(7, extra.channels, false);

    VertexDeclaration* alone = format.GetVertexDeclaration(0x0D, nullptr);
    // The same mask with a second format needs its own cache entry. Sharing one would hand out a
    // layout without the colour, or one that reads a stream nobody binds.
    VertexDeclaration* withSecond = format.GetVertexDeclaration(0x0D, &second);
    EXPECT_EQ(format.GetCachedDeclarationCount(), 2u);
    EXPECT_EQ(device.declarationRequests, 2);
    EXPECT_EQ(format.GetVertexDeclaration(0x0D, nullptr), alone);
    EXPECT_EQ(format.GetVertexDeclaration(0x0D, &second), withSecond);
    // The repeated requests are answered from the cache, so the device count stays at 2.
    EXPECT_EQ(device.declarationRequests, 2);

    // The second format's stream follows this format's one.
    const VertexChannelsLayout& layout = device.LayoutOf(withSecond);
    EXPECT_EQ(layout.channels[kVertexChannelColor], (VertexChannelLayout{1, 0, kVertexFormatUNorm8, 4}));
    // With no second format and no default for it, the wanted colour stays absent and the request
    // still succeeds.
    EXPECT_EQ(device.LayoutOf(alone).channels[kVertexChannelColor], Absent());
}

// Formats outlive devices: a declaration cached under one device is never handed out under another,
// which may have replaced a destroyed one at the same address.
TEST_F(MeshGpuTest, CachedDeclarationsAreTheInstalledDevicesOnly)
{
    const FormatChannels table = PositionAndUV();
    VertexFormat format(1, table.channels, false);
    VertexDeclaration* onFixtureDevice = format.GetVertexDeclaration(0x09, nullptr);
    ASSERT_NE(onFixtureDevice, nullptr);
    {
        // Lives only inside this block, so it must be uninstalled before the closing brace or the
        // installed device would point to a destroyed object.
        RecordingGfxDevice replacement;
        SetGfxDevice(&replacement);
        VertexDeclaration* onReplacement = format.GetVertexDeclaration(0x09, nullptr);
        EXPECT_EQ(replacement.declarationRequests, 1) << "the replacement makes its own";
        EXPECT_EQ(replacement.LayoutOf(onReplacement).channels[kVertexChannelPosition],
                  (VertexChannelLayout{0, 0, kVertexFormatFloat32, 3}));
        EXPECT_EQ(format.GetVertexDeclaration(0x09, nullptr), onReplacement);
        EXPECT_EQ(replacement.declarationRequests, 1) << "and it is cached while it stays installed";
        SetGfxDevice(nullptr);
        // Declarations are cached for two devices by now, and none of them may be returned while
        // no device is installed.
        EXPECT_EQ(format.GetVertexDeclaration(0x09, nullptr), nullptr) << "no device, no declaration";
    }
    // The request below needs an installed device. It must find the first declaration again,
    // unharmed by the replacement coming and going.
    SetGfxDevice(&device);
    EXPECT_EQ(format.GetVertexDeclaration(0x09, nullptr), onFixtureDevice) << "the fixture's device keeps its own";
}

TEST_F(MeshGpuTest, DefaultStreamsOfADrawMatchTheDeclaration)
{
    GetGraphicsCaps().defaultVertexChannels = kVertexChannelMaskNormal | kVertexChannelMaskColor;
    MakeMesh(3, {0, 1, 2});
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetVertexBufferStreams(buffers, kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor,
                                             nullptr, 0));
    // One stream of the mesh plus one for each missing kind.
    ASSERT_EQ(buffers.streamCount, 3u);
    EXPECT_EQ(buffers.streams[0].buffer, mesh->GetGpuVertexStream(0).buffer);
    // The device numbers its default streams differently from the draw. Normals come first in
    // channel order and take stream 1 from default 1, while colour takes stream 2 from default 0.
    EXPECT_EQ(buffers.streams[1].buffer, device.GetDefaultVertexStream(1, 3).buffer);
    EXPECT_EQ(buffers.streams[2].buffer, device.GetDefaultVertexStream(0, 3).buffer);
    // Normal and tangent share this stream, four bytes each, with the normal at offset 4.
    EXPECT_EQ(buffers.streams[1].stride, 8u);
    // The declaration must name the same stream numbers as the buffers above, or the normal would
    // be read from the colour stream.
    const VertexChannelsLayout& layout = device.LayoutOf(buffers.vertexDeclaration);
    EXPECT_EQ(layout.channels[kVertexChannelNormal], DefaultFed(1, 4));
    EXPECT_EQ(layout.channels[kVertexChannelColor], DefaultFed(2, 4));
}

TEST_F(MeshGpuTest, DefaultStreamsPastFourAreDroppedWithTheirChannels)
{
    GetGraphicsCaps().defaultVertexChannels = kVertexChannelMaskNormal | kVertexChannelMaskColor;
    // Positions in stream 0, texture coordinates in stream 1 (a skinned mesh splits them), and an additional
    // mesh with one stream of its own: three streams before any default.
    MakeMesh(3, {0, 1, 2});
    BoneInfluence skin[3];
    mesh->SetSkin(skin, 3);
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    mesh->SetUV(0, uv, 2, 3);
    // The rest of the test relies on the mesh taking two streams, so the split is confirmed first.
    ASSERT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelTexCoord0).stream, 1);
    Mesh* additional = CreateMeshObject();
    additional->ResizeVertices(3, kVertexChannelMaskTexCoord1);

    MeshBuffers buffers;
    // Two mesh streams and one additional stream leave a single place. The normal comes first in
    // channel order and takes stream 3, while colour would need a fifth.
    ASSERT_TRUE(mesh->GetVertexBufferStreams(buffers, 0xFF, additional, 0));
    EXPECT_EQ(buffers.streamCount, 4u);
    EXPECT_EQ(buffers.streams[2].buffer, additional->GetGpuVertexStream(0).buffer);
    EXPECT_EQ(buffers.streams[3].buffer, device.GetDefaultVertexStream(1, 3).buffer);
    const VertexChannelsLayout& layout = device.LayoutOf(buffers.vertexDeclaration);
    EXPECT_EQ(layout.channels[kVertexChannelNormal], DefaultFed(3, 4));
    // The channel must disappear along with its stream; otherwise the declaration would refer to a
    // stream that is not bound.
    EXPECT_EQ(layout.channels[kVertexChannelColor], Absent());
    // The additional mesh supplies this coordinate itself, so it is read from there and not
    // aliased to the first one.
    EXPECT_EQ(layout.channels[kVertexChannelTexCoord1].stream, 2);
}
