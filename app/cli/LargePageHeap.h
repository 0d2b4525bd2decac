#pragma once
// The program's heap, set up for reading thousands of packs' records.
//
// A second look at a folder takes every pack from the cache: hundreds of
// thousands of small blocks. Where the first touch of each fresh 4 KiB page
// is dear (in virtual machines a fault can cost 10 µs and more), those
// first touches were half of the time. So the heap grows in large steps,
// large blocks come from it too instead of fresh mappings of their own, and
// the kernel is asked to back it with huge pages where it offers them
// (transparent huge pages in "madvise" or "always" mode). Elsewhere only
// the steps change. The threads that read packs keep heaps of their own:
// one heap for all would make them wait on each other.

namespace korvelin::cli {

void setUpLargePageHeap();

} // namespace korvelin::cli
