#include "RowScaler.h"

#include <algorithm>

RowScaler::Taps::Taps(int from, int to)
{
    first.resize(to);
    count.resize(to);
    weightsAt.resize(to);
    for (int i = 0; i < to; ++i) {
        weightsAt[i] = int(weights.size());
        if (to <= from) {
            // Shown pixel i covers [i·from, (i+1)·from) in units of 1/to of a
            // source pixel; integers keep each overlap exact.
            const qint64 lo = qint64(i) * from;
            const qint64 hi = qint64(i + 1) * from;
            const int s0 = int(lo / to);
            const int s1 = int((hi - 1) / to);
            first[i] = s0;
            count[i] = s1 - s0 + 1;
            for (int s = s0; s <= s1; ++s) {
                const qint64 overlap = std::min(hi, qint64(s + 1) * to) - std::max(lo, qint64(s) * to);
                weights.push_back(float(double(overlap) / double(from)));
            }
        } else {
            // Pixel centres line up: shown centre i + ½ is source centre.
            const double at = std::clamp((i + 0.5) * from / to - 0.5, 0.0, double(from - 1));
            const int s0 = std::min(int(at), from - 1);
            const double f = at - s0;
            first[i] = s0;
            if (s0 + 1 < from && f > 0) {
                count[i] = 2;
                weights.push_back(float(1 - f));
                weights.push_back(float(f));
            } else {
                count[i] = 1;
                weights.push_back(1.0f);
            }
        }
        widest = std::max(widest, count[i]);
    }
}

RowScaler::RowScaler(const QSize &source, QImage *target, Orientation orientation)
    : m_across(source.width(), swapsSides(orientation) ? target->height() : target->width()),
      m_down(source.height(), swapsSides(orientation) ? target->width() : target->height()),
      m_target(target)
{
    const int w = int(m_across.first.size());
    const int h = int(m_down.first.size());
    m_rows.resize(size_t(m_down.widest) * w * 3);
    m_sum.resize(size_t(w) * 3);

    // The target position of pixel (c, r) of the scaled picture as stored is
    // linear in c and r: its origin and two steps say where each pixel goes.
    const auto at = [&](qint64 c, qint64 r) -> qptrdiff {
        qint64 x = c, y = r;
        switch (orientation) {
        case Orientation::Upright: break;
        case Orientation::Mirrored: x = w - 1 - c; break;
        case Orientation::HalfTurn: x = w - 1 - c; y = h - 1 - r; break;
        case Orientation::Flipped: y = h - 1 - r; break;
        case Orientation::Transposed: x = r; y = c; break;
        case Orientation::QuarterRight: x = h - 1 - r; y = c; break;
        case Orientation::Transverse: x = h - 1 - r; y = w - 1 - c; break;
        case Orientation::QuarterLeft: x = r; y = w - 1 - c; break;
        }
        return qptrdiff(y * target->bytesPerLine() + x * 4);
    };
    m_origin = target->bits() + at(0, 0);
    m_stepAcross = at(1, 0) - at(0, 0);
    m_stepDown = at(0, 1) - at(0, 0);
}

void RowScaler::addRow(const uchar *rgb)
{
    const int w = int(m_across.first.size());
    const int h = int(m_down.first.size());
    if (m_shownRows >= h)
        return;
    float *out = m_rows.data() + size_t(m_sourceRows % m_down.widest) * w * 3;
    for (int x = 0; x < w; ++x) {
        const uchar *p = rgb + size_t(m_across.first[x]) * 3;
        const float *wt = m_across.weights.data() + m_across.weightsAt[x];
        float r = 0, g = 0, b = 0;
        for (int k = 0; k < m_across.count[x]; ++k, p += 3) {
            r += wt[k] * p[0];
            g += wt[k] * p[1];
            b += wt[k] * p[2];
        }
        out[3 * x] = r;
        out[3 * x + 1] = g;
        out[3 * x + 2] = b;
    }
    ++m_sourceRows;
    // Every shown row whose last source row this was is complete.
    while (m_shownRows < h
           && m_down.first[m_shownRows] + m_down.count[m_shownRows] <= m_sourceRows)
        writeRow(m_shownRows++);
}

void RowScaler::writeRow(int row)
{
    const int w = int(m_across.first.size());
    std::fill(m_sum.begin(), m_sum.end(), 0.0f);
    const float *wt = m_down.weights.data() + m_down.weightsAt[row];
    for (int k = 0; k < m_down.count[row]; ++k) {
        const float *in = m_rows.data() + size_t((m_down.first[row] + k) % m_down.widest) * w * 3;
        for (int i = 0; i < w * 3; ++i)
            m_sum[i] += wt[k] * in[i];
    }
    const auto channel = [](float v) { return int(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    // Offsets, not a moving pointer: a step may lead backwards out of the image
    // after the last pixel.
    qptrdiff at = row * m_stepDown;
    for (int x = 0; x < w; ++x, at += m_stepAcross)
        *reinterpret_cast<QRgb *>(m_origin + at) = qRgb(channel(m_sum[3 * x]), channel(m_sum[3 * x + 1]), channel(m_sum[3 * x + 2]));
}
