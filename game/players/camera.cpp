#include "players/camera.h"

// Not built yet: the camera stays where the stage start put it.
void UpdateCamera(Player&) {}
