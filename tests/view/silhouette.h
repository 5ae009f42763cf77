#pragma once
// The part's outline in a picture of the view or of POV-Ray, and how two outlines
// overlap: what the view tests compare the two pictures by.

#include <QImage>

namespace tesslar::view_testing {

// The classic look without material: the red part (blue at most 0.1, 89 as written)
// before the sky (never less blue than 0.6, 201 of 255): where the part is, seen by
// either.
inline QImage Silhouette(const QImage& picture) {
  QImage mask(picture.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      mask.setPixel(x, y, qBlue(picture.pixel(x, y)) < 150 ? 255 : 0);
    }
  }
  return mask;
}

inline bool InMask(const QImage& mask, int x, int y) { return qGray(mask.pixel(x, y)) != 0; }

struct Overlap {
  double iou = 0;     // 0 where neither mask holds a pixel
  double share = 0;   // of the picture that the first mask covers
  bool empty = true;  // neither mask holds a pixel
};

inline Overlap Compare(const QImage& a, const QImage& b) {
  long both = 0;
  long either = 0;
  long first = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const bool inA = InMask(a, x, y);
      const bool inB = InMask(b, x, y);
      both += inA && inB;
      either += inA || inB;
      first += inA;
    }
  }
  return {either == 0 ? 0.0 : static_cast<double>(both) / static_cast<double>(either),
          static_cast<double>(first) / (a.width() * a.height()), either == 0};
}

}  // namespace tesslar::view_testing
