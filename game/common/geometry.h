// Boxes in screen pixels, shared by the players, enemies and breakables, and the one overlap test
// every actor uses.
#pragma once

// Left, right, top and bottom edges, in that order.
struct Box {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

// low < value < high: an edge that only touches a side does not count.
inline bool StrictlyBetween(float value, float low, float high) { return low < value && value < high; }

// Whether box `a` meets box `b`: one of a's vertical edges lies strictly between b's left and right,
// and one of a's horizontal edges strictly between b's top and bottom. The test is not symmetric:
// only a's edges are tested, so a `b` lying wholly inside `a` is not met, and an edge that lies on
// one of b's edges is not inside it.
inline bool Overlaps(const Box& a, const Box& b) {
  const bool across = StrictlyBetween(a.left, b.left, b.right) || StrictlyBetween(a.right, b.left, b.right);
  const bool down = StrictlyBetween(a.top, b.top, b.bottom) || StrictlyBetween(a.bottom, b.top, b.bottom);
  return across && down;
}
