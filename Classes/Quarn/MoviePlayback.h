#pragma once
#include <memory>
#include <string>

class MovieSound;
namespace SoundKit
{
class System;
}

// The clock and the sound of one playing movie, shared by the video player and the full-screen movie.
// The clock is the audio clock while the movie's sound plays on a sound device, else the real time
// since play (seeks and pauses included). The sound goes through the sound kit as a raw 16-bit PCM
// stream sound (MovieSound). Main thread.
class MoviePlayback
{
public:
    // withAudio: the movie has a sound track to play (it is opened again for the sound).
    MoviePlayback(std::string location, bool withAudio);
    ~MoviePlayback();
    MoviePlayback(const MoviePlayback&) = delete;
    MoviePlayback& operator=(const MoviePlayback&) = delete;

    void play();
    void pause();
    // 1 while playing, 0 while paused or before play.
    float rate() const { return m_Playing ? 1.0f : 0.0f; }
    // Seconds into the movie.
    double currentTime() const;
    void seekTo(double seconds);
    void setVolume(float volume);
    // Whether the sound plays on a device, so the clock follows it.
    bool usesAudioClock() const;

    // What the real-time clock reads (seconds): the engine's elapsed time unless a test installs
    // another; null restores it. The sound system the movies play on: the audio manager's unless a test
    // installs another (a provider answering null means no sound).
    static void SetClockSource(double (*clock)());
    static void SetSoundSystemSource(SoundKit::System* (*system)());

private:
    void StartSound(double at);
    void StopSound();
    double RealTime() const;

    std::string m_Location;
    bool m_WithAudio;
    bool m_Playing = false;
    double m_Base = 0.0;      // movie time at the last play, pause or seek
    double m_RealStart = 0.0; // real-time reading at the last play or seek while playing
    float m_Volume = 1.0f;
    std::unique_ptr<MovieSound> m_Sound;
    mutable double m_LastAudioTime = 0.0;
    mutable double m_LastAudioReal = 0.0;
};
