#include "toolkit/AEffGUIEditor.h"

#include "toolkit/CFrame.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {}

AEffGUIEditor::~AEffGUIEditor() { releaseFrame(); }

void AEffGUIEditor::releaseFrame() {
    // The frame leaves the editor before anything can call the host, so a
    // close or an open from a callback of its closing finds the editor closed.
    CFrame* closing = frame;
    frame = nullptr;
    if (!closing) return;
    closing->close();
    closing->forget();
}

bool AEffGUIEditor::getRect(ERect** ppRect) {
    if (!ppRect) return false;
    *ppRect = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr) {
    if (opening) return false;
    // Some hosts open twice without closing: the first window goes first.
    if (frame || systemWindow) {
        opening = true;
        close();
        opening = false;
    }
    systemWindow = ptr;
    windowThread.store(std::this_thread::get_id(), std::memory_order_release);
    return true;
}

void AEffGUIEditor::close() {
    systemWindow = nullptr;
    // A gesture cut short by the window closing still ends for the host.
    openEdits = 0;
    releaseFrame();
}

void AEffGUIEditor::idle() {
    // A host that answers audioMasterIdle with effEditIdle comes back here.
    if (idling) return;
    idling = true;
    // The frame holds itself while it handles its events.
    if (frame) frame->idle();
    doIdleStuff();
    updateFlag.store(false, std::memory_order_release);
    idling = false;
}

void AEffGUIEditor::doIdleStuff() {
    if (openEdits > 0 && effect) effect->masterIdle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) { return handKey(keyCode, true); }

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) { return handKey(keyCode, false); }

bool AEffGUIEditor::handKey(VstKeyCode& keyCode, bool down) {
    if (handlingKey || !frame) return false;
    handlingKey = true;
    const int32_t used = down ? frame->onKeyDown(keyCode) : frame->onKeyUp(keyCode);
    handlingKey = false;
    return used == 1;
}

bool AEffGUIEditor::setKnobMode(VstInt32 mode) {
    knobMode = mode;
    return true;
}

void AEffGUIEditor::beginEdit(VstInt32 index) {
    ++openEdits;
    if (effect) effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(VstInt32 index) {
    if (openEdits > 0) --openEdits;
    if (effect) effect->endEdit(index);
}

int AEffGUIEditor::getEventDescriptor() const { return frame ? frame->getEventDescriptor() : -1; }

bool AEffGUIEditor::startIdleTimer(uint32_t milliseconds) {
    // The derived editor's idle, as the host's effEditIdle would call it: an
    // effClose from inside it (a host answering a gesture) waits for its end.
    return frame && frame->startTimer(milliseconds, [this] {
        AudioEffect::EditorCall call(effect);
        idle();
    });
}

void AEffGUIEditor::stopIdleTimer() {
    if (frame) frame->stopTimer();
}

bool AEffGUIEditor::isWindowThread() const {
    return windowThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}
