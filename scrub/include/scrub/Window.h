// The scrub's stages over the text: the window the options choose, then the pairs in order.
#pragma once

#include <string>

#include "scrub/Prompt.h"
#include "scrub/RunData.h"
#include "scrub/TextStream.h"

namespace platform {
class CodePage;
}

// The window of InputText that the options choose; empty for an empty text or once Status is
// stopped (a box answered Abort stops it). The failures met go into Status, their boxes to Asked.
// The text moves through in pieces of PieceSize bytes, as a streamed run's text does.
std::string CutWindow(std::string InputText, const RunOptions& Options, RunStatus& Status,
                      Prompt& Asked, std::size_t PieceSize = kPieceSize);

// Pairs 0 to MaxPair - 1 in table order, each on the result of the ones before; a pair with an
// empty left string replaces nothing. Without case, letters compare in the code page given.
std::string ApplyPairs(std::string TempStr, const PairTable& Pairs, bool CaseSensitive,
                       const platform::CodePage& Page);
