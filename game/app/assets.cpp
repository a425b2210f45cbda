#include "app/assets.h"

#include "app/game_state.h"
#include "platform/platform.h"
#include "world/save.h"


void LoadAll() {
  // The credit picture stays on screen while everything else loads.
  int credit = LoadGraph("data/credit.png", FALSE);
  DrawGraph(0, 0, credit, FALSE);
  ScreenFlip();

  for (int i = 0; i < PictureCount; ++i) Assets.PictureHandles[i] = LoadGraph(kPicturePaths[i], FALSE);
  for (int i = 0; i < SoundCount; ++i) Assets.SoundHandles[i] = LoadSoundMem(kSoundPaths[i], 3, -1);
  Assets.MapSheet = Assets.PictureHandles[PicMap];

  CreateFirstRecords();
  SetStartValues();
  // From here on the current directory is the program's folder.
  ReadSaveFile();
}
