// Every picture and sound the game uses, loaded once at start-up (app/assets), and the two sheets
// the mode draws the map and the enemies from, chosen by the scene machine.
#pragma once

#include <cstdint>

// Pictures, in load order.
enum Picture : int {
  PicTitle, PicTitleSelect, PicGameClear, PicPause, PicBlueBack, PicBlackBack, PicDarkBack,
  PicCaveBack, PicShiroBack, PicTitleInfo, PicMap, PicBackEffect, PicBigMap, PicApil, PicYome,
  PicPlayer2, PicItem, PicHpSp, PicEffect, PicMarkSign, PicApilCut, PicYomeCut, PicEnemy,
  PicEnemyDark, PicMapSecond, PicMapDark, PicEnd1, PicEnd2, PicEnd3, PicEnd4, PicEnd5,
  PicSelectApil, PicSelectYome, PicNoSelectApil, PicNoSelectYome, PicCharacterSelect,
  PicStageLogo0, PicStageLogo1, PicStageLogo2, PicStageLogo3, PicStageLogo4, PicStageLogo5,
  PicStageLogoEx, PicHelp1, PicHelp2, PicHelp3, PicHelp4, PicHelp5, PicHelp6, PicThankYou,
  PictureCount
};
static_assert(PictureCount == 50);

// Sounds, in load order.
enum Sound : int {
  SeNoHit1, SeNoHit2, SeHit1, SeBadHit1, SeItem1, SeSelect, SeDead1, SeSuperAction,
  VoYo01, VoAttack01, VoAttack02, VoAttack03, VoYo02, VoDamage01, VoAttack04, VoDamage02,
  VoDamage03, VoOraora, VoYomeDead, VoYomeAtk2, VoYomeAtk3, VoYomeAtk4, VoYomeAtk5,
  VoYomeDamage1, VoYomeDamage2, VoYomeJump, VoYomeShot1,
  BgmBattle1, BgmSurvival, BgmApil, BgmClear, BgmExStage,
  SoundCount
};
static_assert(SoundCount == 32);

extern const char* const kPicturePaths[PictureCount];
extern const char* const kSoundPaths[SoundCount];

struct AssetState {
  int PictureHandles[PictureCount] = {};
  int SoundHandles[SoundCount] = {};
  int MapSheet = 0;
  int EnemySheet = 0;
  // -1 ("no handle") until the first stage music is loaded, and again once it was freed, so that
  // no real sound is ever stopped or deleted through it.
  int StageBgm = -1;
  uint8_t StageBgmLoaded = 0;
};
extern AssetState Assets;
void ResetAssetState();
