// One reset that returns every process-wide table of the legacy game to its state at program start, for tests.
#pragma once

// Each legacy module with global tables registers its own reset here (from a static initialiser).
void Legacy_RegisterReset(void (*reset)());
// Runs every registered reset, in registration order.
void Legacy_ResetAll();
