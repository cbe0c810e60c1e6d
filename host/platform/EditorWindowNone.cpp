// For builds without a window system the host knows.
#include "host/platform/EditorWindow.h"

namespace host {

std::unique_ptr<EditorWindow> EditorWindow::create(const std::string&, int, int, std::string& error) {
    error = "this build of xavo-host cannot open editor windows";
    return nullptr;
}

}  // namespace host
