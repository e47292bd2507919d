/*
 * Gives the screenshot code a table of functions for listing textures, reading and changing their
 * mip biases, handling the anisotropy limits and writing PNG files. Textures cross this boundary
 * as instance IDs that are looked up again on each call, so no texture pointer is held between
 * calls.
 */
#include "Runtime/Graphics/ScreenshotGraphics.h"

#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Player/Screenshot.h"

namespace
{
// The cast also gives null when the ID belongs to an object that is not a texture.
Texture* ScreenshotFindTexture(int32_t instanceID) { return dynamic_cast<Texture*>(InstanceIDMapFind(instanceID)); }

void ScreenshotGetTextures(std::vector<int32_t>* textures)
{
    std::vector<Object*> objects;
    FindObjectsOfClass(ClassIDs::Texture, &objects, false);
    for (Object* object : objects)
        textures->push_back(object->GetInstanceID());
}

bool ScreenshotGetMipBias(int32_t instanceID, float* bias, bool* mipmapped2D)
{
    Texture* texture = ScreenshotFindTexture(instanceID);
    // On failure neither output is written, so the caller must test the result first.
    if (texture == nullptr)
        return false;
    *bias = texture->GetSettings().m_MipBias;
    *mipmapped2D = texture->GetDimension() == 2 && texture->HasMips();
    return true;
}

void ScreenshotSetMipBias(int32_t instanceID, float bias)
{
    if (Texture* texture = ScreenshotFindTexture(instanceID))
    {
        // The bias goes into the settings first, because the call after it applies those settings.
        // An ID that finds no texture is ignored.
        texture->GetSettings().m_MipBias = bias;
        texture->ApplySamplerSettings();
    }
}

void ScreenshotGetAnisotropyLimits(int* minimum, int* maximum) { GetAnisotropyLimits(*minimum, *maximum); }
} // namespace

void InstallScreenshotGraphicsHooks()
{
    ScreenshotGraphicsHooks hooks;
    hooks.writePNGFile = &WriteImageAsPNGFile;
    hooks.getTextures = &ScreenshotGetTextures;
    hooks.getMipBias = &ScreenshotGetMipBias;
    hooks.setMipBias = &ScreenshotSetMipBias;
    hooks.getAnisotropyLimits = &ScreenshotGetAnisotropyLimits;
    hooks.setAnisotropyLimits = &SetAnisotropyLimits;
    SetScreenshotGraphicsHooks(hooks);
}

void RemoveScreenshotGraphicsHooks()
{
    // The file writer identifies the table as this one; hooks installed with another writer are
    // left in place.
    if (GetScreenshotGraphicsHooks().writePNGFile == &WriteImageAsPNGFile)
        SetScreenshotGraphicsHooks(ScreenshotGraphicsHooks());
}
