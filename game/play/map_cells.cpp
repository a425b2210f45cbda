#include "play/map_cells.h"

#include "common/numbers.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map_cell_table.h"
#include "play/map_enemies.h"
#include "play/music.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "world/assets.h"
#include "world/menu.h"

MapCellState MapCells;

void ResetMapCellState() { MapCells = MapCellState{}; }

namespace {

constexpr int kHelpPanelFull = 255;
constexpr int kHelpPanelFade = 10;
constexpr int kHelpPanelLeft = 128;
constexpr int kHelpPanelUp = 200;
constexpr int kSoftBlockScore = 20;
constexpr int kHardBlockScore = 10;
constexpr int kItemScore = 10;
constexpr float kTilePhaseStep = 0.1f;
constexpr float kSlowTilePhaseStep = 0.05f;

// What one pass of the map needs of the frame: the camera, the windows, the tile frames, the
// stage's source columns and the sheets.
struct PassView {
  float camera = 0.0f;
  int32_t cameraPixel = 0;  // the camera cut toward zero
  float windowLeft = 0.0f;
  float drawingRight = 0.0f;
  float wideRight = 0.0f;
  int32_t tileFrame = 0;
  int32_t slowFrame = 0;
  StageSources stage{};
  int sheets[4] = {};
  // The source that this pass chose last, which the boss gates and checkpoints are drawn from.
  int32_t lastSourceX = 0;
  int32_t lastSourceY = 0;
  // Columns inside the wide window (and so possibly inside the drawing window): every cell of the
  // other columns is passed over unless it acts out of sight, which spares most of the map the
  // lookup of its pictures in every frame.
  bool nearView[kMapColumns] = {};
};

bool InWindow(const PassView& view, int column, CellWindow window) {
  const float x = static_cast<float>(column * kCellSize);
  return view.windowLeft <= x && x < (window == CellWindow::Wide ? view.wideRight : view.drawingRight);
}

PassView MakePassView() {
  PassView view;
  view.camera = CameraX;
  view.cameraPixel = TruncToInt32(CameraX);
  view.windowLeft = CameraX - 320.0f;
  view.drawingRight = CameraX + 640.0f;
  view.wideRight = CameraX + 940.0f;
  view.tileFrame = TruncToInt32(MapCells.TileAnimPhase);
  view.slowFrame = TruncToInt32(MapCells.SlowTileAnimPhase);
  view.stage = SourcesOfStage(Stage.StageId);
  view.sheets[static_cast<int>(CellSheet::Map)] = Assets.MapSheet;
  view.sheets[static_cast<int>(CellSheet::BigMap)] = Assets.PictureHandles[PicBigMap];
  view.sheets[static_cast<int>(CellSheet::MarkSign)] = Assets.PictureHandles[PicMarkSign];
  view.sheets[static_cast<int>(CellSheet::Enemy)] = Assets.EnemySheet;
  for (int column = 0; column < kMapColumns; ++column) {
    view.nearView[column] = InWindow(view, column, CellWindow::Wide);
  }
  return view;
}

// The code `distance` cells after (or, negative, before) the cell in row-major order: a row's
// last cell is followed by the next row's first; before the first cell and after the last cell
// of the map lies nothing.
int32_t RowMajorNeighbour(int row, int column, int distance) {
  const int index = row * kMapColumns + column + distance;
  if (index < 0 || index >= kMapRows * kMapColumns) return CellEmpty;
  return CellAt(index / kMapColumns, index % kMapColumns);
}

bool Joins(const CellPicture& picture, int32_t code) {
  return code == picture.first || (picture.alsoJoins != kNoCode && code == picture.alsoJoins);
}

// -step for a left end, +step for a right end (also a lone cell), 0 for a middle.
int32_t JointOffset(const CellPicture& picture, int row, int column) {
  if (!Joins(picture, RowMajorNeighbour(row, column, picture.distance))) return picture.step;
  if (!Joins(picture, RowMajorNeighbour(row, column, -picture.distance))) return -picture.step;
  return 0;
}

// Source x of a picture; nothing (false) for a stage block cap on a stage without one.
bool SourceXOf(const CellPicture& picture, const PassView& view, int row, int column, int64_t* x) {
  switch (picture.rule) {
    case SourceX::Fixed: *x = picture.sourceX; return true;
    case SourceX::TileFrame: *x = picture.sourceX + int64_t{picture.step} * view.tileFrame; return true;
    case SourceX::SlowFrame: *x = picture.sourceX + int64_t{picture.step} * view.slowFrame; return true;
    case SourceX::StripBase: *x = view.stage.stripBaseX + JointOffset(picture, row, column); return true;
    case SourceX::GroundStripBase: *x = view.stage.groundStripBaseX + JointOffset(picture, row, column); return true;
    case SourceX::FixedJoined: *x = picture.sourceX + JointOffset(picture, row, column); return true;
    case SourceX::Backdrop: *x = view.stage.backdropX; return true;
    case SourceX::Backdrop1: *x = view.stage.backdropX1; return true;
    case SourceX::Backdrop2: *x = view.stage.backdropX2; return true;
    case SourceX::Backdrop3: *x = view.stage.backdropX3; return true;
    case SourceX::StageBlockCap:
      *x = view.stage.stageBlockCapX;
      return view.stage.stageBlockCapX >= 0;
    case SourceX::LastChosen: *x = view.lastSourceX; return true;
  }
  return false;
}

int32_t ScreenX(const PassView& view, int column) { return column * kCellSize - view.cameraPixel; }

// Draws the cell's pictures from `rows` (the caller has checked the window).
void DrawCell(PictureRows rows, PassView& view, int row, int column) {
  for (int i = 0; i < rows.count; ++i) {
    const CellPicture& picture = rows.first[i];
    int64_t x = 0;
    if (!SourceXOf(picture, view, row, column, &x)) continue;
    const int32_t sourceX = ClampToInt32(x);
    const int32_t sourceY = picture.rule == SourceX::LastChosen ? view.lastSourceY : picture.sourceY;
    DrawRectGraph(ScreenX(view, column), row * kCellSize + picture.dy, sourceX, sourceY, picture.width,
                  picture.height, view.sheets[static_cast<int>(picture.sheet)], TRUE, FALSE);
    view.lastSourceX = sourceX;
    view.lastSourceY = sourceY;
  }
}

// Draws the cell when it lies inside its window; whether it did.
bool DrawIfInWindow(PictureRows rows, PassView& view, int row, int column) {
  if (rows.count == 0 || !InWindow(view, column, rows.first[0].window)) return false;
  DrawCell(rows, view, row, column);
  return true;
}

void AddScore(int32_t points) {
  Progression.RunScore = ClampToInt32(int64_t{Progression.RunScore} + points);
}

void PlaySound(int sound, int playType) { PlaySoundMem(Assets.SoundHandles[sound], playType, TRUE); }

// The fast and the slow tile phases run 0 to just below 4 and start over.
void AdvancePhase(float& phase, float step) {
  if (TruncToInt32(phase) < 4) phase += step;
  if (TruncToInt32(phase) >= 4) phase = 0.0f;
}

int PlayersInPlay() { return Clamp(Menu.PlayerCount, 0, kPlayerSlotCount); }

void VisitSoftBlock(int row, int column) {
  // Every unstunned player gives the block a test of its own; a break in an earlier test clears
  // the attacker's stun, so a later player's turn can run too.
  const int players = PlayersInPlay();
  for (int i = 0; i < players; ++i) {
    if (Players.PlayerSlots[i].hitStun > 0.0f) continue;
    if (!TouchMapCell(row, column)) continue;
    PlaySound(SeHit1, PLAYTYPE_BACK);
    AddScore(kSoftBlockScore);
    SetCellAt(row, column, CellEmpty);
  }
}

void VisitHelpSign(int32_t code, const PassView& view, int row, int column) {
  if (MapCells.HelpPanelAlpha >= 0) {
    const int panel = PicHelp1 + (code - CellHelpSign);
    SetDrawBlendMode(BLENDMODE_ALPHA, MapCells.HelpPanelAlpha);
    DrawGraph(ScreenX(view, column) - kHelpPanelLeft, row * kCellSize - kHelpPanelUp,
              Assets.PictureHandles[panel], TRUE);
    SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  }
  if (TouchMapCell(row, column)) MapCells.HelpPanelAlpha = kHelpPanelFull;
}

void VisitBackCell(int32_t code, PassView& view, int row, int column) {
  // Out of both windows only the boss spawn cells act; every other cell is drawn, touched or
  // opened only in a window.
  const bool spawnCell = code == CellBossSpawnMinus6 || code == CellBossSpawnMinus7 ||
                         code == CellFinalBossSpawn || code == CellBossMinion;
  if (!view.nearView[column] && !spawnCell) return;
  switch (code) {
    case CellEmpty:
      return;
    case CellHardBlock:
      if (!DrawIfInWindow(BackPicturesOf(code), view, row, column)) return;
      if (TouchMapCell(row, column)) {
        PlaySound(SeHit1, PLAYTYPE_BACK);
        AddScore(kHardBlockScore);
        SetCellAt(row, column, CellEmpty);
      }
      return;
    case CellSoftBlock:
      if (DrawIfInWindow(BackPicturesOf(code), view, row, column)) VisitSoftBlock(row, column);
      return;
    case CellBossGate:
      if (!DrawIfInWindow(BackPicturesOf(code), view, row, column)) return;
      // A gate (and a checkpoint) waits, once in sight, until the camera has come as far as its
      // row's height in pixels: a gate of the bottom row needs 736.
      if (view.camera >= static_cast<float>(row * kCellSize)) {
        StopAllBgm();
        MapCells.BossBattle = 1;
        PlaySound(BgmBattle1, PLAYTYPE_LOOP);
        SetCellAt(row, column, CellEmpty);
      }
      return;
    case CellCheckpoint:
      if (!DrawIfInWindow(BackPicturesOf(code), view, row, column)) return;
      if (view.camera >= static_cast<float>(row * kCellSize)) {
        SetCellAt(row, column, CellEmpty);
        MapCells.CheckpointX = static_cast<float>(column * kCellSize);
      }
      return;
    case CellBossSpawnMinus6:
    case CellBossSpawnMinus7:
    case CellFinalBossSpawn:
    case CellBossMinion:
      RunBossSpawnCell(row, column);
      return;
    default:
      break;
  }
  if (code >= CellHelpSign && code <= CellHelpSignLast) {
    if (DrawIfInWindow(BackPicturesOf(code), view, row, column)) VisitHelpSign(code, view, row, column);
    return;
  }
  // Terrain, backdrops, sign boards and back decorations are only drawn.
  DrawIfInWindow(BackPicturesOf(code), view, row, column);
}

void VisitFrontCell(int32_t code, PassView& view, int row, int column) {
  // Out of both windows only the boss walls act; items and decorations need a window.
  if (!view.nearView[column] && code != CellBossWall) return;
  switch (code) {
    case CellEmpty:
      return;
    case CellBossWall:
      if (MapCells.BossBattle != 0) SetCellAt(row, column, CellSolid);
      return;
    case CellSpOrb:
    case CellSmallHeal:
    case CellBigHeal: {
      const PictureRows rows = FrontPicturesOf(code);
      if (!InWindow(view, column, rows.first[0].window)) return;
      if (TouchMapCell(row, column)) {
        PlaySound(SeItem1, PLAYTYPE_BACK);
        if (code != CellSmallHeal) AddScore(kItemScore);
        SetCellAt(row, column, CellEmpty);
      }
      // Drawn also on the frame it is taken.
      DrawCell(rows, view, row, column);
      return;
    }
    default:
      // Stage blocks and front decorations are only drawn.
      DrawIfInWindow(FrontPicturesOf(code), view, row, column);
      return;
  }
}

}  // namespace

void UpdateMapBackLayer() {
  CountUp(MapEnemies.StageFrame);
  CountDown(MapCells.HelpPanelAlpha, kHelpPanelFade);
  if (Gameplay.Paused == 0) {
    AdvancePhase(MapCells.TileAnimPhase, kTilePhaseStep);
    AdvancePhase(MapCells.SlowTileAnimPhase, kSlowTilePhaseStep);
  }
  PassView view = MakePassView();
  WalkMapCells([&view](int row, int column, int32_t code) { VisitBackCell(code, view, row, column); });
}

void UpdateMapFrontLayer() {
  PassView view = MakePassView();
  WalkMapCells([&view](int row, int column, int32_t code) { VisitFrontCell(code, view, row, column); });
}
