#include "QuestionPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

QString picturePath(const QString &pictureDir, const QString &name)
{
    const QString folder = QDir::cleanPath(pictureDir);
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    if (!path.startsWith(folder + QLatin1Char('/')))
        return QString();
    return path;
}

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

// Decodes the JPEG at path at the size that shownFor gives for the picture's
// upright size.
template <typename ShownFor>
QImage decodeAtShownSize(const QString &path, QString *why, ShownFor &&shownFor)
{
    if (!QFileInfo(path).isFile()) {
        *why = QStringLiteral("файл не найден");
        return QImage();
    }
    QImageReader reader(path, "jpeg");
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);

    const QSize stored = reader.size();
    if (!reader.canRead() || stored.isEmpty()) {
        *why = QStringLiteral("файл не является рисунком JPEG");
        return QImage();
    }
    // The camera's orientation may turn the picture a quarter; the decoder
    // scales before it turns.
    const bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = shownFor(quarterTurn ? stored.transposed() : stored);
    reader.setScaledSize(quarterTurn ? shown.transposed() : shown);

    QImage image = reader.read();
    if (image.isNull()) {
        *why = QStringLiteral("файл не является рисунком JPEG (%1)").arg(reader.errorString());
        return QImage();
    }
    return image;
}

} // namespace

QImage loadQuestionPicture(const QString &path, QString *why, const QSize &area)
{
    return decodeAtShownSize(path, why, [&](const QSize &upright) { return fittedSize(upright, area); });
}

QImage loadEnlargedPicture(const QString &path, QString *why, const QSize &available)
{
    return decodeAtShownSize(path, why,
                             [&](const QSize &upright) { return enlargedSize(upright, available); });
}
