#include "LargePageHeap.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace korvelin::cli {

namespace {

// The step the heap grows by, and keeps once grown: a second look at a
// folder of 5,000 packs holds about 30 MB.
constexpr std::size_t kHeapStep = std::size_t{64} << 20;
// Blocks this large or larger still get mappings of their own (a pack's
// entry read whole, a picture): given back as soon as they are freed.
constexpr std::size_t kOwnMapping = std::size_t{32} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

} // namespace

void setUpLargePageHeap()
{
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMapping));
    mallopt(M_TOP_PAD, static_cast<int>(kHeapStep));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapStep));
    // A block larger than the room left at the heap's top grows the heap by
    // the step now; huge pages are asked for over all of it.
    void* probe = std::malloc(std::size_t{1} << 20);
    if (probe == nullptr)
        return;
    const auto start = (reinterpret_cast<std::uintptr_t>(probe) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    if (end > start)
        (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(probe);
}

} // namespace korvelin::cli
