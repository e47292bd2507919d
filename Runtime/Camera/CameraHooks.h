#pragma once

// What the camera area installs in the player when its registry is created: the frame's two render
// steps, the screenshot's camera access, the current camera's view for meshes drawn with a matrix, the
// render area's origin for back-buffer reads, the grab passes' rendering, the preloaded shaders' warm-up
// at graphics start-up and the list script behaviours with OnRenderObject join.
// RemoveCameraHooks takes back only what is still this area's.
void InstallCameraHooks();
void RemoveCameraHooks();

// The frame's render steps as the player loop calls them. Each first brings the registry's window
// rectangle up to the screen manager's size and the render scene up to date.
void CameraRenderOffscreenStep();
void CameraRenderOnscreenStep();
