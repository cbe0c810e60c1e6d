#include "toolkit/platform/ResourceOverride.h"

namespace {

const ResourceData* overrideTable = nullptr;
size_t overrideCount = 0;

}  // namespace

void setResourceOverride(const ResourceData* table, size_t count) {
    overrideTable = table;
    overrideCount = table ? count : 0;
}

const ResourceData* findOverriddenResource(int id) {
    for (size_t i = 0; i < overrideCount; ++i)
        if (overrideTable[i].id == id) return &overrideTable[i];
    return nullptr;
}
