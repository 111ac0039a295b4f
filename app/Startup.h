// The start-up routine: the program's only entry.
#pragma once

#include <functional>

class TQuillmere;

// Prepares the application object, makes the window set with the real
// services, shows the main window and runs the message loop until the main
// window is closed. `onShown`, when given, is called right after the main
// window is shown, before the loop runs (the start-up benchmark uses it).
int runQuillmere(int &argc, char **argv, const std::function<void(TQuillmere &)> &onShown = {});
