// Opens that fail on purpose, in the tests that link the failing_open
// library: the faults a held or unreadable file gives, injected below the
// program's own code.
#pragma once

// From now on, opens of files named `name` (the last part of the path) fail
// for the first `count` tries, or always when `count` is negative; the
// count of opens of that name starts again at zero. An empty name fails
// nothing.
void failOpens(const char *name, int count);

// How many opens of that name were tried since the last failOpens().
int opensCounted();

// Opens of that name pass, uncounted, while `paused`: for the test's own
// look at the file.
void pauseFailures(bool paused);

// While `failing`, every open that would create a file (O_CREAT with
// O_EXCL, or an unnamed file) fails with EACCES, as in a folder that takes
// no new files.
void failCreates(bool failing);

// While it lives, opens of that name pass, uncounted.
class FailuresPaused {
public:
    FailuresPaused() { pauseFailures(true); }
    ~FailuresPaused() { pauseFailures(false); }
    FailuresPaused(const FailuresPaused &) = delete;
    FailuresPaused &operator=(const FailuresPaused &) = delete;
};
