/*
 * Holds the gameplay state record, which its reset rebuilds from defaults.
 */
#include "gameplay.h"

GameplayState Gameplay;

void ResetGameplayState() { Gameplay = GameplayState{}; }

void RunGameplay() {}
