#pragma once

// Installs the textures' and the PNG encoder's part of screenshot capture (mip-map biases, the global
// anisotropy limits, the file writer); the texture class's start-up calls it, its clean-up removes it.
void InstallScreenshotGraphicsHooks();
void RemoveScreenshotGraphicsHooks();
