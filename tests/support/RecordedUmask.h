// Calls of umask(), recorded, in the tests that link the stand-in library.
#pragma once

// How many times umask() was called since the last forgetUmaskCalls(),
// by anybody in the process.
int umaskCalls();
void forgetUmaskCalls();
