#pragma once

#include <cstddef>

// How the camera held the picture, as its EXIF orientation (1 to 8): 1 is
// upright, 2 to 4 mirror or turn it half, 5 to 8 turn it a quarter (its sides
// swap).
enum class Orientation { Upright = 1, Mirrored, HalfTurn, Flipped, Transposed, QuarterRight, Transverse, QuarterLeft };

// True when the picture is shown with its width and height swapped.
constexpr bool swapsSides(Orientation o) { return int(o) >= int(Orientation::Transposed); }

// The orientation in the data of a JPEG's APP1 marker (from "Exif\0\0" on),
// or Upright when it has none or the data is not a readable EXIF block. The
// data comes from the file as it is: every offset is checked against its end.
Orientation exifOrientation(const unsigned char *data, std::size_t size);
