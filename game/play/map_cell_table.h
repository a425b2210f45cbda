// The pictures of the map cells: for each code, where its picture lies on which sheet, its size,
// its vertical offset and the window in which it is drawn; and the per-stage columns of the
// sheets that the strips and the backdrops are taken from.
#pragma once

#include <cstdint>

enum class CellSheet : uint8_t {
  Map,       // MapSheet (map.png, or map_dark.png in DARK MODE)
  BigMap,    // data/image/big_map.png
  MarkSign,  // data/image/mark_sign.png
  Enemy,     // EnemySheet
};

// The cells that may be drawn: those whose left edge lies from CameraX - 320 up to CameraX + 640
// (Drawing) or CameraX + 940 (Wide).
enum class CellWindow : uint8_t { Drawing, Wide };

// How a row's source x is found.
enum class SourceX : uint8_t {
  Fixed,            // sourceX
  TileFrame,        // sourceX + step * f, f the fast tile frame
  SlowFrame,        // sourceX + step * s, s the slow tile frame
  StripBase,        // the stage's StripBaseX, joined with step
  GroundStripBase,  // the stage's GroundStripBaseX, joined with step
  FixedJoined,      // sourceX, joined with step
  Backdrop,         // the stage's BackdropSourceX (code 400)
  Backdrop1,        // the stage's column for code 401
  Backdrop2,        // 402
  Backdrop3,        // 403
  StageBlockCap,    // the stage's cap column of its stage blocks
  LastChosen,       // the source that the pass chose last (boss gates and checkpoints)
};

constexpr int32_t kNoCode = INT32_MIN;

// One picture of a cell. A joined picture (step nonzero) shows its right end (+step) when the
// cell `distance` places after it in row-major order does not join it, else its left end (-step)
// when the cell `distance` places before it does not, else its middle; a cell joins when it holds
// the row's code or `alsoJoins`.
struct CellPicture {
  int32_t first;  // the codes drawn this way, first to last
  int32_t last;
  CellSheet sheet;
  SourceX rule;
  int32_t sourceX;
  int32_t step;  // frame step, or the joint step of a joined picture
  int32_t sourceY;
  int32_t width;
  int32_t height;
  int32_t dy;  // added to the cell's screen y
  CellWindow window;
  int32_t distance;   // joined pictures: how far away the neighbours are
  int32_t alsoJoins;  // joined pictures: a code other than the own that joins (or kNoCode)
};

// The back layer's pictures, and the front layer's; a code with two rows is drawn twice, in row
// order.
extern const CellPicture kBackPictures[];
extern const int kBackPictureCount;
extern const CellPicture kFrontPictures[];
extern const int kFrontPictureCount;

// The source columns of one stage.
struct StageSources {
  int32_t stageId;           // kNoCode: the row of every stage without a row of its own
  int32_t stripBaseX;        // codes 3 and 12
  int32_t groundStripBaseX;  // code 4
  int32_t backdropX;         // code 400
  int32_t backdropX1;        // code 401
  int32_t backdropX2;        // code 402
  int32_t backdropX3;        // code 403
  int32_t stageBlockCapX;    // the cap over code 3, or -1 for none
};
extern const StageSources kStageSources[];
extern const int kStageSourceCount;

// The columns of a stage: its own row, or the common one; DARK MODE stages (100 and up) take the
// dark columns of the strips and the backdrop.
StageSources SourcesOfStage(int32_t stageId);

// The rows of a code in a layer's table: the first row and how many follow it (0 when the code
// has no picture there).
struct PictureRows {
  const CellPicture* first;
  int count;
};
PictureRows BackPicturesOf(int32_t code);
PictureRows FrontPicturesOf(int32_t code);
