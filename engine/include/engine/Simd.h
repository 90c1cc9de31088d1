// Which vector instructions the engine's scans use. The choice is made once, on first use, from
// what the processor has; every scan of the engine (search, byte tables, line breaks) follows it.
// Tests may pick another level to compare the block types with each other.
#pragma once

#include <vector>

namespace engine {

enum class VectorLevel {
  Plain,  // portable code, sixteen bytes a step: any processor
  Sse2,   // sixteen bytes a step: every x86-64 processor
  Avx2,   // thirty-two bytes a step
};

// The level in force.
VectorLevel ActiveVectorLevel();

// The levels this build has and this processor can run, Plain first.
std::vector<VectorLevel> AvailableVectorLevels();

// Makes the engine use level (one of AvailableVectorLevels) from now on. For tests: the program
// keeps the level chosen for it.
void UseVectorLevelForTesting(VectorLevel level);

const char* Name(VectorLevel level);

}  // namespace engine
