#pragma once
// Process-wide allocator settings for the host (and the benchmarks that stand in for it).

namespace quarn::util {

// Keeps freed memory for reuse instead of handing it back to the system after
// every large reply: each bridge answer of some tens of KB otherwise mapped
// fresh pages (or grew and trimmed the heap), and their faults cost several
// times the work itself on a virtual machine.
void tune_allocator();

}  // namespace quarn::util
