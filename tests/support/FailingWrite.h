// Writes that stop on purpose, in the tests that link the stand-in library:
// a disk that fills up while one file is written, injected below the
// program's own code.
#pragma once

#include <initializer_list>

// From now on, writes to the file named `name` (the last part of its path)
// draw on the first of `budgets`, in bytes: a write that the budget holds
// passes, one larger than what is left is cut short, and the write after
// that fails with ENOSPC; that spends the budget, and the next one applies.
// Past the last, writes pass. An empty name limits nothing.
void limitWrites(const char *name, std::initializer_list<long long> budgets);
