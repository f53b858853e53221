#pragma once
// How the process takes memory from the system and gives it back. The traced view traces
// the whole image again after every change and the tracer takes and frees a few megabytes
// each time; by default the C library hands freed memory at the top of its heap back to the
// system and takes fresh pages for the next trace, and the first touch of each fresh page is
// a fault in the kernel: a third of the time of a retrace of 64 KB went there. The process
// keeps what it frees, up to some tens of megabytes, for its next use instead.
namespace vortan {

// Called once at start-up, before anything is allocated that matters.
void KeepFreedMemory();

}  // namespace vortan
