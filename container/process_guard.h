// A run's edges: every ending signal cleans up the temporary file and the terminal; closed standard descriptors stay
// held.
#pragma once

// They are the platform layer's (InstallInterruptCleanup, HoldStandardDescriptors and the rest).
#include "container/platform.h"
