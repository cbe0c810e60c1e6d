// The editor command of a build without an editor window back end.
#include "host/tool/CommandLine.h"
#include "host/tool/Commands.h"

namespace tool {

const char* const kEditorHelp =
    "usage: xavo-host editor MODULE\n\nNot available: this build cannot open editor windows.\n";

int runEditor(const Arguments&) { return fail("editor: this build of xavo-host cannot open editor windows"); }

}  // namespace tool
