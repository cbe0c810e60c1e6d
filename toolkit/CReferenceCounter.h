// Shared ownership for bitmaps and views: an object starts with one
// reference, held by whoever created it; remember() adds one, forget()
// releases one and deletes the object with the last.
#pragma once

class CReferenceCounter {
public:
    CReferenceCounter() = default;
    virtual ~CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    void remember() { ++references; }
    void forget() {
        if (--references == 0) delete this;
    }
    int getNbReference() const { return references; }

private:
    int references = 1;  // touched only on the window thread
};
