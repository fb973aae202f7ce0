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

QImage loadQuestionPicture(const QString &path, QString *why, const QSize &area)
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
    const QSize shown = fittedSize(quarterTurn ? stored.transposed() : stored, area);
    reader.setScaledSize(quarterTurn ? shown.transposed() : shown);

    QImage image = reader.read();
    if (image.isNull()) {
        *why = QStringLiteral("файл не является рисунком JPEG (%1)").arg(reader.errorString());
        return QImage();
    }
    return image;
}
