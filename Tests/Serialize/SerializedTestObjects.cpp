/*
 * Describes the fields of two test types to a transfer object, and fills and compares crates for
 * tests. Each Transfer is one template body, so field order, names and alignment points agree for
 * whichever transfer type it is instantiated with. FillCrate derives its values from a seed, and
 * ExpectSameCrate checks field by field.
 */
#include "SerializedTestObjects.h"

#include <gtest/gtest.h>

template<class TransferFunction>
void Crate::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Open, "m_Open");
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.UseResourceImage(0);
    transfer.Transfer(m_Label, "m_Label");
    transfer.Align();
    transfer.UseResourceImage(0);
    transfer.Transfer(m_Samples, "m_Samples");
    transfer.Transfer(m_Next, "m_Next");
    transfer.Transfer(m_Elsewhere, "m_Elsewhere");
    transfer.Transfer(m_Big, "m_Big");
    transfer.Transfer(m_Latch, "m_Latch");
    transfer.Transfer(m_Tags, "m_Tags");
}
IMPLEMENT_TRANSFER_PASSES(Crate)

template<class TransferFunction>
void CrateWithLid::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_Lid, "m_Lid");
    transfer.Transfer(m_Latch, "m_Latch");
}
IMPLEMENT_TRANSFER_PASSES(CrateWithLid)

void FillCrate(Crate& crate, int seed)
{
    // FillCrate leaves m_Next and m_Elsewhere untouched, so a caller that needs references sets
    // them itself.
    crate.m_Open = seed % 2 == 1;
    crate.m_Count = 1000 + seed;
    crate.m_Name = "crate " + std::to_string(seed);
    // Seed 3 gives 8 copies of 'd'; a seed below -5 would wrap to a huge length.
    crate.m_Label = std::string(size_t(5 + seed), char('a' + seed % 26));
    crate.m_Samples = {0.5f * float(seed), -1.0f, 3.25f};
    // The magnitude exceeds 32 bits, so a truncated transfer shows up as a mismatch.
    crate.m_Big = -(int64_t(1) << 40) - seed;
    crate.m_Latch = Latch{1.5f + float(seed), {int16_t(seed), -2, 300}};
    crate.m_Tags = {"", "t" + std::to_string(seed)};
}

void ExpectSameCrate(const Crate& a, const Crate& b)
{
    EXPECT_EQ(a.m_Open, b.m_Open);
    EXPECT_EQ(a.m_Count, b.m_Count);
    EXPECT_EQ(a.m_Name, b.m_Name);
    EXPECT_EQ(a.m_Label, b.m_Label);
    EXPECT_EQ(a.m_Samples, b.m_Samples);
    // References match by instance ID; the objects they point to are not compared.
    EXPECT_EQ(a.m_Next.GetInstanceID(), b.m_Next.GetInstanceID());
    EXPECT_EQ(a.m_Elsewhere.GetInstanceID(), b.m_Elsewhere.GetInstanceID());
    EXPECT_EQ(a.m_Big, b.m_Big);
    EXPECT_EQ(a.m_Latch, b.m_Latch);
    EXPECT_EQ(a.m_Tags, b.m_Tags);
}
