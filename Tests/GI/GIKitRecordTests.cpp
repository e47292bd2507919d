/*
 * Feeds damaged copies of valid records to the kit's allocation and query functions and expects
 * each to be refused. A builder makes intact bytes, a small function overwrites a field or
 * shortens a block, and a records object turns the bytes into what the kit reads. For systems and
 * probe sets an intact record goes in first, so that a refusal can be put down to the damage. The
 * last test writes one instance's emissive colour into albedo texels and checks which of them
 * changed. No test here adds an object or steps the manager; what gets allocated is released by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Platform/GIKit/GIKitRecords.h"
#include "Tests/GI/GIKitTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The offsets of the system core's solve block: the four counts, then patches, transfers, texels.
constexpr size_t kRecordPatchesAt = 16;

// One way to damage a built system. The function edits the bytes in place before the records are
// made from them, and the text names the row in a failure message.
struct RecordCorruption
{
    const char* what;
    std::function<void(GIWriter::GISystemData&)> apply;
};

// Byte offset of the first transfer. Patches start at 16 and take 8 bytes each, and their count is
// at offset 0, so 2 patches give 16 + 16 = 32. The count comes from the data itself, so the offset
// is right only while that count is intact.
size_t RecordTransfersAt(const GIWriter::GISystemData& data)
{
    return kRecordPatchesAt + static_cast<size_t>(GIWriter::ReadInt32(data.systemCore.blocks[0].data, 0)) * 8;
}

// Byte offset of the first texel entry. Transfers take 12 bytes each and their count is at offset
// 4, so 2 patches and 3 transfers give 32 + 36 = 68. A change to either count moves the result.
size_t RecordTexelsAt(const GIWriter::GISystemData& data)
{
    return RecordTransfersAt(data) + static_cast<size_t>(GIWriter::ReadInt32(data.systemCore.blocks[0].data, 4)) * 12;
}
} // namespace

TEST(GIKitRecords, SystemBlocksThatDoNotHoldTogetherAreNotAllocated)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row breaks one field or block and leaves the rest as built. The huge counts matter as
    // much as the negative ones: 1 << 28 patches of 8 bytes make 2^31 bytes, one more than a
    // signed 32-bit integer holds, so a size check done in 32 bits would wrap and could let the
    // count through. Rows that aim at a transfer or a texel get their offset from the helpers
    // above, which still see intact counts.
    const RecordCorruption corruptions[] = {
        {"negative patch count", [](auto& d) { GIWriter::WriteInt32(d.systemCore.blocks[0].data, 0, -1); }},
        {"patch count beyond the block", [](auto& d) { GIWriter::WriteInt32(d.systemCore.blocks[0].data, 0, 1 << 28); }},
        {"texel count beyond the block", [](auto& d) { GIWriter::WriteInt32(d.systemCore.blocks[0].data, 8, 0x7FFFFFFF); }},
        {"block shorter than its counts", [](auto& d) { d.systemCore.blocks[0].data.resize(d.systemCore.blocks[0].data.size() - 4); }},
        {"patch points beyond the workspace", [](auto& d) { GIWriter::WriteInt32(d.systemCore.blocks[0].data, kRecordPatchesAt + 4, 1000); }},
        {"negative first point", [](auto& d) { GIWriter::WriteInt32(d.systemCore.blocks[0].data, kRecordPatchesAt, -4); }},
        {"transfer from a patch that is not there", [](auto& d) { GIWriter::WriteInt32(d.systemCore.blocks[0].data, RecordTransfersAt(d), 99); }},
        {"transfer weight not a number", [nan](auto& d) { GIWriter::WriteFloat(d.systemCore.blocks[0].data, RecordTransfersAt(d) + 8, nan); }},
        {"texel outside the output", [](auto& d) { GIWriter::WriteInt32(d.systemCore.blocks[0].data, RecordTexelsAt(d), 1 << 20); }},
        {"texels out of order", [](auto& d) { GIWriter::WriteInt32(d.systemCore.blocks[0].data, RecordTexelsAt(d), 5); }},
        {"output width 0", [](auto& d) { GIWriter::WriteInt32(d.systemCore.header, 16, 0); }},
        {"output height beyond the largest", [](auto& d) { GIWriter::WriteInt32(d.systemCore.header, 20, 1 << 20); }},
        {"environment resolution 0", [](auto& d) { GIWriter::WriteInt32(d.systemCore.header, 36, 0); }},
        {"negative point count", [](auto& d) { GIWriter::WriteInt32(d.inputWorkspace.blocks[0].data, 0, -2); }},
        {"point count beyond the points", [](auto& d) { GIWriter::WriteInt32(d.inputWorkspace.blocks[0].data, 0, 1 << 26); }},
        {"points block missing", [](auto& d) { d.inputWorkspace.blocks[3].data.clear(); }},
        {"albedo texel outside the albedo", [](auto& d) { GIWriter::WriteInt32(d.inputWorkspace.blocks[3].data, 24, 1 << 24); }},
        {"point position not a number", [nan](auto& d) { GIWriter::WriteFloat(d.inputWorkspace.blocks[3].data, 0, nan); }},
        {"visibility for other points", [](auto& d) { GIWriter::WriteInt32(d.visibility, 0, 3); }},
        {"visibility count beyond the block", [](auto& d) { GIWriter::WriteInt32(d.visibility, 0, 0x7FFFFFF0); }},
        {"workspace of another system", [](auto& d) { d.inputWorkspace.header[0] ^= 1; }},
    };
    LogCapture capture;
    KitCallLog log;
    KitManagerPtr manager = MakeRecordingManager(log, 0);
    {
        // Without this control the loop below would also pass if the kit refused everything the
        // builder makes.
        KitSystemRecords intact(MakeFacingQuadsSystem(1));
        Enlighten::CpuSystem* system = manager->AllocateSystem(intact.core, intact.workspace, intact.visibility, 1);
        ASSERT_NE(system, nullptr) << "the fixture itself is refused";
        // The system was not added to the manager, so the test gives it back itself.
        system->Release();
    }
    // The live block count is a member of AnsiAllocator, so the cast holds only while the
    // installed allocator is of that type.
    Geo::AnsiAllocator* kit = static_cast<Geo::AnsiAllocator*>(Geo::GetMemoryAllocator());
    for (const RecordCorruption& corruption : corruptions)
    {
        // Built afresh for every row, so damage does not pile up from one row to the next.
        GIWriter::GISystemData data = GIWriter::BuildSystemData(MakeFacingQuadsSystem(1));
        corruption.apply(data);
        KitSystemRecords records(data);
        // Taken after the records exist and right before the call, so the difference shows what
        // the refused allocation left and not the fixture's own blocks.
        const int64_t before = kit->GetLiveBlockCount();
        // EXPECT lets the loop go on, so one run names every row that was wrongly accepted.
        EXPECT_EQ(manager->AllocateSystem(records.core, records.workspace, records.visibility, 1), nullptr) << corruption.what;
        EXPECT_EQ(kit->GetLiveBlockCount(), before) << corruption.what << ": a refused system left blocks behind";
    }
    EXPECT_EQ(manager->AllocateSystem(nullptr, nullptr, nullptr, 1), nullptr);
}

TEST(GIKitRecords, ProbeSetAndCubeMapCoresAreCheckedBeforeUse)
{
    const GIWriter::GISystemDescription description = MakeFacingQuadsSystem(1);
    GIWriter::GIProbeSetDescription probes;
    probes.guid = MakeGIHash(9, 9);
    probes.positions = {Vector3f(0.5f, 0.5f, 0.5f)};
    const GIWriter::RecordBytes intactProbes = GIWriter::BuildProbeSetCore(probes, {&description});
    GIWriter::GICubeMapDescription cube;
    cube.guid = MakeGIHash(10, 10);
    const GIWriter::RecordBytes intactCube = GIWriter::BuildCubeMapCore(cube, {&description});

    struct ProbeCase
    {
        const char* what;
        std::function<void(GIWriter::RecordBytes&)> apply;
    };
    // The record lists one probe and one system, so 0 is the only valid index for either. The 5
    // written at offset 8 or 12 of block 2 therefore points past the end of its list.
    const ProbeCase probeCases[] = {
        {"probe count beyond the positions", [](auto& r) { GIWriter::WriteInt32(r.header, 16, 1000); }},
        {"negative system count", [](auto& r) { GIWriter::WriteInt32(r.header, 20, -1); }},
        {"transfer to a probe that is not there", [](auto& r) { GIWriter::WriteInt32(r.blocks[2].data, 8, 5); }},
        {"transfer from a system that is not listed", [](auto& r) { GIWriter::WriteInt32(r.blocks[2].data, 12, 5); }},
        {"transfer count beyond the block", [](auto& r) { GIWriter::WriteInt32(r.blocks[2].data, 0, 0x10000000); }},
        {"environment resolution beyond the largest", [](auto& r) { GIWriter::WriteInt32(r.header, 44, 1 << 16); }},
    };
    LogCapture capture;
    KitCallLog log;
    KitManagerPtr manager = MakeRecordingManager(log, 0);
    // Space for four probes, while the record has one. The kit is passed an address and a stride
    // but no size, so the caller has to provide enough room.
    std::vector<uint8_t> output(48 * 4);
    {
        KitProbeSetRecord record(intactProbes);
        Enlighten::BaseProbeSet* probeSet = manager->AllocateProbeSet(record.core, nullptr, nullptr, 4, output.data(), 48);
        ASSERT_NE(probeSet, nullptr);
        probeSet->Release();
        // The output kind and stride are the kit's L1 probes only.
        EXPECT_EQ(manager->AllocateProbeSet(record.core, nullptr, nullptr, 3, output.data(), 48), nullptr);
        // A probe takes 48 bytes, so at a stride of 40 each one would run into the next. Wider
        // strides are accepted, as the solve tests show with 64.
        EXPECT_EQ(manager->AllocateProbeSet(record.core, nullptr, nullptr, 4, output.data(), 40), nullptr);
        EXPECT_EQ(manager->AllocateProbeSet(record.core, nullptr, nullptr, 4, nullptr, 48), nullptr);
    }
    for (const ProbeCase& c : probeCases)
    {
        // Each case damages its own copy; the intact bytes serve all of them.
        GIWriter::RecordBytes bytes = intactProbes;
        c.apply(bytes);
        KitProbeSetRecord record(bytes);
        EXPECT_EQ(manager->AllocateProbeSet(record.core, nullptr, nullptr, 4, output.data(), 48), nullptr) << c.what;
        // The count query checks the whole record and not just the field it returns: it also
        // answers -1 for rows that leave the probe count alone, such as the one with a bad
        // transfer.
        EXPECT_EQ(Enlighten::GetProbeSetNumProbes(record.core), -1) << c.what;
    }

    // A cube has faces 0 to 5, so 6 is the first invalid one. ProbeCase fits here as well, since
    // both kinds of core are edited as RecordBytes.
    const ProbeCase cubeCases[] = {
        {"face outside the cube", [](auto& r) { GIWriter::WriteInt32(r.blocks[0].data, 8 + 16 + 8, 6); }},
        {"resolution 0", [](auto& r) { GIWriter::WriteInt32(r.header, 16, 0); }},
        {"entry count beyond the block", [](auto& r) { GIWriter::WriteInt32(r.blocks[0].data, 4, 1 << 24); }},
    };
    for (const ProbeCase& c : cubeCases)
    {
        GIWriter::RecordBytes bytes = intactCube;
        c.apply(bytes);
        KitCubeMapRecord record(bytes);
        EXPECT_EQ(manager->AllocateCubeMap(record.core, 0, 1, nullptr), nullptr) << c.what;
    }
}

TEST(GIKitRecords, AlbedoWorkspaceTakesOneInstancesColours)
{
    GIWriter::GISystemDescription description = MakeFacingQuadsSystem(1);
    KitSystemRecords records(description);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(Enlighten::GetTextureAlbedoSize(records.core, width, height));
    // Albedo has half the output's resolution each way, so one albedo texel stands for a block of
    // 2 by 2 output texels.
    EXPECT_EQ(width, records.data.outputWidth / 2);
    EXPECT_EQ(height, records.data.outputHeight / 2);
    // A negative size reports material data that cannot be used, as the broken record below shows.
    // It has to be ruled out before the cast, which would turn -1 into an enormous vector size.
    const int32_t workspaceSize = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(records.materials, Geo::GeoGuid::Invalid());
    ASSERT_GT(workspaceSize, 0);
    std::vector<uint8_t> workspace(static_cast<size_t>(workspaceSize));
    // Starts at zero, so a non-zero byte can only come from the update call.
    std::vector<uint8_t> emissive(static_cast<size_t>(width) * height * 4, 0);
    const Enlighten::AlbedoColour scale{97.0f, 97.0f, 97.0f, 97.0f};
    const Enlighten::AlbedoColour zero{0, 0, 0, 0};
    const Enlighten::AlbedoColour red{2.0f, 0.0f, 0.0f, 1.0f};
    const Geo::GeoGuid ceiling = ToGeoGuid(description.quads[1].instanceHash);
    // A null albedo target is accepted; the emissive texels are written all the same.
    ASSERT_TRUE(Enlighten::UpdateMaterialInAlbedoTextures(records.materials, nullptr, emissive.data(), width, height, ceiling,
                                                          Geo::GeoGuid::Invalid(), Geo::GeoGuid::Invalid(), scale, zero, red, zero,
                                                          scale, workspace.data()));
    // The ceiling is the second quad: the right half of the albedo texels.
    int lit = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* texel = &emissive[static_cast<size_t>(y * width + x) * 4];
            // With a width of 8, columns 4 to 7 belong to the ceiling. The comparison below works
            // both ways: a lit texel outside them fails, and so does a dark one inside.
            const bool onCeiling = x >= width / 2;
            EXPECT_EQ(texel[0] != 0, onCeiling) << x << "," << y;
            EXPECT_EQ(texel[1], 0);
            lit += texel[0] != 0 ? 1 : 0;
        }
    // Exactly half the texels, which needs an even width: with 5 columns, x >= 2 would select 3 of
    // them.
    EXPECT_EQ(lit, width * height / 2);
    // Another size, an unknown instance, or material data that is not accepted change nothing.
    EXPECT_FALSE(Enlighten::UpdateMaterialInAlbedoTextures(records.materials, nullptr, emissive.data(), width + 1, height, ceiling,
                                                           Geo::GeoGuid::Invalid(), Geo::GeoGuid::Invalid(), scale, zero, red, zero,
                                                           scale, workspace.data()));
    // Differs from the successful call only in the instance GUID, so the refusal comes from the
    // failed lookup.
    EXPECT_FALSE(Enlighten::UpdateMaterialInAlbedoTextures(records.materials, nullptr, emissive.data(), width, height,
                                                           Geo::GeoGuid::Create(1, 1), Geo::GeoGuid::Invalid(),
                                                           Geo::GeoGuid::Invalid(), scale, zero, red, zero, scale, workspace.data()));
    GIWriter::GISystemData broken = records.data;
    GIWriter::WriteInt32(broken.albedoWorkspace.blocks[0].data, 8, 77); // an instance index beyond the table
    KitSystemRecords brokenRecords(broken);
    EXPECT_LT(Enlighten::CalcMaterialGuidsLookupWorkspaceSize(brokenRecords.materials, Geo::GeoGuid::Invalid()), 0);

    GIWriter::GISystemData tiny = records.data;
    // Sets the output width to 1. Halved in integers that gives 0, which leaves no texture to
    // describe, so the size query fails.
    GIWriter::WriteInt32(tiny.systemCore.header, 16, 1);
    KitSystemRecords tinyRecords(tiny);
    EXPECT_FALSE(Enlighten::GetTextureAlbedoSize(tinyRecords.core, width, height));
    // Failure overwrites both sizes from the earlier call, the height too, although its own field
    // was left alone.
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
}
