#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Quarn/VideoSampling.h"
#include "Classes/UI/ShellView.h"

class MediaFile;
class MediaProbe;
class MoviePlayback;
class SampleBuffer;
class VideoPlayer;

// A movie time as a count of units per second (timescale), with flags (bit 0: valid) and an epoch.
struct CMTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
};
constexpr uint32_t kCMTimeFlagsValid = 1;
// The zero time (valid, timescale 1).
CMTime CMTimeZero();
// The seconds rounded to whole units of the timescale.
CMTime CMTimeMakeWithSeconds(double seconds, int32_t timescale);
double CMTimeGetSeconds(const CMTime& time);
bool CMTimeIsValid(const CMTime& time);
// -1, 0 or 1 by the seconds the two stand for.
int CMTimeCompare(const CMTime& a, const CMTime& b);

struct VideoSize
{
    double width = 0.0;
    double height = 0.0;
};

// What a failure says: a description and, when it knows one, the reason.
struct VideoPlayerError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class VideoPlayerDelegate
{
public:
    // The movie is ready: the client may now call playToView or playToTexture.
    virtual void onPlayerReady() = 0;
    // The movie played to its end.
    virtual void onPlayerDidFinishPlayingVideo() = 0;

protected:
    ~VideoPlayerDelegate() = default;
};

// A view that shows a player's pictures: while it is the player's view, every pump of the players puts
// the frame of the player's time into the view's image.
class VideoPlayerView : public ShellView
{
public:
    explicit VideoPlayerView(const ShellRect& frame) : ShellView(frame) {}
    ~VideoPlayerView() override;
    VideoPlayer* player() const { return m_Player; }
    void setPlayer(VideoPlayer* player);

private:
    VideoPlayer* m_Player = nullptr;
};

// Plays one movie into a view or into a texture the engine samples. A client makes one, becomes its
// delegate, loads a location and chooses view or texture playback when told the player is ready.
// The tracks are probed on a thread of their own; readiness, the end of playback and the view's
// pictures are delivered by PumpVideoPlayers, which the shell runs before every repaint. Main thread.
class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Texture playback reads local files only.
    static bool CanPlayToTexture(const std::string& url);

    // The delegate is not owned: it outlives the player or is cleared first.
    VideoPlayerDelegate* delegate() const { return m_Delegate; }
    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }

    // Starts probing the location; false when no location is given.
    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    // The texture of the frame due at the player's time; 0 before the first and after the last frame.
    uintptr_t curFrameTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(const CMTime& time);
    bool setAudioVolume(float volume);
    bool readyToPlay() const { return m_PlayerReady; }
    // The last load could not be prepared (reported with "[prepareAsset]Error: ..."); it never becomes
    // ready.
    bool loadFailed() const { return m_LoadFailed; }
    VideoSize videoSize() const { return m_VideoSize; }
    CMTime duration() const { return m_Duration; }
    float durationSeconds() const;
    void unloadPlayer();

    // "[%s]Error: %s\n" with the category and the description, then the reason on a line of its own.
    static void reportError(const VideoPlayerError& error, const char* category);
    static void reportErrorWithString(const char* text, const char* category);

    // Headphones unplugged or another output chosen: a texture-playing player whose playback stopped
    // starts again at its next frame fetch.
    static void audioRouteChanged();

    // Video frames this player's reader has decoded (tests).
    uint64_t decodedFrames() const;
    // The player's clock (tests read it; the clock source is MoviePlayback's).
    double currentTimeSeconds() const;

    // Delivers probe results, the ends of playback and the views' pictures of every player.
    static void PumpVideoPlayers();

private:
    friend class VideoPlayerView;
    bool play(VideoPlayerView* view);
    void prepareAsset();
    void prepareReader();
    void becomeReady();
    void playerItemDidReachEnd();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    void pump();
    // Steps the reader up to the first frame later than the time; false at the end of the track.
    bool advanceReader(double now);
    void showFrameInView();

    VideoPlayerDelegate* m_Delegate = nullptr;
    std::unique_ptr<MediaProbe> m_Probe;
    std::string m_ItemLocation; // the item's asset; empty without an item
    bool m_ItemHasAudio = false;
    std::unique_ptr<MoviePlayback> m_Player;
    std::unique_ptr<MediaFile> m_Reader;
    std::unique_ptr<MediaFile> m_ProbedFile; // the probe's open file, the first reader's
    std::unique_ptr<MediaFile> openReader(std::string& error);
    bool m_ReaderReading = false;
    SampleBuffer* m_CmSampleBuffer = nullptr;
    CMVideoSampling m_VideoSampling;
    CMTime m_Duration = CMTimeZero();
    CMTime m_CurTime = CMTimeZero();
    CMTime m_CurFrameTimestamp = CMTimeZero();
    CMTime m_LastFrameTimestamp = CMTimeZero();
    VideoSize m_VideoSize;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    VideoPlayerView* m_View = nullptr;
    bool m_ReachedEnd = false;
    bool m_LoadFailed = false;
};
