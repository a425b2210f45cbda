// The game's stand-in pictures, one function per file group. Each writes its files under the
// given data/ folder and returns false when a file could not be written.
#pragma once

#include <string>

#include "canvas.h"

namespace pictures {

// Writes a canvas as PNG (RGB, black as the transparent colour) or JPEG, by the file's name.
bool Save(const Canvas& canvas, const std::string& dataDir, const std::string& relativePath);

bool WriteCharacterSheets(const std::string& dataDir);  // apil.png, yome.png, player2.png
bool WriteEnemySheets(const std::string& dataDir);      // enemy.png, enemy_dark.png
bool WriteMapSheets(const std::string& dataDir);        // map, map_dark, big_map, mark_sign
bool WriteSpriteSheets(const std::string& dataDir);     // item, effect, back_effect, hp_sp
bool WriteScreens(const std::string& dataDir);          // titles, backgrounds, overlays, endings
bool WritePanels(const std::string& dataDir);           // cut-ins, select, logos, help

// A character drawn standing, for portraits on the title and select screens: feet at (x, y),
// `height` pixels tall, facing right.
void DrawApilFigure(Canvas& c, double x, double y, double height, int row, int col);
void DrawYomeFigure(Canvas& c, double x, double y, double height, int row, int col);

}  // namespace pictures
