// Reserving room for large texts. The one system call of the engine lives here: the advice to
// back a large buffer with huge pages (Linux). It changes no byte, only how fast fresh memory is
// first touched; where it is not there, or the system does not take it, nothing else changes.
#include "engine/LargeBuffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

void ReserveLargeText(std::string& text, std::size_t capacity) {
  text.reserve(capacity);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kWorthIt = 8u << 20;
  if (capacity < kWorthIt) return;
  // Only whole pages inside the buffer; an advice the system does not take changes nothing.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(text.data()) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(text.data()) + capacity) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace engine
