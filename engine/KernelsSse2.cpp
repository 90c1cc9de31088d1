// The engine's scans with SSE2, sixteen bytes a step: every x86-64 processor has it.
#include "Kernels.h"

namespace engine::detail {

const Kernels* Sse2Kernels() {
#if defined(__SSE2__)
  static constexpr Kernels kernels = KernelsOver<Sse2Block>();
  return &kernels;
#else
  return nullptr;
#endif
}

}  // namespace engine::detail
