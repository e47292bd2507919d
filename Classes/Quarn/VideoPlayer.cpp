/*
 * Plays movies into a texture or a shell view. loadVideo starts a probe, and PumpVideoPlayers,
 * called regularly, picks up its result, makes the playback clock and tells the delegate that the
 * player is ready; only then does play succeed. From there the playback gives the time, and frames
 * are read from a media file until they catch up with it. Texture users pull frames through
 * curFrameTexture, while the pump pushes them to a view. The pump also notices the end of the
 * movie, stops the clock and tells the delegate.
 */
#include "Classes/Quarn/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/Quarn/MoviePlayback.h"
#include "Platform/Video/MediaFile.h"
#include "Runtime/Core/Log.h"

namespace
{
// Frame times keep microseconds.
constexpr int32_t kVideoTimeScale = 1000000;

// Each living player is listed here from its constructor to its destructor, which is how the pump
// finds them. The pointers are not owned.
std::vector<VideoPlayer*>& VideoPlayers()
{
    static std::vector<VideoPlayer*> players;
    return players;
}

// Set once any route change was seen; read by every texture-playing player from then on.
bool g_VideoAudioRouteChanged = false;

CMTime VideoTimeFromSeconds(double seconds) { return CMTimeMakeWithSeconds(seconds, kVideoTimeScale); }
} // namespace

// A valid time of 0, unlike a default CMTime, which stands for an unknown time.
CMTime CMTimeZero() { return CMTime{0, 1, kCMTimeFlagsValid, 0}; }

CMTime CMTimeMakeWithSeconds(double seconds, int32_t timescale)
{
    if (!std::isfinite(seconds) || timescale <= 0)
        return CMTime{};
    // Rounds to the nearest tick: 1.5 seconds is 1500000 at the frame scale of 1000000, but 2 at a
    // scale of 1.
    return CMTime{static_cast<int64_t>(std::llround(seconds * timescale)), timescale, kCMTimeFlagsValid, 0};
}

double CMTimeGetSeconds(const CMTime& time)
{
    // An invalid time reads as 0.0, so code that must tell unknown from zero has to ask
    // CMTimeIsValid first.
    return CMTimeIsValid(time) ? static_cast<double>(time.value) / time.timescale : 0.0;
}

bool CMTimeIsValid(const CMTime& time) { return (time.flags & kCMTimeFlagsValid) != 0 && time.timescale > 0; }

// Goes through seconds, so times with different scales compare properly: 1 at scale 1 equals
// 1000000 at scale 1000000. An invalid time equals zero.
int CMTimeCompare(const CMTime& a, const CMTime& b)
{
    const double x = CMTimeGetSeconds(a);
    const double y = CMTimeGetSeconds(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

VideoPlayerView::~VideoPlayerView() { setPlayer(nullptr); }

// View and player point at each other, and this method keeps both ends in step. Neither owns the
// other.
void VideoPlayerView::setPlayer(VideoPlayer* player)
{
    if (m_Player == player)
        return;
    // The player may have been given to another view since. Its link then belongs to that view and
    // must stay.
    if (m_Player != nullptr && m_Player->m_View == this)
        m_Player->m_View = nullptr;
    m_Player = player;
    if (player != nullptr)
        player->m_View = this;
}

VideoPlayer::VideoPlayer() { VideoPlayers().push_back(this); }

VideoPlayer::~VideoPlayer()
{
    // Clears the link from both sides, so the view is not left with a pointer to a destroyed
    // player.
    if (m_View != nullptr)
        m_View->setPlayer(nullptr);
    unloadPlayer();
    m_Probe.reset();
    std::vector<VideoPlayer*>& players = VideoPlayers();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

bool VideoPlayer::CanPlayToTexture(const std::string& url) { return !url.empty() && IsMediaFileLocation(url); }

// True means only that probing has begun. A second call drops the probe before it, and the present
// item stays usable until the pump takes the new result.
bool VideoPlayer::loadVideo(const std::string& url)
{
    if (url.empty())
        return false;
    m_LoadFailed = false;
    m_Probe = std::make_unique<MediaProbe>(url);
    return true;
}

void VideoPlayer::prepareAsset()
{
    // Taken out of the member first, so the pump handles each result once and a delegate that
    // calls loadVideo when told of readiness starts a fresh probe. The probe must exist and be
    // done, which pump checks.
    const std::unique_ptr<MediaProbe> probe = std::move(m_Probe);
    if (!probe->Succeeded())
    {
        reportError(VideoPlayerError{probe->Error(), std::string()}, "prepareAsset");
        m_LoadFailed = true;
        return;
    }
    const MediaTracks& tracks = probe->Tracks();
    if (!tracks.hasVideo && !tracks.hasAudio)
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        m_LoadFailed = true;
        return;
    }
    // A new item replaces the one before; the player is made once and plays whichever item is current.
    m_ItemLocation = probe->Location();
    // Keeps the file that the probe opened, for openReader to use up.
    m_ProbedFile = probe->TakeFile();
    m_ItemHasAudio = tracks.hasAudio;
    m_ReachedEnd = false;
    // Replacing the playback stops the sound of the item before. The new one starts at time 0 with
    // full volume, so a volume set earlier must be set again.
    m_Player = std::make_unique<MoviePlayback>(m_ItemLocation, m_ItemHasAudio);
    m_ItemReady = true;
    if (tracks.hasVideo)
        m_VideoSize = VideoSize{static_cast<double>(tracks.width), static_cast<double>(tracks.height)};
    // A negative duration means unknown and is stored as an invalid time, which pump and
    // durationSeconds test for.
    m_Duration = tracks.duration >= 0.0 ? VideoTimeFromSeconds(tracks.duration) : CMTime{};
    m_AssetReady = true;
    becomeReady();
}

void VideoPlayer::becomeReady()
{
    // Set before the delegate is told, so that it can start playing from inside the callback.
    m_PlayerReady = true;
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerReady();
}

bool VideoPlayer::playToView(VideoPlayerView* view) { return play(view); }
bool VideoPlayer::playToTexture() { return play(nullptr); }

// A null view selects texture playback. False means only that the player is not ready: if the
// reader fails, the error is logged and the clock and sound still run.
bool VideoPlayer::play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    if (view != nullptr)
    {
        view->setPlayer(this);
        // The view's pictures come from a reader of their own.
        cleanupAssetReader();
        std::string error;
        m_Reader = openReader(error);
        if (m_Reader == nullptr)
            reportError(VideoPlayerError{error, std::string()}, "playToView");
        // An item without pictures keeps its reader but never reads frames from it.
        m_ReaderReading = m_Reader != nullptr && m_Reader->Tracks().hasVideo;
    }
    else
        prepareReader();
    // Puts the frame times at the start, so the first advance finds a frame due at once.
    m_CurFrameTimestamp = CMTimeZero();
    m_LastFrameTimestamp = CMTimeZero();
    m_Player->play();
    return true;
}

void VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return;
    // The old reader goes first, so each failure below leaves no reader and curFrameTexture
    // answers 0.
    cleanupAssetReader();
    if (!IsMediaFileLocation(m_ItemLocation))
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return;
    }
    std::string error;
    m_Reader = openReader(error);
    if (m_Reader == nullptr)
    {
        reportError(VideoPlayerError{error, std::string()}, "prepareReader");
        return;
    }
    if (!m_Reader->Tracks().hasVideo)
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        m_Reader.reset();
        return;
    }
    m_ReaderReading = true;
    // The old sample and textures are released before the sampling state is set up again, which
    // would otherwise lose track of them.
    cleanupCVTextureCache();
    VideoSamplingInit(&m_VideoSampling);
}

// The move leaves the probed file null, so only the first reader gets it. Later readers open the
// location afresh and so begin at the first frame.
std::unique_ptr<MediaFile> VideoPlayer::openReader(std::string& error)
{
    // The probe's file has read nothing but its headers: the first reader starts from it, so a
    // stream is not opened a second time on the main thread.
    if (m_ProbedFile != nullptr)
        return std::move(m_ProbedFile);
    return MediaFile::Open(m_ItemLocation, error);
}

// Reads until the held frame lies after now. With frames at 0, 0.04 and 0.08 and now at 0.05, all
// three are read and the one at 0.08 is kept. True also covers the case where nothing had to be
// read; false means that reading has ended.
bool VideoPlayer::advanceReader(double now)
{
    while (m_ReaderReading && CMTimeGetSeconds(m_CurFrameTimestamp) <= now)
    {
        CFRelease(m_CmSampleBuffer);
        m_CmSampleBuffer = nullptr;
        MediaFrame frame;
        std::string error;
        const MediaReadResult result = m_Reader->ReadVideoFrame(frame, error);
        // An error is only logged here; it then ends the reading just as the end of the track
        // does.
        if (result == MediaReadResult::kError)
            reportErrorWithString(error.c_str(), "curFrameTexture");
        if (result != MediaReadResult::kFrame)
        {
            // The end of the track (or a damaged rest of it): reading is over.
            m_ReaderReading = false;
            return false;
        }
        m_CmSampleBuffer = SampleBuffer::FromFrame(frame);
        m_CurFrameTimestamp = VideoTimeFromSeconds(frame.presentationTime);
        // Without a sample there is no picture to show, and going on would leave the caller with a
        // null buffer.
        if (m_CmSampleBuffer == nullptr)
        {
            m_ReaderReading = false;
            return false;
        }
    }
    return true;
}

uintptr_t VideoPlayer::curFrameTexture()
{
    if (m_Reader == nullptr || m_View != nullptr)
        return 0;
    // The fallback for calls that bring no new picture, so drawing twice at the same movie time
    // shows the same texture.
    uintptr_t result = VideoSamplingLastTexture(&m_VideoSampling);
    const CMTime now = VideoTimeFromSeconds(m_Player != nullptr ? m_Player->currentTime() : 0.0);
    if (g_VideoAudioRouteChanged && m_Player != nullptr && m_Player->rate() == 0.0f && !m_ReachedEnd)
        m_Player->play();
    // A paused clock stands still, so this also keeps a paused movie from reading on.
    if (CMTimeCompare(now, m_CurTime) == 0 || !m_ReaderReading)
        return result;
    m_CurTime = now;
    if (!advanceReader(CMTimeGetSeconds(m_CurTime)))
    {
        cleanupCVTextureCache();
        return 0;
    }
    // The frame held is the one already uploaded. With 0.08 held, calls at 0.05 and 0.06 both end
    // here and save a second upload.
    if (CMTimeCompare(m_LastFrameTimestamp, m_CurFrameTimestamp) >= 0)
        return result;
    m_LastFrameTimestamp = m_CurFrameTimestamp;
    size_t width = 0, height = 0;
    result = VideoSamplingSample(&m_VideoSampling, m_CmSampleBuffer, &width, &height);
    // The size of the decoded picture replaces the one that the probe announced.
    m_VideoSize = VideoSize{static_cast<double>(width), static_cast<double>(height)};
    return result;
}

void VideoPlayer::showFrameInView()
{
    if (m_View == nullptr || m_Reader == nullptr || m_Player == nullptr || !m_ReaderReading)
        return;
    const double now = m_Player->currentTime();
    if (now == CMTimeGetSeconds(m_CurTime))
        return;
    m_CurTime = VideoTimeFromSeconds(now);
    // The frame on screen is the last one whose time has come; the one after it waits in the reader.
    SampleBuffer* due = nullptr;
    // Passes each frame whose time has come to due and leaves the next one in the member. With
    // frames at 0, 0.04 and 0.08 and now at 0.05, the one at 0.04 is shown and the one at 0.08
    // waits for a later pump.
    while (m_ReaderReading)
    {
        if (m_CmSampleBuffer != nullptr && CMTimeGetSeconds(m_CurFrameTimestamp) > now)
            break;
        if (m_CmSampleBuffer != nullptr)
        {
            // Frames overtaken in the same call are dropped unseen. The reference moves from the
            // member to due, so each sample is released once.
            CFRelease(due);
            due = m_CmSampleBuffer;
            m_CmSampleBuffer = nullptr;
        }
        MediaFrame frame;
        std::string error;
        const MediaReadResult read = m_Reader->ReadVideoFrame(frame, error);
        if (read == MediaReadResult::kError)
            reportErrorWithString(error.c_str(), "playToView");
        if (read != MediaReadResult::kFrame)
        {
            m_ReaderReading = false;
            // Leaves the loop but keeps due, so the last picture of the track still reaches the
            // view.
            break;
        }
        m_CmSampleBuffer = SampleBuffer::FromFrame(frame);
        m_CurFrameTimestamp = VideoTimeFromSeconds(frame.presentationTime);
        if (m_CmSampleBuffer == nullptr)
            m_ReaderReading = false;
    }
    if (due == nullptr)
        return;
    const PixelBuffer* pixels = due->imageBuffer();
    auto image = std::make_shared<ShellViewImage>();
    image->width = static_cast<int>(pixels->width());
    image->height = static_cast<int>(pixels->height());
    image->rgba.resize(pixels->width() * pixels->height() * 4);
    const uint8_t* source = pixels->baseAddress();
    for (size_t i = 0; i < image->rgba.size(); i += 4)
    {
        // The view wants RGBA and the sample holds BGRA, so red and blue change places.
        image->rgba[i + 0] = source[i + 2];
        image->rgba[i + 1] = source[i + 1];
        image->rgba[i + 2] = source[i + 0];
        image->rgba[i + 3] = source[i + 3];
    }
    m_VideoSize = VideoSize{static_cast<double>(image->width), static_cast<double>(image->height)};
    // Only after the copy: the pixels read above belong to this sample.
    CFRelease(due);
    m_View->setImage(std::move(image));
}

bool VideoPlayer::isPlaying() const { return m_PlayerReady && m_Player != nullptr && m_Player->rate() != 0.0f; }

void VideoPlayer::pause()
{
    if (m_PlayerReady && m_Player != nullptr && m_Player->rate() != 0.0f)
        m_Player->pause();
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && m_Player != nullptr && m_Player->rate() == 0.0f)
        m_Player->play();
}

void VideoPlayer::rewind() { seekToTimestamp(CMTimeZero()); }

// The scale of 1 rounds to whole seconds, so 2.6 seeks to 3 and 2.4 to 2. seekToTimestamp takes
// finer times.
void VideoPlayer::seekTo(float seconds) { seekToTimestamp(CMTimeMakeWithSeconds(seconds, 1)); }

void VideoPlayer::seekToTimestamp(const CMTime& time)
{
    if (m_Player != nullptr)
        m_Player->seekTo(CMTimeGetSeconds(time));
    // Both frame times move to the target, so reading goes on once the clock reaches it and a
    // frame counts as new only if it lies later.
    m_CurFrameTimestamp = time;
    m_LastFrameTimestamp = time;
}

// True for any ready player, even when the item has no sound to change.
bool VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    if (m_ItemHasAudio && m_Player != nullptr)
        m_Player->setVolume(volume);
    return true;
}

float VideoPlayer::durationSeconds() const
{
    return CMTimeIsValid(m_Duration) ? static_cast<float>(CMTimeGetSeconds(m_Duration)) : 0.0f;
}

double VideoPlayer::currentTimeSeconds() const { return m_Player != nullptr ? m_Player->currentTime() : 0.0; }

// The count belongs to the current reader, so it starts over whenever a new one is opened.
uint64_t VideoPlayer::decodedFrames() const { return m_Reader != nullptr ? m_Reader->DecodedVideoFrames() : 0; }

// Releases the frame waiting to be shown as well as the textures, so a texture handed out earlier
// must not be used after this.
void VideoPlayer::cleanupCVTextureCache()
{
    CFRelease(m_CmSampleBuffer);
    m_CmSampleBuffer = nullptr;
    VideoSamplingRelease(&m_VideoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    m_Reader.reset();
    m_ReaderReading = false;
}

void VideoPlayer::cleanupPlayer()
{
    // Otherwise the first reader of the next item could start from the file of this one.
    m_ProbedFile.reset();
    if (m_Player != nullptr)
        m_Player->pause();
    m_Player.reset();
    m_ItemLocation.clear();
    m_ItemHasAudio = false;
}

// Returns the player to its state before loading, but keeps the view, the delegate and a probe
// still under way. That probe can therefore make the player ready again at a later pump.
void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoSize = VideoSize{};
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = CMTimeZero();
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
    m_ReachedEnd = false;
}

void VideoPlayer::reportError(const VideoPlayerError& error, const char* category)
{
    LogPrintf("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    if (!error.localizedFailureReason.empty())
        LogPrintf("%s\n", error.localizedFailureReason.c_str());
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category) { LogPrintf("[%s]Error: %s\n", category, text); }

// The flag is shared by all players and is not cleared again.
void VideoPlayer::audioRouteChanged() { g_VideoAudioRouteChanged = true; }

void VideoPlayer::playerItemDidReachEnd()
{
    // Set before the delegate is told, so the end is reported once: pump leaves early while it is
    // set.
    m_ReachedEnd = true;
    if (m_Player != nullptr)
        m_Player->pause();
    // Comes last because the delegate may destroy this player, after which no member may be
    // touched.
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::pump()
{
    if (m_Probe != nullptr && m_Probe->IsDone())
        prepareAsset();
    if (!m_PlayerReady || m_Player == nullptr || m_ReachedEnd || m_Player->rate() == 0.0f)
        return;
    // Comes before the end test, so a last picture that is due gets shown and viewEnded sees
    // whether the reader has just run out.
    showFrameInView();
    const double now = m_Player->currentTime();
    // With a duration of 10 seconds, the first pump at 10.0 or later ends the movie.
    const bool pastDuration = CMTimeIsValid(m_Duration) && CMTimeGetSeconds(m_Duration) > 0.0 && now >= CMTimeGetSeconds(m_Duration);
    // Without a known duration, a view's movie ends with its last picture.
    const bool viewEnded = !CMTimeIsValid(m_Duration) && m_View != nullptr && !m_ReaderReading;
    if (pastDuration || viewEnded)
        playerItemDidReachEnd();
}

void VideoPlayer::PumpVideoPlayers()
{
    // A delegate may destroy players (its own or others) while told: walk a copy, and skip the gone.
    const std::vector<VideoPlayer*> players = VideoPlayers();
    // Players made by a delegate during the walk are not in the copy and get their first pump in
    // the next call.
    for (VideoPlayer* player : players)
    {
        const std::vector<VideoPlayer*>& live = VideoPlayers();
        if (std::find(live.begin(), live.end(), player) != live.end())
            player->pump();
    }
}
