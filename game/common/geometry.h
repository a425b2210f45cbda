// Boxes in screen pixels, shared by the players, enemies and breakables.
#pragma once

// Left, right, top and bottom edges, in that order.
struct Box {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};
