#pragma once

// What a window shows: the place a display's surface presents to. The surface draws into its own
// framebuffer objects in the shell's GL context; presenting copies the frame into the drawable's
// default framebuffer (where it has one) and swaps it. Main thread.
class ShellDrawable
{
public:
    virtual ~ShellDrawable() = default;
    // The size in pixels of what the drawable shows.
    virtual void GetDrawableSize(int* width, int* height) = 0;
    // Whether GL framebuffer 0 is this drawable's own buffer while its context is current; a
    // drawable without one (a headless context) only keeps the frame in the surface's framebuffer.
    virtual bool HasDefaultFramebuffer() = 0;
    // Shows what was copied into the default framebuffer.
    virtual void Present() = 0;
};
