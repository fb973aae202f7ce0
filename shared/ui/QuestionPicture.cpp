#include "QuestionPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

QSize fittedSize(const QSize &picture, const QSize &area)
{
    if (picture.isEmpty())
        return QSize();
    // Integer arithmetic so that sizes are cut, not rounded.
    const qint64 byWidth = qint64(picture.height()) * area.width() / picture.width();
    if (byWidth <= area.height())
        return QSize(area.width(), int(std::max<qint64>(1, byWidth)));
    const qint64 byHeight = qint64(picture.width()) * area.height() / picture.height();
    return QSize(int(std::max<qint64>(1, byHeight)), area.height());
}

QSize enlargedSize(const QSize &picture, const QSize &available)
{
    if (picture.isEmpty())
        return QSize();
    QSize shown = fittedSize(picture, available * EnlargedScreenPercent / 100);
    if (shown.width() > picture.width() * EnlargedMaxScale)
        shown = picture * EnlargedMaxScale;
    // A small picture enlarged is never smaller than in the question area.
    const QSize inArea = fittedSize(picture);
    return shown.width() < inArea.width() ? inArea : shown;
}

namespace {

// Opens path for reading as a JPEG and returns its upright size, or an empty
// size and why it cannot be read. The camera's orientation may turn the
// picture a quarter.
QSize openPicture(QImageReader &reader, const QString &path, QString *why, bool *quarterTurn = nullptr)
{
    if (!QFileInfo(path).isFile()) {
        *why = QStringLiteral("файл не найден");
        return QSize();
    }
    reader.setFileName(path);
    reader.setFormat("jpeg");
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!reader.canRead() || stored.isEmpty()) {
        *why = QStringLiteral("файл не является рисунком JPEG");
        return QSize();
    }
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (quarterTurn)
        *quarterTurn = turned;
    return turned ? stored.transposed() : stored;
}

// Decodes the JPEG at path at the size that shownFor gives for the picture's
// upright size.
template <typename ShownFor>
QImage decodeAtShownSize(const QString &path, QString *why, ShownFor &&shownFor)
{
    QImageReader reader;
    bool quarterTurn = false;
    const QSize upright = openPicture(reader, path, why, &quarterTurn);
    if (upright.isEmpty())
        return QImage();
    // The decoder scales before it turns.
    const QSize shown = shownFor(upright);
    reader.setScaledSize(quarterTurn ? shown.transposed() : shown);

    QImage image = reader.read();
    if (image.isNull()) {
        *why = QStringLiteral("файл не является рисунком JPEG (%1)").arg(reader.errorString());
        return QImage();
    }
    return image;
}

} // namespace

QSize uprightPictureSize(const QString &path, QString *why)
{
    QImageReader reader;
    return openPicture(reader, path, why);
}

QImage loadQuestionPicture(const QString &path, QString *why, const QSize &area)
{
    return decodeAtShownSize(path, why, [&](const QSize &upright) { return fittedSize(upright, area); });
}

QImage loadEnlargedPicture(const QString &path, QString *why, const QSize &available)
{
    return decodeAtShownSize(path, why,
                             [&](const QSize &upright) { return enlargedSize(upright, available); });
}
