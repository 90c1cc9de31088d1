// The tables by which the block scan sorts the positions of a text into buckets of a group's
// patterns (GroupStage.h, Kernels.h): plain data, shared by the stage that fills them and the
// scans that read them.
#pragma once

namespace engine::detail {

// The group's patterns sorted into eight buckets, one bit each, by their first three bytes as
// compared: for each of the three, which buckets hold a pattern whose byte there has a given
// low four bits, and which a given high four bits (a pattern shorter than three bytes fits any
// byte past its end). Each table of sixteen is written twice, once for each half of a block of
// thirty-two.
struct GroupBuckets {
  alignas(32) unsigned char low[3][32];
  alignas(32) unsigned char high[3][32];
};

}  // namespace engine::detail
