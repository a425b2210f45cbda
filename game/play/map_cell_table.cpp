/*
 * Describes how each map cell code is drawn in the back and front layers, and which sheet columns
 * each stage takes its strips and backdrops from. RowsOf scans a table for the first row covering
 * a code and counts the adjacent rows that also cover it. BackPicturesOf and FrontPicturesOf
 * answer from a per-layer array built on first call for codes -64 to 1199, and scan the table for
 * any other code. SourcesOfStage picks a stage's row or the closing common row, then shifts it for
 * DARK MODE.
 */
#include "play/map_cell_table.h"

#include "play/map.h"

namespace {

using S = CellSheet;
using X = SourceX;
constexpr CellWindow kDraw = CellWindow::Drawing;
constexpr CellWindow kWide = CellWindow::Wide;

// The rows of `table` for `code`: consecutive rows that name it.
PictureRows RowsOf(const CellPicture* table, int count, int32_t code) {
  // Only the first run of adjacent rows is returned, so a later row naming the same code after a
  // gap is never reached. Example: CellStageBlock opens kFrontPictures with two rows, so it yields
  // {&kFrontPictures[0], 2}, the cap first.
  for (int i = 0; i < count; ++i) {
    if (code < table[i].first || code > table[i].last) continue;
    int n = 1;
    while (i + n < count && code >= table[i + n].first && code <= table[i + n].last) ++n;
    return {&table[i], n};
  }
  // When no row covers the code, the result has a null first and a count of 0.
  return {nullptr, 0};
}

}  // namespace

// first, last, sheet, source x rule, source x, step, source y, width, height, dy, window,
// neighbour distance, also joins
const CellPicture kBackPictures[] = {
    {CellHardBlock, CellHardBlock, S::Map, X::Fixed, 96, 0, 0, 32, 32, 0, kDraw, 0, kNoCode},
    {CellSoftBlock, CellSoftBlock, S::Map, X::Fixed, 64, 0, 0, 32, 32, 0, kDraw, 0, kNoCode},
    {CellGroundTile, CellGroundTile, S::Map, X::Fixed, 32, 0, 0, 32, 32, 0, kDraw, 0, kNoCode},
    {CellGroundStrip, CellGroundStrip, S::Map, X::GroundStripBase, 0, 32, 192, 32, 32, 0, kDraw, 1, kNoCode},
    {CellPlatform, CellPlatform, S::Map, X::Fixed, 0, 0, 224, 32, 32, 0, kDraw, 0, kNoCode},
    {CellPlatformStrip, CellPlatformStrip, S::Map, X::StripBase, 0, 32, 224, 32, 288, 0, kDraw, 1,
     CellPlatformJoint},
    {400, 400, S::BigMap, X::Backdrop, 0, 0, 0, 224, 352, 70, kDraw, 0, kNoCode},
    {401, 401, S::BigMap, X::Backdrop1, 0, 0, 0, 224, 352, 70, kDraw, 0, kNoCode},
    {402, 402, S::BigMap, X::Backdrop2, 0, 0, 0, 224, 352, 70, kDraw, 0, kNoCode},
    {403, 403, S::BigMap, X::Backdrop3, 0, 0, 0, 224, 352, 70, kDraw, 0, kNoCode},
    {410, 410, S::MarkSign, X::Fixed, 0, 0, 0, 64, 64, -288, kDraw, 0, kNoCode},
    {411, 411, S::MarkSign, X::Fixed, 0, 0, 193, 64, 64, -288, kDraw, 0, kNoCode},
    {412, 412, S::MarkSign, X::Fixed, 0, 0, 129, 64, 64, -288, kDraw, 0, kNoCode},
    {451, 451, S::Map, X::Fixed, 0, 0, 670, 96, 96, 3, kDraw, 0, kNoCode},
    {452, 452, S::Map, X::Fixed, 96, 0, 670, 96, 96, 3, kDraw, 0, kNoCode},
    {454, 454, S::Map, X::TileFrame, 256, 64, 128, 64, 64, 0, kDraw, 0, kNoCode},
    {455, 455, S::Map, X::Fixed, 384, 0, 574, 64, 192, 3, kDraw, 0, kNoCode},
    {456, 456, S::Map, X::Fixed, 480, 0, 550, 96, 96, 3, kDraw, 0, kNoCode},
    {457, 457, S::Map, X::Fixed, 480, 0, 638, 96, 128, 3, kDraw, 0, kNoCode},
    {460, 460, S::Enemy, X::Fixed, 128, 0, 1344, 128, 128, 0, kDraw, 0, kNoCode},
    {CellHelpSign, CellHelpSignLast, S::Map, X::TileFrame, 512, 64, 128, 64, 64, 0, kWide, 0, kNoCode},
    {CellBossGate, CellBossGate, S::Map, X::LastChosen, 0, 0, 0, 64, 64, 0, kWide, 0, kNoCode},
    {CellCheckpoint, CellCheckpoint, S::Map, X::LastChosen, 0, 0, 0, 64, 64, 0, kWide, 0, kNoCode},
};
const int kBackPictureCount = static_cast<int>(sizeof(kBackPictures) / sizeof(kBackPictures[0]));
// The build stops when a row is added or removed, until this number matches the table again.
static_assert(sizeof(kBackPictures) / sizeof(kBackPictures[0]) == 23);

// Each code's rows must stay adjacent here, because RowsOf stops counting at the first row that
// does not cover the code.
const CellPicture kFrontPictures[] = {
    // The cap is drawn first, one cell above the block, on the stages that have one.
    {CellStageBlock, CellStageBlock, S::Map, X::StageBlockCap, 0, 0, 192, 32, 32, -32, kDraw, 0, kNoCode},
    {CellStageBlock, CellStageBlock, S::Map, X::StripBase, 0, 32, 224, 32, 160, 0, kDraw, 1, kNoCode},
    {CellSpOrb, CellSpOrb, S::Map, X::TileFrame, 0, 32, 64, 32, 32, 0, kDraw, 0, kNoCode},
    {CellSmallHeal, CellSmallHeal, S::Map, X::Fixed, 0, 0, 96, 32, 32, 0, kDraw, 0, kNoCode},
    {CellBigHeal, CellBigHeal, S::Map, X::TileFrame, 128, 32, 64, 32, 32, 0, kDraw, 0, kNoCode},
    {30, 30, S::Map, X::SlowFrame, 0, 32, 512, 32, 32, 2, kDraw, 0, kNoCode},
    {31, 31, S::Map, X::SlowFrame, 128, 32, 512, 32, 32, 2, kDraw, 0, kNoCode},
    {32, 32, S::Map, X::SlowFrame, 256, 32, 512, 32, 32, 2, kDraw, 0, kNoCode},
    {33, 33, S::Map, X::SlowFrame, 384, 32, 512, 32, 32, 2, kDraw, 0, kNoCode},
    {34, 34, S::Map, X::Fixed, 0, 0, 544, 32, 32, 6, kDraw, 0, kNoCode},
    {35, 35, S::Map, X::Fixed, 32, 0, 544, 32, 32, 6, kDraw, 0, kNoCode},
    {36, 36, S::Map, X::Fixed, 64, 0, 544, 32, 32, 6, kDraw, 0, kNoCode},
    {37, 37, S::Map, X::Fixed, 96, 0, 544, 32, 32, 6, kDraw, 0, kNoCode},
    {38, 38, S::Map, X::Fixed, 128, 0, 544, 32, 32, 6, kDraw, 0, kNoCode},
    {39, 39, S::Map, X::Fixed, 160, 0, 544, 32, 32, 6, kDraw, 0, kNoCode},
    // Left end 192, middle 256, right end 320, joined with the cells two columns away.
    {CellTripleDecoration, CellTripleDecoration, S::Map, X::FixedJoined, 256, 64, 544, 64, 64, -282, kDraw, 2,
     kNoCode},
    {CellLargeDecoration, CellLargeDecoration, S::Map, X::Fixed, 0, 0, 576, 96, 96, -317, kDraw, 0, kNoCode},
};
const int kFrontPictureCount = static_cast<int>(sizeof(kFrontPictures) / sizeof(kFrontPictures[0]));
static_assert(sizeof(kFrontPictures) / sizeof(kFrontPictures[0]) == 17);

// stage, StripBaseX, GroundStripBaseX, BackdropSourceX, 401, 402, 403, stage block cap
const StageSources kStageSources[] = {
    {2, 352, 352, 672, 896, 896, 896, -1},
    {3, 160, 160, 224, 0, 0, 0, -1},
    {4, 256, 256, 448, 0, 0, 0, -1},
    {5, 448, 448, 0, 0, 0, 0, 448},
    {6, 544, 64, 0, 0, 0, 0, 544},
    {7, 640, 64, 0, 0, 0, 0, -1},
    {10, 736, 64, 1120, 1344, 1568, 1792, -1},
    {kNoCode, 64, 64, 0, 0, 0, 0, -1},
};
const int kStageSourceCount = static_cast<int>(sizeof(kStageSources) / sizeof(kStageSources[0]));
static_assert(sizeof(kStageSources) / sizeof(kStageSources[0]) == 8);

namespace {
// DARK MODE stages draw their strips and backdrops from the dark columns of the sheets.
constexpr int32_t kDarkStageFirst = 100;
constexpr int32_t kDarkStripShift = 864;
constexpr int32_t kDarkBackdropShift = 2016;
}  // namespace

StageSources SourcesOfStage(int32_t stageId) {
  // Every row but the last is compared, with no early exit, so if two rows named the same stage
  // the later one would win. A stage with no row of its own keeps the common row's columns.
  StageSources sources = kStageSources[kStageSourceCount - 1];
  for (int i = 0; i < kStageSourceCount - 1; ++i) {
    if (kStageSources[i].stageId == stageId) sources = kStageSources[i];
  }
  // Only the strip base and the code 400 backdrop shift; the ground strip, the 401 to 403
  // backdrops and the cap keep their columns. Example: stage 105 has no row, so it takes the
  // common row and gets stripBaseX 64 + 864 = 928 and backdropX 0 + 2016 = 2016.
  if (stageId >= kDarkStageFirst) {
    sources.stripBaseX += kDarkStripShift;
    sources.backdropX += kDarkBackdropShift;
  }
  return sources;
}

namespace {
// Both map passes look up every cell of the map in every frame: the rows of each code in the
// range the maps use are found once, and codes outside it are searched as before.
constexpr int32_t kLookupFirst = -64;
constexpr int32_t kLookupLast = 1199;
struct RowLookup {
  // The array has 1264 entries per layer, indexed by code - kLookupFirst: code -64 sits at index 0
  // and code 1199 at 1263.
  PictureRows rows[kLookupLast - kLookupFirst + 1];
};
// Runs RowsOf once for each code in the range, so each entry equals what a scan would give; its
// pointers point into the static tables.
RowLookup MakeLookup(const CellPicture* table, int count) {
  RowLookup lookup{};
  for (int32_t code = kLookupFirst; code <= kLookupLast; ++code) {
    lookup.rows[code - kLookupFirst] = RowsOf(table, count, code);
  }
  return lookup;
}
PictureRows LookUp(const RowLookup& lookup, const CellPicture* table, int count, int32_t code) {
  // Codes outside the range fall back to the scan, so they get the same answer, only more slowly.
  if (code < kLookupFirst || code > kLookupLast) return RowsOf(table, count, code);
  return lookup.rows[code - kLookupFirst];
}
}  // namespace

PictureRows BackPicturesOf(int32_t code) {
  // The function-local static is built on the first call and kept for the program's life; since
  // C++11 its initialisation runs once, even when two threads call at the same time.
  static const RowLookup lookup = MakeLookup(kBackPictures, kBackPictureCount);
  return LookUp(lookup, kBackPictures, kBackPictureCount, code);
}
PictureRows FrontPicturesOf(int32_t code) {
  static const RowLookup lookup = MakeLookup(kFrontPictures, kFrontPictureCount);
  return LookUp(lookup, kFrontPictures, kFrontPictureCount, code);
}
