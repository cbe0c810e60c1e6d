// The test table of setResourceOverride, shared by every platform's lookup.
#pragma once

#include "toolkit/platform/Resources.h"

const ResourceData* findOverriddenResource(int id);
