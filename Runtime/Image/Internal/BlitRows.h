#pragma once
#include "Runtime/Image/Blitter.h"

// Row function tables; each returns null when there is no row for the request.
BlitRowFunc FindPointScaleCopyRow(uint32_t bytesPerPixel);
BlitRowFunc FindHandWrittenConvertRow(int sourceFormat, int destinationFormat, bool scale);
BlitRowFunc FindGenericConvertRow(uint32_t sourceBytes, uint32_t destinationBytes, bool luminanceDestination, bool scale);
BlitRowFunc FindHandWrittenBilinearRow(int format);
BlitRowFunc FindGenericBilinearRow(uint32_t bytesPerPixel, bool luminance);
