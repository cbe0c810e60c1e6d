// The module's resources by ID: the one place that knows where the images
// and the glyph atlas live (embedded table on Linux, "PNG" resources of the
// module on Windows).
#pragma once

#include <cstddef>

#include "resources/ResourceData.h"

// Null when the module holds no resource of that ID.
const ResourceData* findResource(int id);

// Tests: a table searched before the module's own; null restores the
// module's table alone. The table must outlive its use.
void setResourceOverride(const ResourceData* table, size_t count);
