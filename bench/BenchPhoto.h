#pragma once

// What the picture benchmarks share: a photo-like JPEG written on the spot,
// and the median time of a step over several runs.

#include "BenchMedian.h"

#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// A sky gradient with rings and a sensor's grain, so that the photo compresses
// about as a camera's does (a few megabytes for 24 megapixels).
inline void writePhoto(const QString &path, const QSize &size, bool progressive)
{
    QImage photo(size, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(30, 90, 200));
    sky.setColorAt(1, QColor(250, 200, 80));
    p.fillRect(photo.rect(), sky);
    p.setPen(QPen(Qt::darkGreen, 9));
    for (int i = 0; i < 400; ++i)
        p.drawEllipse(QPoint((i * 937) % size.width(), (i * 613) % size.height()), 40 + i % 200, 30 + i % 150);
    p.end();
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                           std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(photo)) {
        std::fprintf(stderr, "cannot write the photo: %s\n", qPrintable(writer.errorString()));
        std::exit(2);
    }
}

inline double millisecondsSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The median of the runs' times, in milliseconds.
template <typename F>
double medianMilliseconds(int runs, F &&run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(millisecondsSince(timer));
    }
    return median(times);
}
