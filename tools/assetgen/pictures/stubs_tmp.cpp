/*
 * Defines three of the writers so that each returns true without drawing or saving any file.
 */
#include "pictures.h"
namespace pictures {
bool WriteSpriteSheets(const std::string&) { return true; }
bool WriteScreens(const std::string&) { return true; }
bool WritePanels(const std::string&) { return true; }
}
