#pragma once
#include <cstddef>
#include <cstdint>

// The cursor registry: the default cursor, the current one, and one remembered entry per texture used
// as a cursor. Bookkeeping only: nothing on this platform draws a cursor. Main thread.
struct CursorEntry
{
    int32_t reserved = 0;
    int32_t texture = 0; // instance ID of the cursor texture
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};

// What the registry needs of a cursor texture: its instance ID and the device texture identifier
// stored in its Texture part (the key of the remembered entries).
struct CursorTexture
{
    int32_t instanceID;
    uint32_t deviceTextureID;
};

// Null chooses the default cursor. The cursor mode is accepted and not used.
void SetCursor(const CursorTexture* texture, int32_t cursorMode, float hotspotX, float hotspotY);
// Null does nothing; otherwise the texture becomes the default and the current cursor.
void SetDefaultCursor(const CursorTexture* texture, float hotspotX, float hotspotY);
void DestroyCursorManager();

CursorEntry GetCurrentCursor();
CursorEntry GetDefaultCursor();
size_t GetRememberedCursorCount();
