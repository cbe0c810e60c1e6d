#include "toolkit/platform/PlatformWindow.h"

std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, const CRect& size) {
    if (!parent) return createOffscreenWindow(size);
    return createSystemWindow(parent, size);
}
