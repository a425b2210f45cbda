// make_pictures <data folder>: writes every picture the game loads, at the sizes and in the
// layouts the game draws from, into the given folder (the game's data/). The output depends on
// nothing but this program and the font, so two runs write the same files.
#include <cstdio>
#include <exception>
#include <string>

#include <png.h>

#include "pictures.h"

namespace pictures {

bool Save(const Canvas& canvas, const std::string& dataDir, const std::string& relativePath) {
  const std::string path = dataDir + "/" + relativePath;
  const bool jpeg = relativePath.size() > 4 && relativePath.compare(relativePath.size() - 4, 4, ".jpg") == 0;
  const std::vector<uint8_t> bytes =
      jpeg ? testdata::EncodeJpeg(canvas.Image(), 90) : testdata::EncodePng(canvas.Image(), false, PNG_FILTER_NONE);
  if (!testdata::WriteFile(path, bytes)) {
    std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace pictures

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  using namespace pictures;
  try {
    const bool ok = WriteScreens(dir) && WritePanels(dir) && WriteMapSheets(dir) && WriteSpriteSheets(dir) &&
                    WriteCharacterSheets(dir) && WriteEnemySheets(dir);
    return ok ? 0 : 1;
  } catch (const std::exception& e) {  // a folder that cannot be made, for one
    std::fprintf(stderr, "make_pictures: %s\n", e.what());
    return 1;
  }
}
