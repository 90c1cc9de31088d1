// A fixture whose tests run once for each block type the engine's scans are built for and the
// processor runs, the best one put back after each: a fault in one kernel file shows even where
// the processor would never choose it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Simd.h"

class EachBlockType : public testing::TestWithParam<engine::VectorLevel> {
 protected:
  void SetUp() override { engine::UseVectorLevelForTesting(GetParam()); }
  void TearDown() override {
    engine::UseVectorLevelForTesting(engine::AvailableVectorLevels().back());
  }
};

// Instantiates the tests of a fixture derived from EachBlockType, named by block type.
#define RUN_AT_EACH_BLOCK_TYPE(Fixture)                                                  \
  INSTANTIATE_TEST_SUITE_P(EachBlockType, Fixture,                                       \
                           testing::ValuesIn(engine::AvailableVectorLevels()),           \
                           [](const auto& info) { return std::string(engine::Name(info.param)); })
