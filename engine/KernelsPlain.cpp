// The engine's scans in portable C++, for processors without the vector instructions the other
// kernel files use.
#include "Kernels.h"

namespace engine::detail {

const Kernels* PlainKernels() {
  static constexpr Kernels kernels = KernelsOver<PlainBlock>();
  return &kernels;
}

}  // namespace engine::detail
