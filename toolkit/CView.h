// A rectangle of the frame that draws itself. Views are reference counted;
// a frame holds one reference to every view added to it.
#pragma once

#include "toolkit/CEvents.h"
#include "toolkit/CGraphics.h"
#include "toolkit/CReferenceCounter.h"
#include "vst2/audioeffect.h"

class CBitmap;
class CDrawContext;
class CFrame;

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    // Paints the view; the context is clipped to the view's rectangle.
    // The base draws the background bitmap, if any.
    virtual void draw(CDrawContext* context);

    // A dirty view is redrawn by the frame at its next idle.
    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool state = true) { dirty = state; }

    // A transparent view fills no background: the frame first redraws what
    // lies behind it (the frame's background and the views below).
    void setTransparency(bool state) { transparent = state; }
    bool getTransparency() const { return transparent; }

    // Takes a reference to the bitmap; null removes it.
    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    const CRect& getViewSize() const { return size; }
    void setViewSize(const CRect& newSize);

    // A view that is not mouse enabled lets clicks through to the view below.
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }

    // Events in frame coordinates. The base handles none of them; keys
    // answer 1 when used, -1 when not.
    virtual CMouseEventResult onMouseDown(const CPoint& where, int32_t buttons);
    virtual CMouseEventResult onMouseMoved(const CPoint& where, int32_t buttons);
    virtual CMouseEventResult onMouseUp(const CPoint& where, int32_t buttons);
    // distance: wheel steps, positive away from the user.
    virtual bool onWheel(const CPoint& where, float distance, int32_t buttons);
    virtual int32_t onKeyDown(VstKeyCode& key);
    virtual int32_t onKeyUp(VstKeyCode& key);

    CFrame* getFrame() const { return frame; }
    // Set by the frame when it takes the view in and when it lets it go.
    void setFrame(CFrame* owner) { frame = owner; }

protected:
    CRect size;
    CBitmap* background = nullptr;
    CFrame* frame = nullptr;
    bool dirty = true;
    bool transparent = false;
    bool mouseEnabled = true;
};
