// Clips, the sound manager's handles and loads, the channel wrapper and the audio module's own slots.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "AudioTestSupport.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Web/WWW.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WithoutReadOverride.h"

namespace fx = sound_fixtures;

namespace
{
// A download whose bytes and progress the test sets.
class TestDownload : public WWW
{
public:
    TestDownload() : WWW(false, 0, 0, 0) {}
    // Empty data reads as null rather than as a pointer to nothing. The partial reads forward here
    // and to GetSize, so how far a download has come shows only in progress, never in the bytes.
    const uint8_t* GetData() override { return data.empty() ? nullptr : data.data(); }
    const uint8_t* GetPartialData() override { return GetData(); }
    int64_t GetSize() override { return static_cast<int64_t>(data.size()); }
    int64_t GetPartialSize() override { return GetSize(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return progress; }
    float GetUploadProgress() override { return 1.0f; }
    std::string GetUrl() override { return url; }
    // The comparison is exact, which holds because the tests assign literals: 1.0f counts as
    // complete, while 0.5f leaves both this and IsTransferDone false.
    bool IsDataComplete() override { return progress == 1.0f; }
    void WaitForStream() override {}
    int GetRequestKind() override { return 1; }
    bool IsTransferDone() override { return progress == 1.0f; }

    std::string url;
    std::vector<uint8_t> data;
    // A download is complete unless the test lowers this.
    float progress = 1.0f;
};

// The list is circular and the head is its sentinel: the walk ends on returning to the head, so an
// empty list is a head that points at itself and gives 0. The head itself is not counted.
size_t ListLength(const AudioListNode& head)
{
    size_t count = 0;
    for (const AudioListNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}

// Owners are compared by address and not dereferenced, so a pointer to an instance that has since
// been destroyed can still be looked up.
bool InList(const AudioListNode& head, const void* owner)
{
    for (const AudioListNode* node = head.next; node != &head; node = node->next)
        if (node->owner == owner)
            return true;
    return false;
}
} // namespace

TEST_F(AudioTest, ABackgroundLoadQueuesItsChannelUntilTheSoundIsReady)
{
    // Four blocks of sound keep the clip playing through the single block rendered below.
    AudioClip& clip = MakeClip(fx::Wav16(fx::Constant(0.5f, kBlock * 4), 1, kRate));
    clip.SetLoadInBackground(true);
    clip.LoadSound();
    SoundManager& sounds = *Manager().GetSoundManager();
    // LoadSound returns with the load still pending. The state moves on at the AudioFrame below,
    // so everything up to there sees a channel without a ready sound.
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::LoadingContainer);
    EXPECT_EQ(ListLength(sounds.m_Loading), 1u);

    SoundChannel channel = clip.CreateChannel(true, 0);
    ASSERT_NE(channel.Get(), nullptr);
    EXPECT_EQ(channel->GetFMODChannel(), nullptr) << "returned unstarted";
    EXPECT_TRUE(channel->IsInWaitList());
    // There is no kit channel yet, so these settings can only be held by the wrapper. Pan -1 is
    // fully left, which lets the mix prove that they were passed on.
    channel->setPan(-1.0f);
    channel->set3DPanLevel(0.0f);
    channel->m_Paused = false;
    AudioFrame();
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::Loaded);
    ASSERT_NE(channel->GetFMODChannel(), nullptr) << "started by the update that found the sound ready";
    EXPECT_FALSE(channel->IsInWaitList());
    // With the pan at -1 the left side carries the whole 0.5, as rounded by 16-bit storage, and
    // the right side is silent. A lost pan would put sound on both.
    const std::vector<float> mixed = Render(kBlock);
    EXPECT_FLOAT_EQ(Left(mixed, 0), Stored16(0.5f)) << "its buffered pan reached the kit";
    EXPECT_FLOAT_EQ(Right(mixed, 0), 0.0f);

    // A channel stopped before its sound loaded never starts, and the sound is disposed instead.
    AudioClip& other = MakeClip(fx::Wav16(fx::Constant(0.5f, 100), 1, kRate));
    other.SetLoadInBackground(true);
    other.LoadSound();
    // The address is taken before the stop and serves only as a key for the list lookups, since
    // the update may dispose of the instance.
    SoundHandle::Instance* instance = other.GetSoundHandle().GetInstance();
    SoundChannel stopped = other.CreateChannel(true, 0);
    stopped->Stop();
    EXPECT_TRUE(stopped->m_StoppedWhileWaiting);
    AudioFrame();
    // After the update the instance may still wait on the disposed list or may be gone already, so
    // either is accepted here. What must hold in both cases is the next line: it is not among the
    // loaded sounds.
    EXPECT_TRUE(InList(sounds.m_Disposed, instance) || !InList(sounds.m_Loaded, instance));
    EXPECT_FALSE(InList(sounds.m_Loaded, instance));
}

TEST_F(AudioTest, AStreamedClipOpensACopyForASecondPlaybackAndUnloadingDisposesBoth)
{
    // The last argument turns preloading off, so the clip stays at None until LoadAudioData is
    // called. One second of sound keeps both playbacks below alive until the unload ends them.
    AudioClip& clip = MakeClip(fx::Wav16(fx::Constant(0.5f, kRate), 1, kRate), kAudioClipStreaming, false);
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::None) << "a clip that does not preload opens nothing";
    EXPECT_TRUE(clip.LoadAudioData());
    EXPECT_FALSE(clip.LoadAudioData()) << "already loaded on demand";
    SoundManager& sounds = *Manager().GetSoundManager();
    // A clip loaded on demand is entered in this list, and the unload has to take it out again, as
    // checked further down.
    EXPECT_TRUE(InList(sounds.m_ModifiedClips, &clip));
    SoundHandle::Instance* first = clip.GetSoundHandle().GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->m_Mode & SoundKit::kModeCreateStream, 0u);
    // A stream has one read position and can serve one playback at a time, so the second channel
    // needs an instance of its own.
    SoundChannel a = clip.CreateChannel(true, 0);
    SoundChannel b = clip.CreateChannel(true, 0);
    ASSERT_NE(a.Get(), nullptr);
    ASSERT_NE(b.Get(), nullptr);
    SoundHandle::Instance* copy = b->GetSound().GetInstance();
    EXPECT_NE(copy, first) << "the second playback runs on a copy";
    // The copy is linked behind the instance it was made from, so both can be reached from the
    // clip's own instance.
    EXPECT_EQ(first->m_CopyNext, copy);
    // The order of the checks matters: the playbacks are gone and the state is None as soon as
    // this returns, but the sounds wait on the disposed list until the following AudioFrame.
    EXPECT_TRUE(clip.UnloadAudioData());
    EXPECT_EQ(a.Get(), nullptr) << "the playbacks ended with their sounds";
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_FALSE(InList(sounds.m_ModifiedClips, &clip));
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::None);
    AudioFrame();
    EXPECT_EQ(ListLength(sounds.m_Disposed), 0u) << "the next update destroyed both";
}

TEST_F(AudioTest, ClipsChooseHowTheirSoundIsHeld)
{
    struct Case
    {
        int32_t channels;
        int32_t loadType;
        int32_t compression;
        uint32_t expectedCreation;
    };
    // The first two rows differ only in compression: four channels held compressed in memory
    // become a stream with 1 and a compressed sample with 0. The last two rows follow their load
    // type.
    const Case cases[] = {{4, kAudioClipCompressedInMemory, 1, SoundKit::kModeCreateStream},
                          {4, kAudioClipCompressedInMemory, 0, SoundKit::kModeCreateCompressedSample},
                          {1, kAudioClipDecompressOnLoad, 1, SoundKit::kModeCreateSample},
                          {2, kAudioClipStreaming, 0, SoundKit::kModeCreateStream}};
    for (const Case& c : cases)
    {
        // The channel count is given twice, once to interleave the samples and write the WAV
        // header and once for the clip's own field.
        AudioClip& clip = MakeClip(fx::Wav16(fx::Constant(0.1f, 100, c.channels), c.channels, kRate), c.loadType, true, c.channels);
        clip.SetCompressionFormat(c.compression);
        // The compression format is set after the clip was made, so the sound is loaded again for
        // the mode to reflect it.
        ASSERT_TRUE(clip.LoadSound());
        const uint32_t mode = clip.GetSoundHandle().GetInstance()->m_Mode;
        // Masking with all three creation flags and comparing for equality also catches a mode
        // that carries a second creation flag beside the expected one.
        EXPECT_EQ(mode & (SoundKit::kModeCreateStream | SoundKit::kModeCreateSample | SoundKit::kModeCreateCompressedSample), c.expectedCreation)
            << c.channels << " channels, load type " << c.loadType << ", compression " << c.compression;
        // Both flags are present whatever the row. Looping is therefore the default of a sound,
        // and a test that needs a playback to end has to turn it off.
        EXPECT_EQ(mode & (SoundKit::kMode3D | SoundKit::kModeLoopNormal), SoundKit::kMode3D | SoundKit::kModeLoopNormal);
    }
}

TEST_F(AudioTest, ClipReadsComeFromTheSerializedFieldsAndTheSoundWhereThereIsOne)
{
    AudioClip& clip = MakeWavClip(fx::Constant(0.1f, 100));
    // These fields deliberately disagree with the WAV, which holds 100 samples at kRate. The clip
    // answers 44100 * 2.5 = 110250 samples from its fields, while its handle below answers from
    // the sound.
    clip.SetFormat(44100, 1, 16, 2.5f);
    EXPECT_EQ(clip.GetSampleCount(), 110250u);
    EXPECT_EQ(clip.GetFrequency(), 44100u);
    EXPECT_EQ(clip.GetLengthSeconds(), 2.5f);
    EXPECT_EQ(clip.GetSoundHandle().GetLengthPCM(), 100u);
    EXPECT_FLOAT_EQ(clip.GetSoundHandle().GetFrequency(), static_cast<float>(kRate));
    LogCapture log;
    // Both calls are refused for a clip that preloads, and the message counted below is the one
    // for the refused unload.
    EXPECT_FALSE(clip.LoadAudioData()) << "a preloading clip";
    EXPECT_FALSE(clip.UnloadAudioData());
    EXPECT_EQ(log.Count("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."), 1u);
}

TEST_F(AudioTest, ABankPlaysItsSubsoundAndAFormatThatPrimesLoopsPastThePriming)
{
    // The subsounds differ in length, 100 against 50000 samples, so the length alone tells which
    // one was chosen.
    const std::vector<uint8_t> quiet = fx::Wav16(fx::Constant(0.25f, 100), 1, kRate);
    const std::vector<uint8_t> loud = fx::Wav16(fx::Constant(0.75f, 50000), 1, 44100);
    AudioClip& clip = MakeClip(fx::Bank({quiet, loud}));
    // Index, format and compression must all be set before LoadSound, which reads them while it
    // creates the sound and sets its loop.
    clip.SetSubsoundIndex(1);
    clip.SetFormat(44100, 1, 16, 1.0f);
    clip.SetCompressionFormat(7);
    ASSERT_TRUE(clip.LoadSound());
    SoundHandle::Instance* instance = clip.GetSoundHandle().GetInstance();
    EXPECT_EQ(clip.GetSoundHandle().GetLengthPCM(), 50000u) << "subsound 1";
    ASSERT_NE(instance->m_FSB, nullptr) << "the bank stays as the container";
    // The loop is 46212 - 2112 = 44100 samples long, exactly the 1.0 second at 44100 Hz given to
    // SetFormat. The subsound's 50000 samples leave room for the 2112 skipped at the start.
    uint32_t start = 0, end = 0;
    instance->m_Sound->GetLoopPoints(&start, SoundKit::kTimeUnitPCM, &end, SoundKit::kTimeUnitPCM);
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, 46212u);

    LogCapture log;
    // Forty equal bytes form no sound format. MakeClip loads the clip itself, so the log capture
    // has to be in place before it.
    AudioClip& broken = MakeClip(std::vector<uint8_t>(40, 3));
    EXPECT_EQ(broken.GetLoadState(), SoundHandle::None);
    EXPECT_EQ(log.Count(std::string("Error: Cannot create FMOD::Sound instance for resource ") + broken.GetResource().m_Source + ", (" +
                        SoundKit::ErrorText(SoundKit::kErrFormat) + ")"),
              1u);
    // A failed creation must leave no instance behind on either list that could still refer to the
    // clip.
    for (const AudioListNode* list : {&Manager().GetSoundManager()->m_Loaded, &Manager().GetSoundManager()->m_Loading})
        for (const AudioListNode* node = list->next; node != list; node = node->next)
            EXPECT_NE(node->Owner<SoundHandle::Instance>()->m_Clip, &broken);

    // A source path read from data is quoted whole and escaped: the file opened ends at the NUL, and the
    // message still shows what follows it.
    StreamedResource resource = broken.GetResource();
    // This has to be a copy: the next line extends m_Source, and the expected message needs the
    // name without the addition.
    const std::string source = resource.m_Source;
    // The length of 6 counts the NUL, the escape character and the four characters of [31m.
    // Without it the string would end at the NUL and add nothing.
    resource.m_Source += std::string("\0\x1b[31m", 6);
    broken.SetResource(resource);
    // The load fails with the format error and not with file not found, which shows that the
    // original file was reached despite the longer name.
    EXPECT_FALSE(broken.LoadSound());
    EXPECT_EQ(log.Count("Error: Cannot create FMOD::Sound instance for resource " + source + "\\x00\\x1b[31m, (" +
                        SoundKit::ErrorText(SoundKit::kErrFormat) + ")"),
              1u)
        << ::testing::PrintToString(log.messages);
}

// The setup header of this file gives its first codebook no dimensions, which libvorbis would divide
// by in the middle of the mix: the clip is refused as it opens, with one error, and nothing plays.
TEST_F(AudioTest, AStreamedOggThatLibvorbisCannotDecodeIsABrokenClipWithOneError)
{
    const std::vector<uint8_t> damaged = fx::RepagedOggVorbis(fx::OggVorbis(fx::Sine(0.5f, 441.0f, 44100, 4410), 1, 44100), 0, true);
    // Capturing starts before MakeClip because the clip is opened, and refused, inside that call.
    LogCapture log;
    AudioClip& clip = MakeClip(damaged, kAudioClipStreaming);
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::None);
    EXPECT_EQ(log.Count(std::string("Error: Cannot create FMOD::Sound instance for resource ") + clip.GetResource().m_Source + ", (" +
                        SoundKit::ErrorText(SoundKit::kErrFormat) + ")"),
              1u)
        << ::testing::PrintToString(log.messages);
    // The count above finds the expected line. This one rules out any further message, such as a
    // second report of the same failure.
    EXPECT_EQ(log.messages.size(), 1u) << ::testing::PrintToString(log.messages);
}

TEST_F(AudioTest, AResourceOutsideTheDataFolderIsNotOpened)
{
    // A file of the same name exists inside the folder, so code that merely dropped the leading
    // ../ would load it and fail the test.
    sound_fixtures::WriteFile(m_Data / "inside.wav", fx::Wav16(fx::Constant(0.5f, 100), 1, kRate));
    for (const char* source : {"../inside.wav", "/etc/passwd"})
    {
        LogCapture log;
        // The clip starts from a valid WAV and only its source is replaced, so the path alone can
        // be the reason for the refusal.
        AudioClip& clip = MakeClip(fx::Wav16(fx::Constant(0.5f, 100), 1, kRate));
        StreamedResource resource = clip.GetResource();
        resource.m_Source = source;
        clip.SetResource(resource);
        EXPECT_FALSE(clip.LoadSound()) << source;
        EXPECT_EQ(log.Count(std::string("The streamed resource '") + source + "' lies outside the data folder and is not opened."), 1u);
    }
}

// The player's sounds are read through the engine's file layer, whose open answers the kit with a file
// not found for every resource it cannot open: missing, without read permission, in a folder that
// cannot be searched, or a folder in its place. The error gives the kit's text for that answer.
TEST_F(AudioTest, EveryResourceTheFileLayerCannotOpenIsAFileNotFound)
{
    // Every file gets the same valid bytes, so a failure cannot come from the contents.
    const std::vector<uint8_t> wav = fx::Wav16(fx::Constant(0.5f, 100), 1, kRate);
    fx::WriteFile(m_Data / "plain.wav", wav);
    fx::WriteFile(m_Data / "locked.wav", wav);
    ASSERT_EQ(chmod((m_Data / "locked.wav").c_str(), 0), 0);
    ASSERT_EQ(mkdir((m_Data / "folder.wav").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_Data / "shut").c_str(), 0755), 0);
    fx::WriteFile(m_Data / "shut/inside.wav", wav);
    // Declared before the folder is shut, so that it is opened again on every way out of the test,
    // including a failed assertion or the skip. A folder without permissions could not be emptied
    // at cleanup.
    const FolderReopenedAtEnd reopen(m_Data / "shut");
    ASSERT_EQ(chmod((m_Data / "shut").c_str(), 0), 0);
    const std::string notFound = SoundKit::ErrorText(SoundKit::kErrFileNotFound);
    struct Case
    {
        const char* source;
        std::string told;
        bool unreadable; // loaded without the power to read any file
    };
    const Case cases[] = {
        {"missing.wav", notFound, false},
        {"nowhere/missing.wav", notFound, false},
        {"plain.wav/missing.wav", notFound, false}, // a file where a folder would be
        {"folder.wav", notFound, false},
        // Last: skipped where root's power cannot be lowered.
        {"locked.wav", notFound, true},
        {"shut/inside.wav", notFound, true},
    };
    for (const Case& c : cases)
    {
        AudioClip& clip = MakeClip(wav);
        StreamedResource resource = clip.GetResource();
        resource.m_Source = c.source;
        clip.SetResource(resource);
        // Scoped to one pass of the loop: the clip's own file is written before the power is
        // lowered, and the power returns before the next row writes its file.
        std::optional<WithoutReadOverride> lowered;
        if (c.unreadable)
        {
            lowered.emplace();
            // Both conditions are needed, since lowering can succeed while the file system still
            // lets the file be read. The skip leaves the whole test, not just this row.
            if (!lowered->Lowered() || !lowered->CannotRead(m_Data / c.source))
                GTEST_SKIP() << "a file without read permission can be read here";
        }
        LogCapture log;
        EXPECT_FALSE(clip.LoadSound()) << c.source;
        const std::string line = std::string("Error: Cannot create FMOD::Sound instance for resource ") + c.source + ", (" + c.told + ")";
        EXPECT_EQ(log.Count(line), 1u) << c.source << "\n" << ::testing::PrintToString(log.messages);
        EXPECT_EQ(log.messages.size(), 1u) << c.source << "\n" << ::testing::PrintToString(log.messages);
    }
}

// A clip without a sound opens its file again at every play: while the file is missing each play
// reports it and plays nothing; once the file is back, the next play plays it.
TEST_F(AudioTest, AClipWhoseFileIsMissingTriesItAgainAtEveryPlay)
{
    const std::vector<uint8_t> wav = fx::Wav16(fx::Constant(0.5f, kRate), 1, kRate);
    AudioClip& clip = MakeClip(wav);
    const std::string source = clip.GetResource().m_Source;
    // Asserting the removal makes sure that there was a file, so the failures that follow come
    // from its absence.
    ASSERT_TRUE(std::filesystem::remove(m_Data / source));
    LogCapture log;
    EXPECT_FALSE(clip.LoadSound());
    const std::string missing = std::string("Error: Cannot create FMOD::Sound instance for resource ") + source + ", (" +
                                SoundKit::ErrorText(SoundKit::kErrFileNotFound) + ")";
    EXPECT_EQ(log.Count(missing), 1u) << ::testing::PrintToString(log.messages);
    AudioSource& speaker = AddSource(MakeObject("Speaker"), &clip);
    // The LoadSound above reported once, so after play n the count is 1 + n: 2, 3 and then 4. A
    // clip that remembered its failure would stay at 1.
    for (size_t play = 1; play <= 3; ++play)
    {
        speaker.Play(0.0);
        EXPECT_FALSE(speaker.IsPlaying()) << play;
        EXPECT_EQ(log.Count(missing), 1u + play) << "reported again at play " << play;
    }
    fx::WriteFile(m_Data / source, wav);
    speaker.Play(0.0);
    EXPECT_TRUE(speaker.IsPlaying()) << "the file that came back plays";
    // Still the 4 from before: the play that succeeds adds no report.
    EXPECT_EQ(log.Count(missing), 4u);
}

TEST_F(AudioTest, TheChannelWrapperBuffersUntilItHasAKitChannelAndReadsNullAfterTheEnd)
{
    AudioClip& clip = MakeClip(fx::Wav16(fx::Constant(0.5f, 100), 1, kRate));
    clip.SetLoadInBackground(true);
    clip.LoadSound();
    SoundChannel channel = clip.CreateChannel(true, 0);
    SoundChannelInstance& waiting = *channel.Get();
    using Buffer = SoundChannelInstance::ParameterBuffer;
    // Both units share one pending position: setting milliseconds drops the 40 samples, and
    // setting samples again below drops the milliseconds.
    EXPECT_EQ(waiting.SetPositionPCM(40), SoundKit::kOK);
    EXPECT_EQ(waiting.SetPositionMS(1), SoundKit::kOK);
    EXPECT_TRUE(waiting.m_Buffer.IsPending(Buffer::kPositionMS));
    EXPECT_FALSE(waiting.m_Buffer.IsPending(Buffer::kPositionPCM)) << "the later position replaces the earlier";
    // Starting from 99 shows that the getter really writes its answer, here the buffered 0. The
    // true given to isPlaying below serves the same purpose.
    uint32_t position = 99;
    waiting.SetPositionPCM(0);
    EXPECT_EQ(waiting.GetPositionPCM(&position), SoundKit::kOK);
    EXPECT_EQ(position, 0u);
    bool playing = true;
    waiting.isPlaying(&playing);
    EXPECT_FALSE(playing);
    // The buffer sends the pan level as it was given; the kit refuses what lies outside 0 to 1.
    EXPECT_EQ(waiting.set3DPanLevel(1.5f), SoundKit::kOK);
    // Sounds are created looping, so without this the 100 samples would repeat and the end that
    // the second half of the test depends on would not come.
    waiting.SetLoop(false);
    LogCapture log;
    waiting.m_Paused = false;
    AudioFrame();
    ASSERT_NE(waiting.GetFMODChannel(), nullptr);
    // The one message comes from the update that hands the buffered settings to the new kit
    // channel, where the level of 1.5 is refused. Setting it earlier returned kOK because nothing
    // had checked it yet.
    EXPECT_EQ(log.messages.size(), 1u);
    // The expectation above does not stop the test, so an empty log must be handled here before
    // its first entry is read.
    EXPECT_NE(log.messages.empty() ? std::string::npos : log.messages[0].find("channel->set3DPanLevel(panlevel)"), std::string::npos);
    EXPECT_EQ(waiting.set3DPanLevel(1.5f), SoundKit::kOK) << "an attached channel gets the level clamped";

    EXPECT_EQ(channel.SetPositionPCM(10), SoundKit::kOK) << "through the handle while the playback lives";

    // Rendering runs past the clip's end and the update then removes the playback. From here on
    // the reference named waiting is dangling, so the remaining checks go through the handle
    // alone.
    Render(kBlock);
    AudioFrame();
    EXPECT_EQ(channel.Get(), nullptr) << "the kit's end destroyed the playback";
    EXPECT_TRUE(channel.IsNull());
    // A playback that is gone answers an invalid handle to every setter and getter, and logs nothing.
    log.messages.clear();
    EXPECT_EQ(channel.set3DPanLevel(0.5f), SoundKit::kErrInvalidHandle);
    EXPECT_EQ(channel.setDelay(SoundKit::kDelayDSPClockStart, 0, 1), SoundKit::kErrInvalidHandle);
    // The value must come back as 7: a getter that fails leaves its output untouched.
    position = 7;
    EXPECT_EQ(channel.GetPositionMS(&position), SoundKit::kErrInvalidHandle);
    EXPECT_EQ(position, 7u);
    EXPECT_EQ(channel.isPlaying(&playing), SoundKit::kErrInvalidHandle);
    EXPECT_EQ(SoundChannel().SetLoop(true), SoundKit::kErrInvalidHandle) << "an empty handle too";
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(AudioTest, WithAudioDisabledClipsOpenNothingAndAnswerFromTheirFields)
{
    // The flag is set in the callback, so it is in place before the clip is made.
    StartAudio([](AudioManager& m) { m.SetDisableAudio(true); });
    AudioClip& clip = MakeWavClip(fx::Constant(0.5f, 100));
    clip.SetFormat(22050, 1, 16, 2.0f);
    // With audio disabled both calls report success although no sound is opened. With audio
    // enabled the same calls on a preloading clip return false.
    EXPECT_TRUE(clip.LoadAudioData());
    EXPECT_TRUE(clip.UnloadAudioData());
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::None);
    EXPECT_TRUE(clip.CreateChannel(true, 0).IsEmpty());
    // Computed from the fields as 22050 * 2.0 = 44100, not from the 100 samples in the file.
    EXPECT_EQ(clip.GetSampleCount(), 44100u);
    EXPECT_EQ(clip.GetLengthSeconds(), 2.0f);
}

TEST_F(AudioTest, WebClipsNeedAKnownTypeThatCanPlayFromTheDownload)
{
    struct Case
    {
        const char* url;
        int32_t type;
        bool stream;
        const char* error;
    };
    // Type 0 leaves the choice to the extension in the URL. The second row shows that it is
    // matched and reported in lower case. In the third the type is given, so an extension that
    // says nothing is accepted, yet the message still quotes it.
    const Case cases[] = {
        {"http://host/tune.unknown", 0, false, "Unable to determine the audio type from the URL (http://host/tune.unknown) . Please specify the type."},
        {"http://host/song.OGG", 0, false, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/song.bin", kAudioTypeOggVorbis, false, "Streaming of 'bin' on this platform is not supported"},
        {"http://host/song.xm", 0, true, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."},
    };
    IAudio& audio = *GetIAudio();
    for (const Case& c : cases)
    {
        // The download starts with one reference, which belongs to the test and is dropped at the
        // end of each pass.
        auto* download = new TestDownload;
        download->url = c.url;
        LogCapture log;
        EXPECT_EQ(audio.CreateAudioClipFromWWW(*download, c.stream, false, c.type), nullptr) << c.url;
        EXPECT_EQ(log.Count(c.error), 1u) << c.url;
        EXPECT_EQ(download->GetReferenceCount(), 1) << "the refused clip kept no reference";
        download->DropReference();
    }

    // A complete download of a WAV plays from memory, its lengths read from its sound.
    auto* download = new TestDownload;
    download->url = "http://host/tone.wav";
    download->data = fx::Wav16(fx::Constant(0.5f, 4410), 1, 44100);
    auto* clip = static_cast<AudioClip*>(audio.CreateAudioClipFromWWW(*download, false, false, 0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(download->streamingAudioClip, clip);
    // No SetFormat is called here, so these values can only come from the sound: 4410 samples at
    // 44100 Hz make 0.1 seconds.
    EXPECT_EQ(clip->GetSampleCount(), 4410u);
    EXPECT_EQ(clip->GetFrequency(), 44100u);
    EXPECT_FLOAT_EQ(clip->GetLengthSeconds(), 0.1f);
    // An unfinished download gives a clip that is not streamed no sound yet.
    auto* partial = new TestDownload;
    partial->url = "http://host/tone.wav";
    partial->data = download->data;
    // The bytes are the same complete WAV as before, so the progress of 0.5 is the only reason for
    // the missing sound.
    partial->progress = 0.5f;
    auto* waiting = static_cast<AudioClip*>(audio.CreateAudioClipFromWWW(*partial, false, false, 0));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->GetLoadState(), SoundHandle::None);
    // The clips go first because each may still use its download. The count of 1 afterwards shows
    // that the destroyed clip gave its reference back.
    DestroyObjectNow(clip);
    DestroyObjectNow(waiting);
    EXPECT_EQ(download->GetReferenceCount(), 1);
    download->DropReference();
    partial->DropReference();
}

TEST_F(AudioTest, TheModuleAnswersExtensionsAndItsUpdateRunsWithoutASoundManager)
{
    IAudio& audio = *GetIAudio();
    EXPECT_TRUE(audio.IsSupportedAudioExtension("wav"));
    EXPECT_FALSE(audio.IsSupportedAudioExtension("ogg"));
    EXPECT_FALSE(audio.IsSupportedAudioExtension("txt"));
    // The interface pointer obtained above stays in use after this, now without a sound manager
    // behind it. The updates and the removal of a null filter only have to return.
    StartAudio([](AudioManager& m) { m.SetDisableAudio(true); });
    EXPECT_EQ(Manager().GetSoundManager(), nullptr);
    audio.Update();
    audio.FixedUpdate();
    audio.DestroyCustomFilter(nullptr);
}

// A sound handle's reads, copies and drops belong to the main thread: from any other the program stops,
// naming the operation.
using SoundHandleDeathTest = AudioTest;
TEST_F(SoundHandleDeathTest, UseFromAnotherThreadStopsTheProgram)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // death statement, instead of continuing from a fork of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AudioClip& clip = MakeWavClip(fx::Constant(0.5f, kBlock));
    const SoundHandle& handle = clip.GetSoundHandle();
    ASSERT_EQ(handle.GetLoadState(), SoundHandle::Loaded);
    // A handle of the main thread's making for the rows that let one go.
    auto held = std::make_unique<SoundHandle>(handle);
    struct Case
    {
        // Matched as a regular expression, so the parentheses of the signatures are escaped.
        const char* message;
        std::function<void()> use;
    } cases[] = {
        {"Function SoundHandle::LoadState SoundHandle::GetLoadState\\(\\) const may only be called from main thread!",
         [&] { (void)handle.GetLoadState(); }},
        {"Function uint32_t SoundHandle::GetLengthPCM\\(\\) const may only be called from main thread!", [&] { (void)handle.GetLengthPCM(); }},
        {"Function float SoundHandle::GetLengthMS\\(\\) const may only be called from main thread!", [&] { (void)handle.GetLengthMS(); }},
        {"Function float SoundHandle::GetFrequency\\(\\) const may only be called from main thread!", [&] { (void)handle.GetFrequency(); }},
        {"Function SoundHandle::SoundHandle\\(const SoundHandle &\\) may only be called from main thread!", [&] { SoundHandle copy(handle); }},
        {"Function SoundHandle &SoundHandle::operator=\\(const SoundHandle &\\) may only be called from main thread!",
         [&] {
             // The empty handle is created on the other thread as well, so default construction
             // has to be allowed there for the assignment to be what stops the program.
             SoundHandle empty;
             empty = handle;
         }},
        {"Function void SoundHandle::Release\\(\\) may only be called from main thread!", [&] { held->Release(); }},
        {"Function SoundHandle::~SoundHandle\\(\\) may only be called from main thread!", [&] { held.reset(); }},
    };
    // Each statement runs only in the child, so the handle held by the parent survives the rows
    // that release and reset it and is destroyed on the main thread. The join keeps the child
    // alive until the other thread has stopped it.
    for (const Case& c : cases)
    {
        // The dying copy leaves no data folder behind and tells its log on the stream the test reads.
        EXPECT_DEATH(
            {
                std::filesystem::remove_all(m_Data.Path());
                ::dup2(2, 1);
                std::thread other(c.use);
                other.join();
            },
            c.message);
    }
}
