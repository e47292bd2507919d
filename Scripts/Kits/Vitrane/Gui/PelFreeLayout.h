#pragma once
// The bar kit's copy of the sprite GUI's PelFreeLayout (namespace VitraneToolkit).
#include "Scripts/Kits/Vitrane/Gui/VitraneGuiCopy.h"

#include "Scripts/Kits/Pelkari/PelFreeLayout.h"
