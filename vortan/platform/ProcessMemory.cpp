#include "vortan/platform/ProcessMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace vortan {

void KeepFreedMemory() {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
  // Blocks up to 16 MB come from the heap rather than from mappings of their own, which
  // are made afresh and given back for every block; the heap's free top is given back only
  // beyond 32 MB. (Each setting also ends the library's own adjusting of the other.)
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

}  // namespace vortan
