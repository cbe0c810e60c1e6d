#include "toolkit/CView.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"

CView::CView(const CRect& viewSize) : size(viewSize) {}

CView::~CView() {
    if (background) background->forget();
}

void CView::draw(CDrawContext* context) {
    if (background) background->draw(context, size);
}

void CView::setBackground(CBitmap* bitmap) {
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    setDirty();
}

void CView::setViewSize(const CRect& newSize) {
    // What the view covered before shows what lies behind it again.
    if (frame && frame != this) frame->invalidate(size);
    size = newSize;
    setDirty();
}

CMouseEventResult CView::onMouseDown(const CPoint&, int32_t) { return kMouseEventNotHandled; }
CMouseEventResult CView::onMouseMoved(const CPoint&, int32_t) { return kMouseEventNotHandled; }
CMouseEventResult CView::onMouseUp(const CPoint&, int32_t) { return kMouseEventNotHandled; }
bool CView::onWheel(const CPoint&, float, int32_t) { return false; }
int32_t CView::onKeyDown(VstKeyCode&) { return -1; }
int32_t CView::onKeyUp(VstKeyCode&) { return -1; }
