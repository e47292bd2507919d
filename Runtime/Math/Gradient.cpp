/*
 * Sets up, repairs and serialises a gradient's fixed key arrays and its two counts. One Transfer
 * template serves the passes and visits all eight slots whatever the counts say, so unused keys
 * are stored too. When reading, it ends in RepairKeyCounts, which brings both counts into 2 to 8.
 */
#include "Runtime/Math/Gradient.h"

#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Every stored field of a gradient carries this node meta flag.
constexpr uint32_t kGradientFieldMetaFlags = 1;

const char* const kKeyNames[GradientNEW::kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
const char* const kColorTimeNames[GradientNEW::kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                             "ctime4", "ctime5", "ctime6", "ctime7"};
const char* const kAlphaTimeNames[GradientNEW::kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                             "atime4", "atime5", "atime6", "atime7"};
}

GradientNEW::GradientNEW()
{
    InitDefault();
}

void GradientNEW::InitDefault()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = i < 2 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = i == 1 ? kEndTime : 0;
        m_AlphaTimes[i] = i == 1 ? kEndTime : 0;
    }
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void GradientNEW::RepairKeyCounts()
{
    // A count of 0 is handled like 1: key 0's colour fills the whole range. With count 1 and key 0
    // red at time 30000, the result is red at 0 and at 65535.
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        // Copied channel by channel because key 1's alpha belongs to the alpha keys, whose own
        // count may be valid.
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = kEndTime;
    }
    else if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;

    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = kEndTime;
    }
    else if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
}

template<class TransferFunction>
void GradientNEW::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i], kGradientFieldMetaFlags);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kGradientFieldMetaFlags);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kGradientFieldMetaFlags);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kGradientFieldMetaFlags);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kGradientFieldMetaFlags);
    transfer.Align();
    // Must come last, as the repair needs the keys, times and counts already loaded. Writing
    // stores the counts unchanged.
    if (transfer.IsReading())
        RepairKeyCounts();
}

IMPLEMENT_TRANSFER_PASSES(GradientNEW)

// Classes that embed a gradient call its transfer routine from their own, with these passes.
template void GradientNEW::Transfer<SerializedWriter>(SerializedWriter&);
// The template's body is visible only in this source file, so other files link against these
// instantiations; a further pass type needs its own line.
template void GradientNEW::Transfer<SerializedReader>(SerializedReader&);
template void GradientNEW::Transfer<SerializedSwapReader>(SerializedSwapReader&);
template void GradientNEW::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void GradientNEW::Transfer<PPtrRemapper>(PPtrRemapper&);
template void GradientNEW::Transfer<TypeTreeReader>(TypeTreeReader&);
