// The moves that belong to particular enemy kinds, each called at its place in an enemy's step
// and dispatched on the record's kind; a kind without such a move is left as it is.
#pragma once

#include "actors/enemy.h"

// Kind 63 vanishes in its tenth step and leaps up from 480 pixels lower, 200 further left.
void RunEnemyLeap(Enemy& record);
// The push of a walking step: 0.2 in the facing (kind 63: 0.8); kind 60 stands still unless P1
// engages it.
void AccelerateWalker(Enemy& record);
// The vertical moves of an unstunned step: kind 62 rises toward P1 and hops, kind 4 bounces.
void RunEnemyHops(Enemy& record);
// The jumps, lunges, turns and shots that run on the record's timers.
void RunEnemyTimedActions(Enemy& record);
// Holds an unstunned enemy to its kind's top speed.
void LimitEnemySpeed(Enemy& record);
