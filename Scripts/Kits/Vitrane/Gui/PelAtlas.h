#pragma once
// The bar kit's copy of the sprite GUI's PelAtlas (namespace VitraneToolkit).
#include "Scripts/Kits/Vitrane/Gui/VitraneGuiCopy.h"

#include "Scripts/Kits/Pelkari/PelAtlas.h"
