// The built-in DSP units: resonant low- and high-pass filters, echo, distortion, chorus and a room reverb.
#include <algorithm>
#include <array>
#include <cmath>

#include "Platform/SoundKit/Internal/SoundKitInternal.h"

namespace SoundKit::detail
{
namespace
{
// Processes blocks of interleaved float frames through one effect object per DSP unit.
// CreateBuiltinEffect picks the class from the DSP type; its owner then sets parameters by index
// and calls Process with the current channel count and sample rate. ParameterSet keeps the values
// as they were set, and processing reads them clamped. Filter history and delay lines live in the
// object and carry over between blocks, so blocks must arrive in order and one object serves one
// signal. Each Process reads an input sample before writing that output sample, so both pointers
// may name the same buffer.
constexpr float kPi = 3.14159265358979f;

// Both bounds are inclusive. min must not exceed max, as std::clamp requires, and the default
// should lie between them.
struct ParameterRange
{
    float min;
    float max;
    float defaultValue;
};

// The parameters of one unit, each kept inside its range.
class ParameterSet
{
public:
    // The array length is a template parameter so that each effect can pass its own kRanges.
    // Ranges and values end up with the same length, which makes one index good for both vectors.
    template<size_t N>
    explicit ParameterSet(const std::array<ParameterRange, N>& ranges) : m_Ranges(ranges.begin(), ranges.end())
    {
        for (const ParameterRange& range : m_Ranges)
            m_Values.push_back(range.defaultValue);
    }
    int32_t Count() const { return static_cast<int32_t>(m_Values.size()); }
    // A value is kept as given (a value that is not a number as the default); processing reads it inside
    // its range.
    void Set(int32_t index, float value)
    {
        // The index is not checked here; DSP::SetParameter compares it with ParameterCount first.
        const ParameterRange& range = m_Ranges[static_cast<size_t>(index)];
        // Infinities take the default too, so Get has a finite number to clamp.
        m_Values[static_cast<size_t>(index)] = std::isfinite(value) ? value : range.defaultValue;
    }
    // Reports what was set, even outside the range: a cutoff set to 30000 reads back as 30000,
    // while Get hands 22000 to the filter.
    float Stored(int32_t index) const { return m_Values[static_cast<size_t>(index)]; }
    float Get(int32_t index) const
    {
        const ParameterRange& range = m_Ranges[static_cast<size_t>(index)];
        return std::clamp(m_Values[static_cast<size_t>(index)], range.min, range.max);
    }

private:
    std::vector<ParameterRange> m_Ranges;
    std::vector<float> m_Values;
};

// Millibels (hundredths of a decibel) as a linear gain; -10000 and below is silence.
float MillibelGain(float millibels) { return millibels <= -10000.0f ? 0.0f : std::pow(10.0f, millibels / 2000.0f); }

// A second-order section per channel, with coefficients from the cookbook formulas.
class BiquadFilter : public BuiltinEffect
{
public:
    explicit BiquadFilter(bool highPass) : m_HighPass(highPass) {}
    int32_t ParameterCount() const override { return m_Parameters.Count(); }
    void SetParameter(int32_t index, float value) override
    {
        m_Parameters.Set(index, value);
        // Rate 0 marks the coefficients as stale. The next Process sees a mismatch and computes
        // them once, however many parameters were set before it.
        m_Rate = 0;
    }
    float GetParameter(int32_t index) const override { return m_Parameters.Stored(index); }
    // Clears the history only; the coefficients depend on parameters and rate, so they stay good.
    void Reset() override { m_State.assign(m_State.size(), 0.0f); }
    void Process(const float* in, float* out, uint32_t frames, int32_t channels, int32_t sampleRate) override
    {
        if (sampleRate != m_Rate)
            Prepare(sampleRate);
        // Four floats per channel: the last two inputs, then the last two outputs. Channel 1
        // starts at index 4. With an unchanged channel count this keeps the history from the
        // previous block.
        m_State.resize(static_cast<size_t>(channels) * 4, 0.0f);
        for (uint32_t frame = 0; frame < frames; ++frame)
            for (int32_t channel = 0; channel < channels; ++channel)
            {
                // Frames are interleaved: in stereo, frame 3 of channel 1 is at 3 * 2 + 1 = 7.
                const size_t at = static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel);
                float* state = m_State.data() + static_cast<size_t>(channel) * 4;
                const float x = in[at];
                const float y = m_B0 * x + m_B1 * state[0] + m_B2 * state[1] - m_A1 * state[2] - m_A2 * state[3];
                // The older slot is filled before the newer one is overwritten; the other order
                // would lose a sample of history.
                state[1] = state[0];
                state[0] = x;
                state[3] = state[2];
                state[2] = y;
                out[at] = y;
            }
    }

private:
    void Prepare(int32_t sampleRate)
    {
        m_Rate = sampleRate;
        // Stays just under half the sample rate, where the sine below reaches zero and then turns
        // negative, which would make the filter unstable. At 24000 Hz a cutoff of 22000 becomes
        // 11760.
        const float cutoff = std::min(m_Parameters.Get(0), 0.49f * static_cast<float>(sampleRate));
        const float q = m_Parameters.Get(1);
        const float w0 = 2.0f * kPi * cutoff / static_cast<float>(sampleRate);
        const float cosine = std::cos(w0);
        // A larger q gives a smaller alpha and so a sharper peak at the cutoff. The range starts
        // at 1, so this does not divide by zero.
        const float alpha = std::sin(w0) / (2.0f * q);
        // All coefficients are divided by a0 here, so the sample loop needs no division.
        const float a0 = 1.0f + alpha;
        // For the low-pass the three input coefficients add up to unity gain at 0 Hz; for the
        // high-pass the negative middle one makes them cancel there.
        const float edge = m_HighPass ? (1.0f + cosine) : (1.0f - cosine);
        m_B0 = edge / 2.0f / a0;
        m_B1 = (m_HighPass ? -edge : edge) / a0;
        m_B2 = m_B0;
        m_A1 = -2.0f * cosine / a0;
        m_A2 = (1.0f - alpha) / a0;
    }

    // Index 0 is the cutoff in hertz, index 1 the resonance q.
    static constexpr std::array<ParameterRange, 2> kRanges{{{10.0f, 22000.0f, 5000.0f}, {1.0f, 10.0f, 1.0f}}};
    ParameterSet m_Parameters{kRanges};
    bool m_HighPass;
    int32_t m_Rate = 0;
    float m_B0 = 1.0f, m_B1 = 0.0f, m_B2 = 0.0f, m_A1 = 0.0f, m_A2 = 0.0f;
    std::vector<float> m_State;
};

// out = dry × in + wet × (the signal delay ago); what comes back is fed in again, scaled by the decay.
class Echo : public BuiltinEffect
{
public:
    int32_t ParameterCount() const override { return m_Parameters.Count(); }
    void SetParameter(int32_t index, float value) override { m_Parameters.Set(index, value); }
    float GetParameter(int32_t index) const override { return m_Parameters.Stored(index); }
    // The write position can stay where it is, since a line of zeros sounds the same from any
    // position.
    void Reset() override { m_Line.assign(m_Line.size(), 0.0f); }
    void Process(const float* in, float* out, uint32_t frames, int32_t channels, int32_t sampleRate) override
    {
        // Milliseconds to whole frames: 500 ms at 48000 Hz is about 24000. The minimum of 1
        // matters because a delay of 0 would read the slot not yet written for this frame, which
        // holds the oldest sample.
        const size_t delay = std::max<size_t>(1, static_cast<size_t>(m_Parameters.Get(0) * 0.001f * static_cast<float>(sampleRate)));
        // Sized for the longest delay, 5 seconds, plus one slot, whatever the current delay is. A
        // new delay setting therefore only moves the read position and keeps what the line holds.
        const size_t length = static_cast<size_t>(5.0f * static_cast<float>(sampleRate)) + 1;
        // True on the first block and when a new rate or channel count changes the size; the old
        // contents would not fit the new layout.
        if (m_Line.size() != length * static_cast<size_t>(channels))
        {
            m_Line.assign(length * static_cast<size_t>(channels), 0.0f);
            m_Write = 0;
        }
        const float decay = m_Parameters.Get(1);
        const float dry = m_Parameters.Get(3);
        const float wet = m_Parameters.Get(4);
        for (uint32_t frame = 0; frame < frames; ++frame)
        {
            // The length is added before subtracting because size_t cannot go negative: with write
            // 10, length 240001 and delay 24000 the read slot is 216011.
            const size_t read = (m_Write + length - delay) % length;
            for (int32_t channel = 0; channel < channels; ++channel)
            {
                const size_t at = static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel);
                const float x = in[at];
                const float delayed = m_Line[read * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
                // With decay 0.5 a single click comes back at 1, 0.5, 0.25 and so on; with decay 1
                // it repeats without fading.
                m_Line[m_Write * static_cast<size_t>(channels) + static_cast<size_t>(channel)] = x + delayed * decay;
                out[at] = dry * x + wet * delayed;
            }
            // Moves once per frame, after all channels, so they share one position.
            m_Write = (m_Write + 1) % length;
        }
    }

private:
    // Index 0 is the delay in milliseconds, 1 the decay, 3 the dry level and 4 the wet level.
    static constexpr std::array<ParameterRange, 5> kRanges{
        {{10.0f, 5000.0f, 500.0f}, {0.0f, 1.0f, 0.5f}, {0.0f, 16.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f}}};
    ParameterSet m_Parameters{kRanges};
    std::vector<float> m_Line;
    size_t m_Write = 0;
};

// A soft clipper: out = (1 + k) x / (1 + k |x|), k growing with the level.
class Distortion : public BuiltinEffect
{
public:
    int32_t ParameterCount() const override { return m_Parameters.Count(); }
    void SetParameter(int32_t index, float value) override { m_Parameters.Set(index, value); }
    float GetParameter(int32_t index) const override { return m_Parameters.Stored(index); }
    // Each output sample depends only on its own input sample, so there is no history to clear.
    void Reset() override {}
    void Process(const float* in, float* out, uint32_t frames, int32_t channels, int32_t) override
    {
        // Capped below 1 because the next line divides by 1 - level.
        const float level = std::min(m_Parameters.Get(0), 0.999f);
        // Level 0 gives k = 0 and leaves the signal unchanged. Level 0.5 gives k = 2, which lifts
        // 0.5 to 3 * 0.5 / 2 = 0.75 and keeps 1 at 1.
        const float k = 2.0f * level / (1.0f - level);
        const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
        for (size_t i = 0; i < count; ++i)
            out[i] = (1.0f + k) * in[i] / (1.0f + k * std::fabs(in[i]));
    }

private:
    static constexpr std::array<ParameterRange, 1> kRanges{{{0.0f, 1.0f, 0.5f}}};
    ParameterSet m_Parameters{kRanges};
};

// Three taps of a delay line, each swept by a sine a third of a turn from the others.
class Chorus : public BuiltinEffect
{
public:
    int32_t ParameterCount() const override { return m_Parameters.Count(); }
    void SetParameter(int32_t index, float value) override { m_Parameters.Set(index, value); }
    float GetParameter(int32_t index) const override { return m_Parameters.Stored(index); }
    void Reset() override
    {
        m_Line.assign(m_Line.size(), 0.0f);
        m_Phase = 0.0f;
    }
    void Process(const float* in, float* out, uint32_t frames, int32_t channels, int32_t sampleRate) override
    {
        const float rate = static_cast<float>(sampleRate);
        // A quarter of a second holds the longest sweep: 100 ms at full depth reaches 200 ms. At
        // 48000 Hz that is 9600 frames in a line of 12004.
        const size_t length = static_cast<size_t>(0.25f * rate) + 4;
        if (m_Line.size() != length * static_cast<size_t>(channels))
        {
            m_Line.assign(length * static_cast<size_t>(channels), 0.0f);
            m_Write = 0;
        }
        const float dry = m_Parameters.Get(0);
        const float wet[3] = {m_Parameters.Get(1), m_Parameters.Get(2), m_Parameters.Get(3)};
        // In frames, with a fraction: 40 ms at 48000 Hz is about 1920, and a depth of 0.03 sweeps
        // it between roughly 1862 and 1978.
        const float delay = m_Parameters.Get(4) * 0.001f * rate;
        const float step = 2.0f * kPi * m_Parameters.Get(5) / rate;
        const float depth = m_Parameters.Get(6);
        const float feedback = m_Parameters.Get(7);
        for (uint32_t frame = 0; frame < frames; ++frame)
        {
            // Worked out once per frame, so all channels share the sweep. The lower clamp of 1
            // keeps a tap off the slot not yet written; the upper one leaves room for the older
            // neighbour read below.
            float taps[3];
            for (int tap = 0; tap < 3; ++tap)
                taps[tap] = std::clamp(delay * (1.0f + depth * std::sin(m_Phase + static_cast<float>(tap) * 2.0f * kPi / 3.0f)), 1.0f,
                                       static_cast<float>(length - 2));
            for (int32_t channel = 0; channel < channels; ++channel)
            {
                const size_t at = static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel);
                const float x = in[at];
                float sum = dry * x;
                float first = 0.0f;
                for (int tap = 0; tap < 3; ++tap)
                {
                    const float back = taps[tap];
                    const size_t whole = static_cast<size_t>(back);
                    // Taps fall between frames, so two neighbours are blended: 1920.25 back takes
                    // 0.75 of the frame 1920 back and 0.25 of the one 1921 back. Whole steps would
                    // make the sweep audible as clicks.
                    const float fraction = back - static_cast<float>(whole);
                    const size_t a = (m_Write + length - whole) % length;
                    const size_t b = (a + length - 1) % length;
                    const float sample = m_Line[a * static_cast<size_t>(channels) + static_cast<size_t>(channel)] * (1.0f - fraction) +
                                         m_Line[b * static_cast<size_t>(channels) + static_cast<size_t>(channel)] * fraction;
                    // Only the first tap is fed back into the line; the other two are just heard.
                    if (tap == 0)
                        first = sample;
                    sum += wet[tap] * sample;
                }
                m_Line[m_Write * static_cast<size_t>(channels) + static_cast<size_t>(channel)] = x + feedback * first;
                out[at] = sum;
            }
            m_Write = (m_Write + 1) % length;
            // Wrapped at a full turn, since a float phase that kept growing would lose the
            // precision to add such a small step.
            m_Phase = std::fmod(m_Phase + step, 2.0f * kPi);
        }
    }

private:
    // In order: the dry level, three tap levels, delay in milliseconds, sweep rate in hertz, sweep
    // depth and feedback.
    static constexpr std::array<ParameterRange, 8> kRanges{{{0.0f, 1.0f, 0.5f},
                                                            {0.0f, 1.0f, 0.5f},
                                                            {0.0f, 1.0f, 0.5f},
                                                            {0.0f, 1.0f, 0.5f},
                                                            {0.0f, 100.0f, 40.0f},
                                                            {0.0f, 20.0f, 0.8f},
                                                            {0.0f, 1.0f, 0.03f},
                                                            {0.0f, 1.0f, 0.0f}}};
    ParameterSet m_Parameters{kRanges};
    std::vector<float> m_Line;
    size_t m_Write = 0;
    float m_Phase = 0.0f;
};

// A room reverb: one early reflection, then a pre-delay into parallel damped comb filters and
// diffusing all-pass filters; decay time, high-frequency ratio and the levels shape it.
class RoomReverb : public BuiltinEffect
{
public:
    int32_t ParameterCount() const override { return m_Parameters.Count(); }
    void SetParameter(int32_t index, float value) override
    {
        m_Parameters.Set(index, value);
        // Forces Prepare on the next block, which rebuilds the lines as well as the gains, so the
        // tail starts again from silence.
        m_Rate = 0;
    }
    float GetParameter(int32_t index) const override { return m_Parameters.Stored(index); }
    // Enough to silence the unit, because Prepare assigns fresh, zeroed channel states.
    void Reset() override { m_Rate = 0; }
    void Process(const float* in, float* out, uint32_t frames, int32_t channels, int32_t sampleRate) override
    {
        // The channel count is compared too, as m_State has one entry per channel and is indexed
        // by it below.
        if (sampleRate != m_Rate || m_Channels != channels)
            Prepare(sampleRate, channels);
        const float dry = MillibelGain(m_Parameters.Get(0));
        const float room = MillibelGain(m_Parameters.Get(1));
        // The room level scales both wet parts. At its default of -10000 both are 0 and, with dry
        // at 0 millibels, the input passes unchanged.
        const float reflections = MillibelGain(m_Parameters.Get(5)) * room;
        const float late = MillibelGain(m_Parameters.Get(7)) * room;
        // A percentage mapped to an all-pass gain of at most 0.7; it has to stay below 1 for the
        // all-pass loops to die away.
        const float diffusion = 0.7f * m_Parameters.Get(9) / 100.0f;
        for (uint32_t frame = 0; frame < frames; ++frame)
            for (int32_t channel = 0; channel < channels; ++channel)
            {
                const size_t at = static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel);
                ChannelState& state = m_State[static_cast<size_t>(channel)];
                const float x = in[at];
                // Each line is read before it is written, so a line of n slots delays by n frames.
                const float early = state.early.Read();
                state.early.Write(x);
                const float delayed = state.predelay.Read();
                state.predelay.Write(x);
                float tail = 0.0f;
                for (Comb& comb : state.combs)
                    tail += comb.Process(delayed, m_Damping);
                // One eighth, the average of the eight combs.
                tail *= 0.125f;
                for (Delay& allpass : state.allpasses)
                {
                    const float buffered = allpass.Read();
                    // An all-pass step: the stored mix is fed forward with a negative sign below,
                    // so echoes grow denser while the level of each frequency stays the same. With
                    // diffusion 0 it is a plain delay.
                    const float mixed = tail + buffered * diffusion;
                    allpass.Write(mixed);
                    tail = buffered - mixed * diffusion;
                }
                out[at] = dry * x + reflections * early + late * tail;
            }
    }

private:
    // A ring with one position for reading and writing; Read must come before Write within a
    // frame.
    struct Delay
    {
        std::vector<float> line;
        size_t at = 0;
        // At least one slot, because Write takes the remainder by the line's size.
        void Size(size_t length) { line.assign(std::max<size_t>(length, 1), 0.0f); at = 0; }
        float Read() const { return line[at]; }
        void Write(float value)
        {
            line[at] = value;
            at = (at + 1) % line.size();
        }
    };
    // A delay whose feedback passes through a one-pole low-pass, so high frequencies fade faster
    // than low ones. The output itself is taken before that filter.
    struct Comb
    {
        Delay delay;
        float feedback = 0.0f;
        float filtered = 0.0f;
        float Process(float x, float damping)
        {
            const float output = delay.Read();
            filtered = output * (1.0f - damping) + filtered * damping;
            delay.Write(x + filtered * feedback);
            return output;
        }
    };
    struct ChannelState
    {
        Delay early;
        Delay predelay;
        std::array<Comb, 8> combs;
        std::array<Delay, 4> allpasses;
    };

    void Prepare(int32_t sampleRate, int32_t channels)
    {
        m_Rate = sampleRate;
        m_Channels = channels;
        static const int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kAllpassLengths[4] = {556, 441, 341, 225};
        // Lengths are given for 44100 Hz and scaled to keep their duration. Parameter 10, a
        // percentage, shortens them to as little as half: 1116 becomes 558 at 0.
        const float scale = static_cast<float>(sampleRate) / 44100.0f * (0.5f + 0.5f * m_Parameters.Get(10) / 100.0f);
        const float decay = m_Parameters.Get(3);
        // A high-frequency ratio of 0.5 gives damping 0.75 and a ratio of 2 gives none. The cap of
        // 0.95 keeps some signal passing through the comb's filter.
        m_Damping = std::clamp(1.0f - m_Parameters.Get(4) * 0.5f, 0.0f, 0.95f);
        m_State.assign(static_cast<size_t>(channels), ChannelState());
        for (int32_t channel = 0; channel < channels; ++channel)
        {
            ChannelState& state = m_State[static_cast<size_t>(channel)];
            // Each channel's lines are a little longer, so the sides decorrelate.
            const int spread = channel * 23;
            // Seconds to frames, plus one so that a delay of 0 still has a slot.
            state.early.Size(static_cast<size_t>(m_Parameters.Get(6) * static_cast<float>(sampleRate)) + 1);
            state.predelay.Size(static_cast<size_t>(m_Parameters.Get(8) * static_cast<float>(sampleRate)) + 1);
            for (int i = 0; i < 8; ++i)
            {
                // The feedback uses this same length, so long and short combs decay together. For
                // 1116 frames at 44100 Hz and a decay of 1 second it is about 0.84.
                const size_t length = static_cast<size_t>(static_cast<float>(kCombLengths[i] + spread) * scale);
                state.combs[static_cast<size_t>(i)].delay.Size(length);
                // The gain that falls by 60 dB over the decay time.
                state.combs[static_cast<size_t>(i)].feedback =
                    std::pow(10.0f, -3.0f * static_cast<float>(length) / (decay * static_cast<float>(sampleRate)));
            }
            for (int i = 0; i < 4; ++i)
                state.allpasses[static_cast<size_t>(i)].Size(static_cast<size_t>(static_cast<float>(kAllpassLengths[i] + spread) * scale));
        }
    }

    // Levels are in millibels, decay time (index 3) and the delays (6 and 8) in seconds, and
    // indices 9 and 10 in percent.
    static constexpr std::array<ParameterRange, 14> kRanges{{{-10000.0f, 0.0f, 0.0f},
                                                             {-10000.0f, 0.0f, -10000.0f},
                                                             {-10000.0f, 0.0f, 0.0f},
                                                             {0.1f, 20.0f, 1.0f},
                                                             {0.1f, 2.0f, 0.5f},
                                                             {-10000.0f, 1000.0f, -10000.0f},
                                                             {0.0f, 2.0f, 0.02f},
                                                             {-10000.0f, 2000.0f, 0.0f},
                                                             {0.0f, 0.1f, 0.04f},
                                                             {0.0f, 100.0f, 100.0f},
                                                             {0.0f, 100.0f, 100.0f},
                                                             {20.0f, 20000.0f, 5000.0f},
                                                             {-10000.0f, 0.0f, 0.0f},
                                                             {20.0f, 1000.0f, 250.0f}}};
    ParameterSet m_Parameters{kRanges};
    int32_t m_Rate = 0;
    int32_t m_Channels = 0;
    float m_Damping = 0.5f;
    std::vector<ChannelState> m_State;
};
} // namespace

// The caller owns the new unit. A type without a built-in effect gives null, which the caller has
// to test for.
std::unique_ptr<BuiltinEffect> CreateBuiltinEffect(int32_t type)
{
    switch (type)
    {
    case kDSPTypeLowPass: return std::make_unique<BiquadFilter>(false);
    case kDSPTypeHighPass: return std::make_unique<BiquadFilter>(true);
    case kDSPTypeEcho: return std::make_unique<Echo>();
    case kDSPTypeDistortion: return std::make_unique<Distortion>();
    case kDSPTypeChorus: return std::make_unique<Chorus>();
    case kDSPTypeSFXReverb: return std::make_unique<RoomReverb>();
    default: return nullptr;
    }
}
} // namespace SoundKit::detail
