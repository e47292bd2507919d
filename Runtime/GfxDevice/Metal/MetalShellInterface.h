#pragma once
#include <memory>

class MetalDevice;
class MetalCommandQueue;
struct RenderSurfaceMetal;

// What the Metal device asks of the application shell. The shell installs it when it chooses Metal;
// without it the device finds no Metal device and its creation fails.
struct MetalShellInterface
{
    // The screen size in pixels; the shell also requests that resolution and starts its rendering set-up.
    void (*getScreenSize)(int* width, int* height) = nullptr;
    std::shared_ptr<MetalDevice> (*getMetalDevice)() = nullptr;
    // The command queue of the main display's Metal surface.
    std::shared_ptr<MetalCommandQueue> (*getMainDisplayCommandQueue)() = nullptr;
    // Acquires the next drawable on every display and updates their surfaces.
    void (*startFrameRendering)() = nullptr;
    // The main display's engine colour and depth surfaces (null when there are none yet).
    void (*getMainDisplaySurfaces)(RenderSurfaceMetal** color, RenderSurfaceMetal** depth) = nullptr;
    // The application delegate's present callback; the record is the frame statistics.
    void (*callbackPresent)(const void* frameStats) = nullptr;
    // The camera registry's window rectangle.
    void (*setWindowRect)(float x, float y, float width, float height) = nullptr;
};
void SetMetalShellInterface(const MetalShellInterface* shell); // copied; null uninstalls
const MetalShellInterface& GetMetalShellInterface();
