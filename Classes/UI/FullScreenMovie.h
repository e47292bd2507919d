#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Classes/Quarn/VideoPlayer.h"
#include "Classes/UI/ShellView.h"

struct ShellTouch;

// Full-screen movies: a movie shown over the whole window on its background colour, with its sound,
// while the engine is paused; one at a time. Scripts reach it through the engine's PlayFullScreenMovie,
// which the shell installs (InstallFullScreenMoviePlayer). Main thread.

// Plays the movie at the path: a URL as written when it holds "://", a file path when it begins with
// "/", else "<bundle>/Data/Raw/<path>". The colour is red, green, blue and alpha from 0 to 1. Control modes: 0 full
// controls, 1 minimal, 2 cancel on touch, 3 hidden; scaling modes 0 none, 1 aspect fit, 2 aspect fill,
// 3 fill.
void StartFullScreenMovie(const char* path, const float color[4], int controlMode, int scalingMode);
// Ends the playing movie, if any (the application resigning active ends it this way).
void StopFullScreenMovie();
// The location a path plays from.
std::string FullScreenMovieLocation(const char* path);
// Makes StartFullScreenMovie the engine's full-screen movie player.
void InstallFullScreenMoviePlayer();
// Runs what the movie left for the next pass: the start of a new movie, the end of a finished one;
// while the movie shows and the engine is paused, presents the displays so that its pictures are seen.
void PumpFullScreenMovie();
// Everything video does before a repaint: the players, the full-screen movie and the cameras.
void PumpShellVideo();
// The view the movie is laid over: the application's root view unless a test sets another (null
// restores it).
void SetFullScreenMovieRootView(ShellView* view);
ShellView* FullScreenMovieRootView();

// The platform player of one movie: its view is the background colour over the root view's bounds
// with the pictures placed in it by the scaling mode.
class MoviePlayerController final : private VideoPlayerDelegate
{
public:
    // Null when the location cannot be played: a local file that does not open as a movie.
    static std::unique_ptr<MoviePlayerController> Create(const std::string& location);
    ~MoviePlayerController();

    ShellView* view() const { return m_BackgroundView.get(); }
    VideoPlayerView* pictureView() const { return m_PictureView.get(); }
    VideoPlayer& player() { return m_Player; }
    void setBackgroundColor(const float color[4]);
    void prepareToPlay();
    void setControlStyle(int style) { m_ControlStyle = style; }
    int controlStyle() const { return m_ControlStyle; }
    void setScalingMode(int mode) { m_ScalingMode = mode; }
    int scalingMode() const { return m_ScalingMode; }
    void play();
    void pause();
    void stop();
    // Places the background over the bounds and the pictures in it.
    void layout(const ShellRect& bounds);
    // Playback ended, or the movie could not be prepared.
    bool didFinish() const { return m_Finished || m_Player.loadFailed(); }

private:
    explicit MoviePlayerController(std::string location);
    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override;

    std::string m_Location;
    VideoPlayer m_Player;
    std::unique_ptr<ShellView> m_BackgroundView;
    std::unique_ptr<VideoPlayerView> m_PictureView;
    int m_ControlStyle = 0;
    int m_ScalingMode = 0;
    bool m_Finished = false;
};

// The movie's view laid over the root view: it keeps the touches on it from the engine and, with
// cancelOnTouch, ends the movie on the first touch that ends.
class MovieHolderView final : public ShellView
{
public:
    MovieHolderView(ShellView* movieView, bool cancelOnTouch);
    ~MovieHolderView() override;
    ShellView* movieView() const { return m_MovieView; }
    bool cancelOnTouch() const { return m_CancelOnTouch; }
    void touchesBegan(const std::vector<ShellTouch>&) {}
    void touchesMoved(const std::vector<ShellTouch>&) {}
    void touchesEnded(const std::vector<ShellTouch>& touches);
    void touchesCancelled(const std::vector<ShellTouch>&) {}
    bool respondsToUpdateViewLayout() const override { return true; }
    void onQuarnUpdateViewLayout() override;

private:
    ShellView* m_MovieView;
    bool m_CancelOnTouch;
};

// One full-screen movie from its start to its finish.
class MPVideoContext
{
public:
    // Pauses the engine (a view pause) and leaves the start of the movie to the next pass.
    MPVideoContext(const std::string& location, const float color[4], int controlStyle, int scalingMode, bool cancelOnTouch);
    ~MPVideoContext();
    MPVideoContext(const MPVideoContext&) = delete;
    MPVideoContext& operator=(const MPVideoContext&) = delete;

    void actuallyStartTheMovie();
    // The movie ended or left full screen.
    void moviePlayBackDidFinish();
    void audioRouteChanged();
    // Takes the views away, stops the player and ends the pause the movie took; again does nothing.
    void finish();

    MoviePlayerController* moviePlayer() const { return m_MoviePlayer.get(); }
    MovieHolderView* movieHolderView() const { return m_MovieHolderView.get(); }
    int controlMode() const { return m_ControlMode; }
    int scalingMode() const { return m_ScalingMode; }
    const float* bgColor() const { return m_BgColor; }
    bool cancelOnTouch() const { return m_CancelOnTouch; }
    bool startPending() const { return m_StartPending; }
    const std::string& location() const { return m_Location; }

private:
    std::unique_ptr<MoviePlayerController> m_MoviePlayer;
    std::unique_ptr<MovieHolderView> m_MovieHolderView;
    int m_ControlMode;
    int m_ScalingMode;
    float m_BgColor[4];
    bool m_CancelOnTouch;
    std::string m_Location;
    bool m_StartPending = true;
    bool m_HoldsPause = false;
};

// The playing movie; null when none plays.
MPVideoContext* CurrentFullScreenMovie();
