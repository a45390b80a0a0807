// Five small pictures of the program's own (the value tracker's flick arrows,
// the collection browser's item icons), loaded into the image table on first
// use and released at shut-down.
#pragma once

namespace trellion {

struct ImageRecord;

enum BuiltinBitmap : int {
    kBitmapSketch = 0,
    kBitmapDocument = 1,
    kBitmapFolder = 2,
    kBitmapFlickUp = 3,
    kBitmapFlickDown = 4,
};

// The image of bitmap i, loaded on first use; null for another i or when it
// cannot be loaded.
const ImageRecord* getBuiltinBitmap(int i);
// Each loaded bitmap's reference is released and its slot cleared.
void releaseBuiltinBitmaps();

}  // namespace trellion
