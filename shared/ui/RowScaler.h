#pragma once

#include "ExifOrientation.h"

#include <QImage>

#include <vector>

// Scales a picture to the size it is shown at while its rows arrive one by
// one, and writes it turned as the camera says straight into the final image:
// only that image and a few rows stand in memory. It averages the area each
// shown pixel covers (a box filter) where the picture shrinks, and
// interpolates linearly where it grows.
class RowScaler {
public:
    // Rows of source size (as stored, 8-bit RGB) will arrive; target is the
    // final image, upright, RGB32, allocated.
    RowScaler(const QSize &source, QImage *target, Orientation orientation);

    // The next source row: source.width() × 3 bytes.
    void addRow(const uchar *rgb);

private:
    // The source pixels one shown pixel is made of, along one side.
    struct Taps {
        explicit Taps(int from, int to);
        std::vector<int> first;      // per shown pixel
        std::vector<int> count;      // per shown pixel
        std::vector<int> weightsAt;  // per shown pixel, into weights
        std::vector<float> weights;
        int widest = 1;
    };

    void writeRow(int row);

    Taps m_across;
    Taps m_down;
    int m_sourceRows = 0;    // rows received
    int m_shownRows = 0;     // rows written
    // The last source rows, scaled across: m_down.widest rows of shown width × 3.
    std::vector<float> m_rows;
    std::vector<float> m_sum; // one shown row
    QImage *m_target;
    // Where shown pixel (x, y) of the picture as stored goes in the target.
    uchar *m_origin = nullptr;
    qptrdiff m_stepAcross = 0;
    qptrdiff m_stepDown = 0;
};
