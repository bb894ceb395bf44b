// How the heap treats memory a run frees: kept for the run, not given back.
#pragma once

namespace folio {

// A run is short and builds its output in memory, freeing large buffers and
// asking for others as it goes: the C library is told to keep what is freed
// for what comes next (up to the largest size it allows for that) rather
// than give it back to the system and take fresh pages again, each of which
// costs a page fault and a cleared page. Nothing changes where the library
// has no such settings.
void KeepFreedMemoryForTheRun();

}  // namespace folio
