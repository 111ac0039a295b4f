// The Xlib display of the running Qt application, for services that ask the
// X server themselves; null when Qt does not run on X11.
#pragma once

void *qtX11Display();
