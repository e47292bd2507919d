// Audio sources playing through the audio manager's groups, read back from the scripted device.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"

namespace fx = sound_fixtures;

TEST_F(AudioTest, ASourcePlaysItsClipAtItsVolumeAndPan)
{
    struct Case
    {
        float volume;
        float pan;
        float left;
        float right;
    };
    const Case cases[] = {{1.0f, 0.0f, 1.0f, 1.0f}, {0.5f, -1.0f, 0.5f, 0.0f}, {0.25f, 0.5f, 0.125f, 0.25f}};
    AudioClip& clip = MakeWavClip(fx::Constant(0.5f, kBlock * 16));
    AddListener(MakeObject("Listener"));
    for (const Case& c : cases)
    {
        AudioSource& source = AddSource(MakeObject("Speaker"), &clip);
        source.SetVolume(c.volume);
        source.SetPan(c.pan);
        source.Play(0.0);
        EXPECT_TRUE(source.IsPlaying());
        AudioFrame();
        const std::vector<float> mixed = Render(kBlock);
        EXPECT_FLOAT_EQ(Left(mixed, 10), Stored16(0.5f) * c.left) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_FLOAT_EQ(Right(mixed, 10), Stored16(0.5f) * c.right) << "volume " << c.volume << " pan " << c.pan;
        source.Stop(true);
        EXPECT_FALSE(source.IsPlaying());
    }
}
