// The engine's choices in one place: every threshold at which it takes one path rather than
// another, each with why it has its value, and the counters of the paths a run took, which the
// tests read to tell that a path was taken and the benchmark prints to tell why a run is slow.
//
// The counters are plain integers owned by the stage (or the search) that takes the path: a
// chain of stages belongs to one run on one thread, so nothing here is shared or atomic.
#pragma once

#include <cstddef>

namespace engine {
namespace policy {

// Pieces shorter than this are stepped through byte by byte by the prefix automaton; from here
// the block search pays for building its matcher and its first block loads.
inline constexpr std::size_t kSearchedPiece = 64;

// From this many searched patterns on, the bytes of each piece are followed through the pairs
// (a pass over the piece and a 256-entry set per pair), so that a pattern the piece can no
// longer hold is not searched for. Fewer patterns gain less than the pass costs.
inline constexpr std::size_t kPatternsWorthFollowing = 16;

// The longest replacement the block copy writes with whole-block stores: the room it keeps for a
// block's worth of copies grows with the replacement, and a long one costs its copy either way.
inline constexpr std::size_t kLongestBlockCopied = 256;

// The block search gives up for the Two-Way search once the bytes it compared in vain pass eight
// times the text passed: a search that fits that often would otherwise grow with the pattern's
// length times the text's. The allowance lets a short text or a slow start compare freely.
inline constexpr std::size_t kInVainPerBytePassed = 8;
inline constexpr std::size_t kInVainAllowance = 65536;

constexpr bool ComparedTooMuchInVain(std::size_t inVain, std::size_t passed) {
  return inVain > kInVainPerBytePassed * passed + kInVainAllowance;
}

// The vector kernels load whole blocks of the pattern and of the replacement: both are copied
// with this many bytes past their ends, the widest block the kernels have (AVX2).
inline constexpr std::size_t kBlockReadPast = 32;

// Room made for the block copy beyond the piece: a quarter more for replacements that grow the
// text, and this much besides, so that a piece of few matches is copied without growing again.
inline constexpr std::size_t kCopyRoomDivisor = 4;
inline constexpr std::size_t kCopyRoomSlack = 4096;
// When the copy runs out of room it grows by at least this many copies of the replacement, each
// with its share of the block stores (two units of the widest block) around it.
inline constexpr std::size_t kCopiesPerGrowth = 64;
inline constexpr std::size_t kStoresPerCopy = 64;

// A byte table changing at most this many bytes is applied by comparing each changing byte with
// whole blocks; above it, a lookup per byte is faster.
inline constexpr int kMostBytesMappedByBlocks = 24;

// A group's scan copies the bytes between its matches, and its replacements, of at most this
// many bytes as two fixed moves rather than a call: most runs between matches and most
// replacements are shorter, and the buffers keep this much room past what they hold.
inline constexpr std::size_t kShortCopy = 32;

// A group of pairs scanned at once (GroupStage.h) holds at most this many: the block filter
// compares every member with every block, so past this many a group costs about what two
// smaller ones do, and the members are one bit each in a 64-bit set.
inline constexpr std::size_t kGroupMembersAtMost = 16;

// A text shorter than this is scanned once for each pair: sorting the pairs into groups that
// share a scan costs more than the scans it spares there (a sheet's cells, scrubbed one by one).
inline constexpr std::size_t kSharedScansFrom = 64 * 1024;

// The most bytes a stage is given at once where what it makes may grow: a pair that makes
// 10,000 bytes of one is given pieces of few bytes, so that no stage holds more than about this
// much of what it made, whatever the pairs make of the text.
inline constexpr std::size_t kLargestPieceMade = 256 * 1024;

// What each kind of stage costs a piece, in tenths of a scan over it, for cutting the pairs into
// runs of about the same work (SplitPairs.h): a table is a lookup or a few block compares per
// byte, a pattern or a group one block search with its copy, a pair compared by character the
// decoding of every character besides.
inline constexpr std::size_t kTableWork = 3;
inline constexpr std::size_t kScanWork = 10;
inline constexpr std::size_t kByCharacterWork = 30;
// The line-break rule (LineBreaks.h) with what goes with it on its thread: it looks for CR and LF
// in every block, as a scan does, and before the pairs it comes with the window and the reading's
// hand-over, after them with the copy into the writer's ring. Timed on the threads of a hundred
// pairs over prose, that is about three scans.
inline constexpr std::size_t kLineBreakWork = 3 * kScanWork;
// A run of the pairs on a core of its own holds at least this much work, two scans: each run
// costs a hand-over (a copy of the text in and out of a ring) and a look for a NUL, about a
// fifth of a scan, and a thread's start and end.
inline constexpr std::size_t kWorkPerRunAtLeast = 2 * kScanWork;
// An occurrence made, or a place compared in vain, costs a scan about as much as passing over
// this many bytes by blocks (AVX2 over prose, where a hundred pairs make one every few hundred
// bytes in each of their stages): the work of pairs that match often is mostly theirs.
inline constexpr std::size_t kBytesScannedForAnOccurrence = 176;
// The text's beginning over which the runs are measured, where a run has one at hand: enough
// text for the occurrences of the common pairs to show. Measuring the runs of a hundred pairs so
// takes about 1.5 ms (0.4 ms by their stages alone), which pays from kSampledCutsFrom bytes of
// text on, where the pairs take some 40 ms on one core.
inline constexpr std::size_t kSampleAtLeast = 4 * 1024;
inline constexpr std::size_t kSampleAtMost = 16 * 1024;
inline constexpr std::size_t kSampledCutsFrom = 8 * 1024 * 1024;

}  // namespace policy

// Which paths the engine took, added to over the life of a stage or a chain of stages.
struct PathCounters {
  std::size_t piecesStepped = 0;       // pieces stepped through byte by byte (short pieces)
  std::size_t piecesSearched = 0;      // pieces searched with the block search
  std::size_t piecesByCharacter = 0;   // pieces searched character by character (ignoring case)
  std::size_t replacements = 0;        // occurrences replaced
  std::size_t blockCopies = 0;         // pieces copied by whole blocks with their replacements
  std::size_t copiesLeftToSearch = 0;  // pieces the block copy left to the search
  std::size_t bytesComparedInVain = 0; // bytes compared where the pattern did not fit
  std::size_t twoWayHandOvers = 0;     // searches that gave up the block search for Two-Way
  std::size_t piecesFollowed = 0;      // pieces whose bytes were followed through the pairs
  std::size_t patternsSkipped = 0;     // searches left out: the piece could not hold the pattern
  std::size_t tablePasses = 0;         // passes of a byte table over a piece
  std::size_t tablePassesByBlocks = 0; // of them, those compared by whole blocks
  std::size_t nulStops = 0;            // stages that met a NUL and let the rest pass
  std::size_t pairsJoinedToTables = 0; // one-byte pairs that joined a table before them
  std::size_t pairsSharingAPass = 0;   // searched pairs made in the scan of a pair before them
  std::size_t groupScans = 0;          // pieces scanned for a group of pairs at once
  std::size_t groupMembersSkipped = 0; // of a group's patterns, those a piece could not hold
  std::size_t piecesCut = 0;           // pieces given to a stage in parts, for what it makes

  PathCounters& operator+=(const PathCounters& o) {
    piecesStepped += o.piecesStepped;
    piecesSearched += o.piecesSearched;
    piecesByCharacter += o.piecesByCharacter;
    replacements += o.replacements;
    blockCopies += o.blockCopies;
    copiesLeftToSearch += o.copiesLeftToSearch;
    bytesComparedInVain += o.bytesComparedInVain;
    twoWayHandOvers += o.twoWayHandOvers;
    piecesFollowed += o.piecesFollowed;
    patternsSkipped += o.patternsSkipped;
    tablePasses += o.tablePasses;
    tablePassesByBlocks += o.tablePassesByBlocks;
    nulStops += o.nulStops;
    pairsJoinedToTables += o.pairsJoinedToTables;
    pairsSharingAPass += o.pairsSharingAPass;
    groupScans += o.groupScans;
    groupMembersSkipped += o.groupMembersSkipped;
    piecesCut += o.piecesCut;
    return *this;
  }
};

}  // namespace engine
