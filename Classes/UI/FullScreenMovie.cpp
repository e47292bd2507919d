/*
 * Plays one movie at a time, owned by g_CurrentMovie. Starting a movie finishes the previous one
 * and builds a context that takes a view pause, but opens nothing yet. The next
 * PumpFullScreenMovie creates the player and lays the holder view over the root view; the player's
 * ready callback then places the pictures and starts playback. A later pass sees the end or a
 * failed load and finishes the movie. MPVideoContext::finish removes the views, then the player,
 * and gives the pause back last.
 */
#include "Classes/UI/FullScreenMovie.h"

#include <algorithm>
#include <cmath>

#include "Classes/Quarn/CameraCapture.h"
#include "Classes/Quarn/DisplayManager.h"
#include "Classes/ShellEngine.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/UI/ViewPauseCount.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/TouchSink.h"
#include "Platform/Video/MediaFile.h"
#include "Runtime/Core/Log.h"

namespace
{
std::unique_ptr<MPVideoContext> g_CurrentMovie;
// Not owned: whoever sets it must keep the view alive until it is set back to null.
ShellView* g_MovieRootViewOverride = nullptr;

// Script control modes 0 to 3: the platform control style and whether a touch ends the movie.
struct MovieControlModeEntry
{
    int controlStyle;
    bool cancelOnTouch;
};
// Modes 2 and 3 both use style 0 and differ only in the touch flag: a touch that ends closes a
// mode 2 movie and leaves a mode 3 movie playing.
constexpr MovieControlModeEntry kMovieControlModes[4] = {{2, false}, {1, false}, {0, true}, {0, false}};

std::string MovieFileURL(const std::string& path)
{
    // MediaFilePath decodes %XX again: only '%' itself needs escaping for the path to come back.
    std::string url = "file://";
    for (char c : path)
    {
        if (c == '%')
            url += "%25";
        else
            url.push_back(c);
    }
    return url;
}

// The first touch's phase picks the handler for the whole batch, and an empty batch counts as a
// move. Without a holder view, before the start or after the end, the touches are left to others.
bool MovieTouchInterceptor(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>&)
{
    MPVideoContext* movie = g_CurrentMovie.get();
    MovieHolderView* holder = movie != nullptr ? movie->movieHolderView() : nullptr;
    if (holder == nullptr)
        return false;
    const int phase = changed.empty() ? kTouchMoved : changed.front().phase;
    switch (phase)
    {
        case kTouchBegan: holder->touchesBegan(changed); break;
        // This may finish the movie and destroy the holder, so nothing after the switch may use
        // holder or movie.
        case kTouchEnded: holder->touchesEnded(changed); break;
        case kTouchCanceled: holder->touchesCancelled(changed); break;
        default: holder->touchesMoved(changed); break;
    }
    return true;
}

// Moving the pointer out first leaves g_CurrentMovie null while finish runs, so a nested call
// finds nothing to finish. The context is destroyed on return: a context method that calls this
// must not touch its members afterwards.
void FinishCurrentMovie()
{
    // The context stays alive until its finish has returned.
    std::unique_ptr<MPVideoContext> movie = std::move(g_CurrentMovie);
    if (movie != nullptr)
        movie->finish();
}
} // namespace

// May return null when there is neither an override nor a view handler; callers check for it.
ShellView* FullScreenMovieRootView()
{
    if (g_MovieRootViewOverride != nullptr)
        return g_MovieRootViewOverride;
    ViewHandling* views = GetViewHandling();
    return views != nullptr ? views->rootView() : nullptr;
}

void SetFullScreenMovieRootView(ShellView* view) { g_MovieRootViewOverride = view; }

std::string FullScreenMovieLocation(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    if (text.find("://") != std::string::npos)
        return text;
    if (!text.empty() && text.front() == '/')
        return MovieFileURL(text);
    std::string bundle = BundlePath();
    if (!bundle.empty() && bundle.back() != '/')
        bundle.push_back('/');
    return MovieFileURL(bundle + "Data/Raw/" + text);
}

void StartFullScreenMovie(const char* path, const float color[4], int controlMode, int scalingMode)
{
    const std::string location = FullScreenMovieLocation(path);
    // The old movie gives up its views and its pause before the new context takes its own.
    // Assigning over it would build the new one first.
    if (g_CurrentMovie != nullptr)
        FinishCurrentMovie();
    // The tables hold the script API's modes 0 to 3; a value outside them would read past the table.
    const MovieControlModeEntry mode = kMovieControlModes[std::clamp(controlMode, 0, 3)];
    g_CurrentMovie = std::make_unique<MPVideoContext>(location, color, mode.controlStyle, std::clamp(scalingMode, 0, 3),
                                                      mode.cancelOnTouch);
}

void StopFullScreenMovie() { FinishCurrentMovie(); }

MPVideoContext* CurrentFullScreenMovie() { return g_CurrentMovie.get(); }

void InstallFullScreenMoviePlayer() { SetFullScreenMoviePlayer(&StartFullScreenMovie); }

// Does one step a pass: start, finish or present.
void PumpFullScreenMovie()
{
    MPVideoContext* movie = g_CurrentMovie.get();
    if (movie == nullptr)
        return;
    if (movie->startPending())
    {
        // A failed start destroys the context, so movie may dangle after this call; hence the
        // return.
        movie->actuallyStartTheMovie();
        return;
    }
    if (movie->moviePlayer() != nullptr && movie->moviePlayer()->didFinish())
    {
        FinishCurrentMovie();
        return;
    }
    // The paused engine presents no frames: the movie's pictures are shown over the last one here.
    if (movie->movieHolderView() != nullptr && ShellIsPaused() && DisplayManager::Exists())
        DisplayManager::Instance().present();
}

// The players run first, so an end or failure they reach here is acted on by the movie step in the
// same pass.
void PumpShellVideo()
{
    VideoPlayer::PumpVideoPlayers();
    PumpFullScreenMovie();
    PumpCameraCaptures();
}

std::unique_ptr<MoviePlayerController> MoviePlayerController::Create(const std::string& location)
{
    // A local file is checked now; a stream is probed with the player and fails there.
    if (IsMediaFileLocation(location))
    {
        std::string error;
        // The opened file serves only as a test and is dropped at once; the player gets the
        // location.
        if (MediaFile::Open(location, error) == nullptr)
        {
            VideoPlayer::reportErrorWithString(error.c_str(), "MoviePlayer");
            return nullptr;
        }
    }
    return std::unique_ptr<MoviePlayerController>(new MoviePlayerController(location));
}

MoviePlayerController::MoviePlayerController(std::string location)
    : m_Location(std::move(location)), m_BackgroundView(std::make_unique<ShellView>(ShellRect{})),
      m_PictureView(std::make_unique<VideoPlayerView>(ShellRect{}))
{
    m_BackgroundView->addSubview(m_PictureView.get());
    m_Player.setDelegate(this);
}

MoviePlayerController::~MoviePlayerController()
{
    // The delegate goes first so that no player callback reaches an object being destroyed. The
    // picture view then lets go of the player before either is freed.
    m_Player.setDelegate(nullptr);
    m_PictureView->setPlayer(nullptr);
    m_PictureView->removeFromSuperview();
}

void MoviePlayerController::setBackgroundColor(const float color[4])
{
    auto image = std::make_shared<ShellViewImage>();
    image->width = 1;
    image->height = 1;
    // Each channel is clamped and rounded to a byte: 0.5 gives 128, 1.2 gives 255.
    for (int i = 0; i < 4; ++i)
        image->rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(color[i], 0.0f, 1.0f) * 255.0f)));
    m_BackgroundView->setImage(std::move(image));
}

void MoviePlayerController::prepareToPlay() { m_Player.loadVideo(m_Location); }

// A call before the movie is ready does nothing, since onPlayerReady calls again. The first
// effective call binds the picture view; later ones resume.
void MoviePlayerController::play()
{
    if (!m_Player.readyToPlay())
        return;
    if (m_PictureView->player() != &m_Player)
        m_Player.playToView(m_PictureView.get());
    else
        m_Player.resume();
}

void MoviePlayerController::pause() { m_Player.pause(); }

void MoviePlayerController::stop()
{
    m_Player.pause();
    m_PictureView->setPlayer(nullptr);
    m_Player.unloadPlayer();
}

// A 1280 x 720 movie in 640 x 480 bounds: fit scales by 0.5 to 640 x 360 at y 60; aspect fill
// scales by 2/3 to about 853 x 480 at x -107, past both sides. Mode 0 keeps the movie's own size,
// centred. Mode 3, or a size not known yet, takes the whole bounds.
void MoviePlayerController::layout(const ShellRect& bounds)
{
    m_BackgroundView->setFrame(bounds);
    const VideoSize size = m_Player.videoSize();
    ShellRect picture{0.0, 0.0, bounds.width, bounds.height};
    if (size.width > 0.0 && size.height > 0.0 && m_ScalingMode != 3)
    {
        double scale = 1.0;
        if (m_ScalingMode == 1)
            scale = std::min(bounds.width / size.width, bounds.height / size.height);
        else if (m_ScalingMode == 2)
            scale = std::max(bounds.width / size.width, bounds.height / size.height);
        picture.width = size.width * scale;
        picture.height = size.height * scale;
        picture.x = (bounds.width - picture.width) / 2.0;
        picture.y = (bounds.height - picture.height) / 2.0;
    }
    m_PictureView->setFrame(picture);
}

void MoviePlayerController::onPlayerReady()
{
    // The platform player starts by itself once it is prepared.
    layout(m_BackgroundView->bounds());
    play();
}

// Only a flag: finishing here would destroy the player inside its own callback.
// PumpFullScreenMovie reads it through didFinish.
void MoviePlayerController::onPlayerDidFinishPlayingVideo() { m_Finished = true; }

MovieHolderView::MovieHolderView(ShellView* movieView, bool cancelOnTouch)
    : ShellView(FullScreenMovieRootView() != nullptr ? FullScreenMovieRootView()->bounds() : ShellRect{}),
      m_MovieView(movieView), m_CancelOnTouch(cancelOnTouch)
{
    m_MovieView->setFrame(bounds());
    addSubview(m_MovieView);
    AddShellTouchInterceptor(&MovieTouchInterceptor);
}

// Reads m_MovieView, which the player controller owns, so the holder must be destroyed before the
// controller.
MovieHolderView::~MovieHolderView()
{
    RemoveShellTouchInterceptor(&MovieTouchInterceptor);
    if (m_MovieView->superview() == this)
        m_MovieView->removeFromSuperview();
    removeFromSuperview();
}

void MovieHolderView::touchesEnded(const std::vector<ShellTouch>&)
{
    // Destroys this view; no member may be used after it.
    if (m_CancelOnTouch && g_CurrentMovie != nullptr)
        FinishCurrentMovie();
}

void MovieHolderView::onQuarnUpdateViewLayout()
{
    ShellView* root = FullScreenMovieRootView();
    if (root == nullptr)
        return;
    setFrame(root->bounds());
    m_MovieView->setFrame(root->bounds());
    if (g_CurrentMovie != nullptr && g_CurrentMovie->moviePlayer() != nullptr)
        g_CurrentMovie->moviePlayer()->layout(root->bounds());
}

MPVideoContext::MPVideoContext(const std::string& location, const float color[4], int controlStyle, int scalingMode,
                               bool cancelOnTouch)
    : m_ControlMode(controlStyle), m_ScalingMode(scalingMode), m_BgColor{color[0], color[1], color[2], color[3]},
      m_CancelOnTouch(cancelOnTouch), m_Location(location)
{
    // Taken before anything loads, so the engine is already paused while the start is pending.
    // m_HoldsPause pairs it with exactly one EndViewPause.
    TakeViewPause();
    m_HoldsPause = true;
}

MPVideoContext::~MPVideoContext() { finish(); }

void MPVideoContext::actuallyStartTheMovie()
{
    m_StartPending = false;
    m_MoviePlayer = MoviePlayerController::Create(m_Location);
    if (m_MoviePlayer == nullptr)
    {
        // Nothing will play, so nothing would end the pause: end it now.
        if (g_CurrentMovie.get() == this)
            FinishCurrentMovie();
        else
            finish();
        return;
    }
    m_MoviePlayer->setBackgroundColor(m_BgColor);
    m_MoviePlayer->prepareToPlay();
    m_MoviePlayer->setControlStyle(m_ControlMode);
    m_MoviePlayer->setScalingMode(m_ScalingMode);
    m_MovieHolderView = std::make_unique<MovieHolderView>(m_MoviePlayer->view(), m_CancelOnTouch);
    m_MoviePlayer->layout(m_MovieHolderView->bounds());
    if (ShellView* root = FullScreenMovieRootView())
        root->addSubview(m_MovieHolderView.get());
}

// A context held by g_CurrentMovie is destroyed here; one owned elsewhere is only finished and
// stays with its owner.
void MPVideoContext::moviePlayBackDidFinish()
{
    if (g_CurrentMovie.get() == this)
        FinishCurrentMovie();
    else
        finish();
}

void MPVideoContext::audioRouteChanged()
{
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->play();
}

void MPVideoContext::finish()
{
    m_StartPending = false;
    // The holder goes before the player because its destructor still uses the player's view.
    m_MovieHolderView.reset();
    if (m_MoviePlayer != nullptr)
    {
        m_MoviePlayer->pause();
        m_MoviePlayer->stop();
        m_MoviePlayer.reset();
    }
    // The flag is cleared before the pause ends, so the destructor's second finish cannot end a
    // pause that someone else holds.
    if (m_HoldsPause)
    {
        m_HoldsPause = false;
        EndViewPause(true);
    }
}
