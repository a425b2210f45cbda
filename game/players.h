// The two players' records.
#pragma once

struct Player {
  float hp = 0.0f;
};

struct PlayerState {
  Player PlayerSlots[2];
};
extern PlayerState Players;
void ResetPlayerState();
