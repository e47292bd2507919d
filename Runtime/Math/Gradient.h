#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/ColorRGBA32.h"

class SerializedReader;
class SerializedSwapReader;
class SerializedWriter;
class PPtrRemapper;
class TypeTreeReader;
class TypeTreeBuilder;

// The engine's colour gradient: up to eight colour keys and up to eight alpha keys over a time
// scale of 0 (start) to 65535 (end). Key i supplies r, g, b of colour key i and a of alpha key i.
// Keys stay in time order as long as whoever edits them sorts them; nothing here sorts. Keys beyond
// a count stay stored but are ignored. A plain 66-byte value, embedded in other objects.
class GradientNEW
{
public:
    static constexpr int kMaxKeys = 8;
    static constexpr uint16_t kEndTime = 65535;

    // The default gradient (InitDefault).
    GradientNEW();

    // Two colour and two alpha keys at times 0 and 65535, both white with alpha 255; keys 2 to 7
    // and their times all zero.
    void InitDefault();

    // Stored as "GradientNEW": "key0".."key7", "ctime0".."ctime7", "atime0".."atime7",
    // "m_NumColorKeys", "m_NumAlphaKeys", then aligned to 4. After every read a count below 2 is
    // repaired (see RepairKeyCounts). Classes that embed a gradient call these from their own passes.
    static const char* GetTypeString() { return "GradientNEW"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void TransferWrite(SerializedWriter& transfer);
    void TransferRead(SerializedReader& transfer);
    void TransferReadSwapped(SerializedSwapReader& transfer);
    void TransferTypeTree(TypeTreeBuilder& transfer);
    void TransferRemapReferences(PPtrRemapper& transfer);
    void TransferReadByName(TypeTreeReader& transfer);

    // A colour count below 2 becomes 2 with key 1 taking key 0's r, g, b and the colour times 0 and
    // 65535; the same for the alpha count, the alphas and the alpha times. A stored count above 8
    // becomes 8, so no user reads past the key arrays.
    void RepairKeyCounts();

    ColorRGBA32& GetKey(int index) { return m_Keys[index]; }
    const ColorRGBA32& GetKey(int index) const { return m_Keys[index]; }
    uint16_t GetColorTime(int index) const { return m_ColorTimes[index]; }
    uint16_t GetAlphaTime(int index) const { return m_AlphaTimes[index]; }
    void SetColorTime(int index, uint16_t time) { m_ColorTimes[index] = time; }
    void SetAlphaTime(int index, uint16_t time) { m_AlphaTimes[index] = time; }
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    // Counts as stored; values outside 2 to 8 last only until the next read repairs them.
    void SetNumColorKeys(int count) { m_NumColorKeys = uint8_t(count); }
    void SetNumAlphaKeys(int count) { m_NumAlphaKeys = uint8_t(count); }

private:
    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

    friend struct GradientLayout;
};

// The layout callers outside this class rely on (the particles read the fields directly).
struct GradientLayout
{
    static constexpr size_t kKeysOffset = offsetof(GradientNEW, m_Keys);
    static constexpr size_t kColorTimesOffset = offsetof(GradientNEW, m_ColorTimes);
    static constexpr size_t kAlphaTimesOffset = offsetof(GradientNEW, m_AlphaTimes);
    static constexpr size_t kNumColorKeysOffset = offsetof(GradientNEW, m_NumColorKeys);
    static constexpr size_t kNumAlphaKeysOffset = offsetof(GradientNEW, m_NumAlphaKeys);
};

static_assert(sizeof(GradientNEW) == 66, "a gradient is 66 bytes of data");
static_assert(GradientLayout::kColorTimesOffset == 32 && GradientLayout::kAlphaTimesOffset == 48 &&
              GradientLayout::kNumColorKeysOffset == 64 && GradientLayout::kNumAlphaKeysOffset == 65,
              "keys, colour times, alpha times, then the two counts");
