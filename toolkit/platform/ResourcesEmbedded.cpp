// Resources from the table the build generates (resources/CMakeLists.txt).
#include "toolkit/platform/ResourceOverride.h"
#include "toolkit/platform/Resources.h"

const ResourceData* findResource(int id) {
    if (const ResourceData* r = findOverriddenResource(id)) return r;
    const ResourceData* table = embeddedResources();
    for (size_t i = 0; i < embeddedResourceCount(); ++i)
        if (table[i].id == id) return &table[i];
    return nullptr;
}
