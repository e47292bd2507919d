#pragma once

class GrabPassBackend;

// The grab-pass rendering of the player: the grab's size from the active render texture or the current
// camera, textures from the temporary render-texture pool, and the copy of the camera's viewport from
// the current render target. InstallCameraHooks installs it. Main thread only.
GrabPassBackend& GetCameraGrabPassBackend();
