#pragma once

// JPEG files of every kind a camera or a program may write, written with
// libjpeg itself: colour, grey and CMYK, baseline and progressive, with
// restart markers, with an EXIF block. And a photo-like picture to put in them.

#include <QByteArray>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QtEndian>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

enum class JpegKind { Colour, Grey, Cmyk, Ycck };

struct JpegOptions {
    JpegKind kind = JpegKind::Colour;
    bool progressive = false;
    int restartRows = 0;
    QByteArray app1; // the EXIF block, from "Exif\0\0" on
};

// Smooth areas and edges, nothing alike under a turn or a mirror.
inline QImage photoLike(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(240, 220, 120));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QRectF(size.width() * 0.05, size.height() * 0.08, size.width() * 0.3, size.height() * 0.35));
    p.setBrush(QColor(20, 140, 40));
    p.drawRect(QRectF(size.width() * 0.55, size.height() * 0.6, size.width() * 0.4, size.height() * 0.25));
    p.setPen(QPen(Qt::black, std::max(1, size.width() / 100)));
    p.drawLine(QPointF(0, size.height() * 0.9), QPointF(size.width() * 0.7, size.height() * 0.3));
    return image;
}

// The bytes of image as a JPEG of the given kind (quality 92).
inline QByteArray encodeJpeg(const QImage &source, const JpegOptions &options = {})
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    const bool grey = options.kind == JpegKind::Grey;
    const bool cmyk = options.kind == JpegKind::Cmyk || options.kind == JpegKind::Ycck;
    info.input_components = grey ? 1 : cmyk ? 4 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    if (options.kind == JpegKind::Ycck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, 92, TRUE);
    if (options.progressive)
        jpeg_simple_progression(&info);
    info.restart_in_rows = options.restartRows;
    jpeg_start_compress(&info, TRUE);
    if (!options.app1.isEmpty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(options.app1.constData()),
                          unsigned(options.app1.size()));
    std::vector<JSAMPLE> row(size_t(image.width()) * info.input_components);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            JSAMPLE *out = row.data() + size_t(x) * info.input_components;
            if (grey) {
                out[0] = JSAMPLE(qGray(in[x]));
            } else if (cmyk) {
                // Adobe's inverted CMYK: red = k × c / 255 when read back.
                out[0] = JSAMPLE(qRed(in[x]));
                out[1] = JSAMPLE(qGreen(in[x]));
                out[2] = JSAMPLE(qBlue(in[x]));
                out[3] = 255;
            } else {
                out[0] = JSAMPLE(qRed(in[x]));
                out[1] = JSAMPLE(qGreen(in[x]));
                out[2] = JSAMPLE(qBlue(in[x]));
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// An EXIF block whose first directory holds the orientation (1 to 8) after
// another entry, in either byte order.
inline QByteArray exifBlock(int orientation, bool bigEndian = false)
{
    QByteArray b("Exif\0\0", 6);
    const auto u16 = [&](quint16 v) {
        char c[2];
        bigEndian ? qToBigEndian(v, c) : qToLittleEndian(v, c);
        b.append(c, 2);
    };
    const auto u32 = [&](quint32 v) {
        char c[4];
        bigEndian ? qToBigEndian(v, c) : qToLittleEndian(v, c);
        b.append(c, 4);
    };
    b.append(bigEndian ? "MM" : "II");
    u16(42);
    u32(8); // the first directory right after this header
    u16(2); // entries
    u16(0x010f); u16(2); u32(4); b.append("Cam", 4); // the maker, ASCII in place
    u16(0x0112); u16(3); u32(1); u16(quint16(orientation)); u16(0);
    u32(0); // no next directory
    return b;
}
