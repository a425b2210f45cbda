/*
 * Defines the shared record of both player slots and puts it back to its defaults.
 */
#include "players.h"

PlayerState Players;

void ResetPlayerState() { Players = PlayerState{}; }
