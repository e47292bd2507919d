#pragma once

// The engine's screen manager and temporary render-texture pool, and the player-loop and level-load
// slots they own: the pool ages once a frame (15 frames) and after each level load (0), the screen
// manager applies pending resolutions, gives the refresh rate, follows the mouse, lets go of the
// cursor when the player pauses or quits, and gives the touch table the screen's size. Main thread.

// Makes both (when missing) and fills their slots; engine initialisation calls it.
void StartScreenServices();
// Destroys the pool's textures, the pool and the screen manager, and empties their slots; engine
// clean-up calls it.
void StopScreenServices();
