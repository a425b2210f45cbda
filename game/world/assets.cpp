/*
 * Gives each Picture and Sound enumerator its file path, and holds the single asset record. Each
 * table is read by its enumerator, so its entries must follow the enum's order one for one. Sizing
 * the arrays by PictureCount and SoundCount makes the compiler reject a table with more entries
 * than its enum. A table with fewer entries would leave its last slots as null pointers.
 * ResetAssetState returns every handle to zero and StageBgm to -1.
 */
#include "world/assets.h"

AssetState Assets;

// map.png is listed twice, at PicMap and at PicMapSecond, so each of the two enumerators gets its
// own slot and its own handle.
const char* const kPicturePaths[PictureCount] = {
    "data/image/Title.png", "data/image/Title_Select.png", "data/image/Game_Clear.png",
    "data/image/pause.png", "data/image/blue_back.jpg", "data/image/black_back.jpg",
    "data/image/dark_back.jpg", "data/image/cave_back.jpg", "data/image/shiro_back.jpg",
    "data/image/title_info.png", "data/image/map.png", "data/image/back_effect.png",
    "data/image/big_map.png", "data/image/apil.png", "data/image/yome.png",
    "data/image/player2.png", "data/image/item.png", "data/image/hp_sp.png",
    "data/image/effect.png", "data/image/mark_sign.png", "data/image/Apil_Cut.png",
    "data/image/Yome_Cut.png", "data/image/enemy.png", "data/image/enemy_dark.png",
    "data/image/map.png", "data/image/map_dark.png", "data/image/end/end1.jpg",
    "data/image/end/end2.jpg", "data/image/end/end3.jpg", "data/image/end/end4.jpg",
    "data/image/end/end5.jpg", "data/image/Chara_Select/Select_Apil.png",
    "data/image/Chara_Select/Select_Yome.png", "data/image/Chara_Select/No_Select_Apil.png",
    "data/image/Chara_Select/No_Select_Yome.png", "data/image/Chara_Select/CharacterSelect.png",
    "data/image/StageLogo/Stage0.png", "data/image/StageLogo/Stage1.png",
    "data/image/StageLogo/Stage2.png", "data/image/StageLogo/Stage3.png",
    "data/image/StageLogo/Stage4.png", "data/image/StageLogo/Stage5.png",
    "data/image/StageLogo/StageEx.png", "data/Help/Help1.png", "data/Help/Help2.png",
    "data/Help/Help3.png", "data/Help/Help4.png", "data/Help/Help5.png", "data/Help/Help6.png",
    "data/image/thank_you.png",
};

// The sound effects come first, then the voices, then the five music files, as in the enum's Se,
// Vo and Bgm runs; the music files are mp3 and the rest are wav.
const char* const kSoundPaths[SoundCount] = {
    "data/se/NoHit1.wav", "data/se/NoHit2.wav", "data/se/Hit1.wav", "data/se/BadHit1.wav",
    "data/se/Item1.wav", "data/se/Select.wav", "data/se/Dead1.wav", "data/se/SuperAction.wav",
    "data/voice/yo_01.wav", "data/voice/attack_01.wav", "data/voice/attack_02.wav",
    "data/voice/attack_03.wav", "data/voice/yo_02.wav", "data/voice/damage_01.wav",
    "data/voice/attack_04.wav", "data/voice/damage_02.wav", "data/voice/damage_03.wav",
    "data/voice/ORAORA.wav", "data/voice/yome_dead.wav", "data/voice/yome_atk2.wav",
    "data/voice/yome_atk3.wav", "data/voice/yome_atk4.wav", "data/voice/yome_atk5.wav",
    "data/voice/yome_damage1.wav", "data/voice/yome_damage2.wav", "data/voice/yome_jump.wav",
    "data/voice/yome_shot1.wav", "data/bgm/Battle1.mp3", "data/bgm/Survival.mp3",
    "data/bgm/Apil.mp3", "data/bgm/Clear.mp3", "data/bgm/ex_stage.mp3",
};

// Assigning a default-built record zeroes both handle tables and both sheets, and sets StageBgm to
// -1 with StageBgmLoaded at 0; nothing here releases what the old handles referred to.
void ResetAssetState() { Assets = AssetState{}; }
