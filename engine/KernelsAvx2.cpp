// The engine's scans with AVX2, thirty-two bytes a step. This one file is compiled for AVX2 (see
// CMakeLists.txt); its code runs only where Simd.cpp found the processor to have it.
#include "Kernels.h"

namespace engine::detail {

const Kernels* Avx2Kernels() {
#if defined(__AVX2__)
  static constexpr Kernels kernels = KernelsOver<Avx2Block>();
  return &kernels;
#else
  return nullptr;
#endif
}

}  // namespace engine::detail
