/*
 * Holds the process-wide pointers to the sketch and shell services; both start null, and replacing
 * one does not delete the old object.
 */
#include "draw/view_services.h"

namespace trellion {

namespace {
SketchServices* installedSketch = nullptr;
ShellServices* installedShell = nullptr;
}  // namespace

SketchServices* sketchServices() {
    return installedSketch;
}
void setSketchServices(SketchServices* services) {
    installedSketch = services;
}
ShellServices* shellServices() {
    return installedShell;
}
void setShellServices(ShellServices* services) {
    installedShell = services;
}

}  // namespace trellion
