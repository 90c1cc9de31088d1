// The one place that chooses the engine's vector instructions: the best block type this build
// has and the processor runs, asked of the processor once.
#include "engine/Simd.h"

#include "Kernels.h"

namespace engine {
namespace {

const detail::Kernels* KernelsOf(VectorLevel level) {
  switch (level) {
    case VectorLevel::Plain: return detail::PlainKernels();
    case VectorLevel::Sse2: return detail::Sse2Kernels();
    case VectorLevel::Avx2: return detail::Avx2Kernels();
  }
  return nullptr;
}

bool ProcessorRuns(VectorLevel level) {
  if (level != VectorLevel::Avx2) return true;  // a build has SSE2 only where every target has it
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

struct Choice {
  VectorLevel level;
  const detail::Kernels* kernels;
};

Choice& Current() {
  static Choice choice = [] {
    const VectorLevel best = AvailableVectorLevels().back();
    return Choice{best, KernelsOf(best)};
  }();
  return choice;
}

}  // namespace

std::vector<VectorLevel> AvailableVectorLevels() {
  std::vector<VectorLevel> levels;
  for (VectorLevel level : {VectorLevel::Plain, VectorLevel::Sse2, VectorLevel::Avx2})
    if (KernelsOf(level) && ProcessorRuns(level)) levels.push_back(level);
  return levels;
}

VectorLevel ActiveVectorLevel() { return Current().level; }

void UseVectorLevelForTesting(VectorLevel level) {
  if (const detail::Kernels* kernels = KernelsOf(level); kernels && ProcessorRuns(level))
    Current() = {level, kernels};
}

const char* Name(VectorLevel level) {
  switch (level) {
    case VectorLevel::Plain: return "Plain";
    case VectorLevel::Sse2: return "Sse2";
    case VectorLevel::Avx2: return "Avx2";
  }
  return "?";
}

namespace detail {

const Kernels& ActiveKernels() { return *Current().kernels; }

}  // namespace detail
}  // namespace engine
