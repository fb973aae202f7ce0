#include "JpegDecoder.h"

#include "ExifOrientation.h"
#include "RowScaler.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// What one picture may take: libjpeg's own memory (a progressive picture
// keeps all its coefficients: 72 MB for 24 megapixels), the shown size, and
// the scans of a progressive file (a few dozen in real ones).
constexpr long MaxLibraryMemory = 256L << 20;
constexpr int MaxShownSide = 16384;
constexpr qint64 MaxShownPixels = 40'000'000;
constexpr int MaxScans = 1000;

struct Failure {
    jpeg_error_mgr manager; // first, so that libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
    bool tooManyScans;
};

[[noreturn]] void fail(j_common_ptr info)
{
    auto *failure = reinterpret_cast<Failure *>(info->err);
    (*info->err->format_message)(info, failure->text);
    std::longjmp(failure->jump, 1);
}

// libjpeg goes on after these with a grey rest or a guess at the lost data;
// a picture with a part missing or broken is refused instead.
bool isFatalWarning(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
        return true;
    default:
        return false;
    }
}

void onMessage(j_common_ptr info, int level)
{
    // Other warnings and traces are not printed.
    if (level < 0 && isFatalWarning(info->err->msg_code))
        fail(info);
}

// A progressive file may repeat scans without end, each costing a pass over
// every coefficient.
void watchScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxScans) {
        auto *failure = reinterpret_cast<Failure *>(info->err);
        failure->tooManyScans = true;
        std::longjmp(failure->jump, 1);
    }
}

// The file read in blocks, as libjpeg's own reader does, but for its end: a
// file that stops right after its picture data, without the end marker some
// programs leave off, is given that marker once, silently. Whether the data
// itself was whole is left to the decoder, which warns (fatally, above) when
// a row needs more than the file holds; a file of many scans, which could have
// lost whole scans without any row noticing, is refused at its end (cutShort).
struct FileSource {
    jpeg_source_mgr manager; // first, so that libjpeg's pointer to it is a pointer to this
    FILE *file = nullptr;
    bool started = false;
    bool endGiven = false;
    JOCTET buffer[16 * 1024];
};

const JOCTET EndMarker[2] = {0xFF, JOCTET(JPEG_EOI)};

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

boolean fillSource(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<FileSource *>(info->src);
    const size_t got = std::fread(source->buffer, 1, sizeof source->buffer, source->file);
    if (got > 0) {
        source->started = true;
        source->manager.next_input_byte = source->buffer;
        source->manager.bytes_in_buffer = got;
        return TRUE;
    }
    if (std::ferror(source->file))
        ERREXIT(info, JERR_FILE_READ);
    if (!source->started)
        ERREXIT(info, JERR_INPUT_EMPTY);
    // Asked again past the marker given: the file was cut inside a header.
    if (source->endGiven)
        WARNMS(info, JWRN_JPEG_EOF);
    source->endGiven = true;
    source->manager.next_input_byte = EndMarker;
    source->manager.bytes_in_buffer = sizeof EndMarker;
    return TRUE;
}

void skipSource(j_decompress_ptr info, long count)
{
    jpeg_source_mgr *source = info->src;
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        (*source->fill_input_buffer)(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= size_t(count);
    }
}

QString tooBig(const QSize &size)
{
    return QStringLiteral("рисунок слишком велик (%1 × %2 точек)").arg(size.width()).arg(size.height());
}

const QString NotJpeg = QStringLiteral("файл не является рисунком JPEG");

// One file opened with libjpeg. Every libjpeg call goes through guarded():
// libjpeg reports an error by a jump back into it, never by ending the program.
class Decoder {
public:
    Decoder() = default;
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;
    ~Decoder()
    {
        jpeg_destroy_decompress(&m_info); // safe on an object whose creation failed
        if (m_file)
            std::fclose(m_file);
    }

    QSize open(const QString &path, QString *why);
    QImage decode(const QSize &shown, QString *why);

private:
    // Runs step, which calls libjpeg; false when libjpeg failed in it. A
    // failure jumps out of step: it must own nothing that needs destroying.
    template <typename Step>
    bool guarded(Step &&step)
    {
        if (setjmp(m_failure.jump))
            return false;
        step();
        return true;
    }
    QString failure() const;
    QString cutShort();

    jpeg_decompress_struct m_info{};
    Failure m_failure{};
    jpeg_progress_mgr m_progress{};
    FileSource m_source;
    FILE *m_file = nullptr;
    Orientation m_orientation = Orientation::Upright;
};

QString Decoder::failure() const
{
    if (m_failure.tooManyScans)
        return NotJpeg + QStringLiteral(" (больше %1 проходов)").arg(MaxScans);
    switch (m_failure.manager.msg_code) {
    case JERR_NO_SOI:
    case JERR_INPUT_EMPTY:
        return NotJpeg;
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        return QStringLiteral("рисунок слишком велик (не хватает памяти)");
    default:
        return NotJpeg + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(m_failure.text));
    }
}

// libjpeg's own words for a file that ends too early.
QString Decoder::cutShort()
{
    m_failure.manager.msg_code = JWRN_JPEG_EOF;
    (*m_failure.manager.format_message)(reinterpret_cast<j_common_ptr>(&m_info), m_failure.text);
    return NotJpeg + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(m_failure.text));
}

QSize Decoder::open(const QString &path, QString *why)
{
    if (!QFileInfo(path).isFile()) {
        *why = QStringLiteral("файл не найден");
        return QSize();
    }
    m_file = std::fopen(QFile::encodeName(path).constData(), "rbe");
    if (!m_file) {
        const int error = errno;
        *why = error == ENOENT || error == ENOTDIR ? QStringLiteral("файл не найден")
               : error == EACCES || error == EPERM ? QStringLiteral("нет прав на чтение файла")
                                                   : QStringLiteral("файл не удалось открыть (%1)")
                                                         .arg(QString::fromLocal8Bit(std::strerror(error)));
        return QSize();
    }

    m_info.err = jpeg_std_error(&m_failure.manager);
    m_failure.manager.error_exit = fail;
    m_failure.manager.emit_message = onMessage;
    m_progress.progress_monitor = watchScans;
    const bool read = guarded([this] {
        jpeg_create_decompress(&m_info);
        m_info.mem->max_memory_to_use = MaxLibraryMemory;
        m_info.progress = &m_progress;
        m_source.file = m_file;
        m_source.manager.next_input_byte = nullptr;
        m_source.manager.bytes_in_buffer = 0;
        m_source.manager.init_source = startSource;
        m_source.manager.fill_input_buffer = fillSource;
        m_source.manager.skip_input_data = skipSource;
        m_source.manager.resync_to_restart = jpeg_resync_to_restart;
        m_source.manager.term_source = endSource;
        m_info.src = &m_source.manager;
        jpeg_save_markers(&m_info, JPEG_APP0 + 1, 0xFFFF);
        jpeg_read_header(&m_info, TRUE);
    });
    if (!read) {
        *why = failure();
        return QSize();
    }
    if (m_source.endGiven) {
        *why = cutShort();
        return QSize();
    }
    for (jpeg_saved_marker_ptr marker = m_info.marker_list; marker; marker = marker->next) {
        m_orientation = exifOrientation(marker->data, marker->data_length);
        if (m_orientation != Orientation::Upright)
            break;
    }
    const QSize stored(int(m_info.image_width), int(m_info.image_height));
    return swapsSides(m_orientation) ? stored.transposed() : stored;
}

QImage Decoder::decode(const QSize &shown, QString *why)
{
    if (shown.isEmpty() || shown.width() > MaxShownSide || shown.height() > MaxShownSide
        || qint64(shown.width()) * shown.height() > MaxShownPixels) {
        *why = tooBig(shown);
        return QImage();
    }
    // A file of many scans keeps every coefficient until the last one.
    bool multiScan = false;
    if (!guarded([&] { multiScan = jpeg_has_multiple_scans(&m_info); })) {
        *why = failure();
        return QImage();
    }
    if (multiScan) {
        qint64 coefficients = 0;
        for (int c = 0; c < m_info.num_components; ++c)
            coefficients += qint64(m_info.comp_info[c].width_in_blocks) * m_info.comp_info[c].height_in_blocks;
        if (coefficients * qint64(sizeof(JBLOCK)) > MaxLibraryMemory) {
            *why = tooBig(QSize(int(m_info.image_width), int(m_info.image_height)));
            return QImage();
        }
    }

    // libjpeg scales by M/8 while decoding: the smallest M not below the shown size.
    const QSize stored = swapsSides(m_orientation) ? shown.transposed() : shown;
    const bool cmyk = m_info.jpeg_color_space == JCS_CMYK || m_info.jpeg_color_space == JCS_YCCK;
    const bool started = guarded([&] {
        m_info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        m_info.scale_denom = 8;
        for (m_info.scale_num = 1; m_info.scale_num < 8; ++m_info.scale_num) {
            jpeg_calc_output_dimensions(&m_info);
            if (int(m_info.output_width) >= stored.width() && int(m_info.output_height) >= stored.height())
                break;
        }
        jpeg_start_decompress(&m_info);
    });
    if (!started) {
        *why = failure();
        return QImage();
    }

    QImage image(shown, QImage::Format_RGB32);
    if (image.isNull()) {
        *why = tooBig(shown);
        return QImage();
    }
    const int width = int(m_info.output_width);
    RowScaler scaler(QSize(width, int(m_info.output_height)), &image, m_orientation);
    const int rowBytes = width * m_info.output_components;
    const int rowsAtOnce = std::max(1, m_info.rec_outbuf_height);
    std::vector<JSAMPLE> rows(size_t(rowBytes) * rowsAtOnce);
    std::vector<JSAMPROW> rowPointers(rowsAtOnce);
    for (int i = 0; i < rowsAtOnce; ++i)
        rowPointers[i] = rows.data() + size_t(i) * rowBytes;
    std::vector<uchar> rgb(cmyk ? size_t(width) * 3 : 0);

    const bool decoded = guarded([&] {
        while (m_info.output_scanline < m_info.output_height) {
            const JDIMENSION got = jpeg_read_scanlines(&m_info, rowPointers.data(), JDIMENSION(rowsAtOnce));
            for (JDIMENSION i = 0; i < got; ++i) {
                const JSAMPLE *in = rowPointers[i];
                if (!cmyk) {
                    scaler.addRow(in);
                    continue;
                }
                // Stored inverted, as Adobe writes it.
                for (int x = 0; x < width; ++x, in += 4) {
                    const int k = in[3];
                    rgb[3 * x] = uchar(k * in[0] / 255);
                    rgb[3 * x + 1] = uchar(k * in[1] / 255);
                    rgb[3 * x + 2] = uchar(k * in[2] / 255);
                }
                scaler.addRow(rgb.data());
            }
        }
        // Up to the end marker: a file cut short is refused even after its last row.
        jpeg_finish_decompress(&m_info);
    });
    if (!decoded) {
        *why = failure();
        return QImage();
    }
    if (multiScan && m_source.endGiven) {
        *why = cutShort();
        return QImage();
    }
    return image;
}

} // namespace

QSize jpegUprightSize(const QString &path, QString *why)
{
    Decoder decoder;
    return decoder.open(path, why);
}

QImage decodeJpeg(const QString &path, QString *why, const std::function<QSize(const QSize &upright)> &shownFor)
{
    Decoder decoder;
    const QSize upright = decoder.open(path, why);
    if (upright.isEmpty())
        return QImage();
    return decoder.decode(shownFor(upright), why);
}
