#include "toolkit/AEffGUIEditor.h"

#include "toolkit/CFrame.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {}

AEffGUIEditor::~AEffGUIEditor() {
    delete frame;
    frame = nullptr;
}

bool AEffGUIEditor::getRect(ERect** ppRect) {
    if (!ppRect) return false;
    *ppRect = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr) {
    // Some hosts open twice without closing: the first window goes first.
    if (frame || systemWindow) close();
    systemWindow = ptr;
    windowThread.store(std::this_thread::get_id(), std::memory_order_release);
    return true;
}

void AEffGUIEditor::close() {
    delete frame;
    frame = nullptr;
    systemWindow = nullptr;
    // A gesture cut short by the window closing still ends for the host.
    openEdits = 0;
}

void AEffGUIEditor::idle() {
    if (frame) frame->idle();
    doIdleStuff();
    updateFlag.store(false, std::memory_order_release);
}

void AEffGUIEditor::doIdleStuff() {
    if (openEdits > 0 && effect) effect->masterIdle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) { return frame && frame->onKeyDown(keyCode) == 1; }

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) { return frame && frame->onKeyUp(keyCode) == 1; }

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

bool AEffGUIEditor::isWindowThread() const {
    return windowThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}
