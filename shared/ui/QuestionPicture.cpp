/*
 * Works out the size a picture is shown at and passes that rule to the JPEG decoder as a callback,
 * which is given the upright size. The question area and the enlarged view differ only in the rule
 * used.
 */
#include "QuestionPicture.h"

#include "JpegDecoder.h"

#include <algorithm>

QSize fittedSize(const QSize &picture, const QSize &area)
{
    if (picture.isEmpty())
        return QSize();
    // Integer arithmetic so that sizes are cut, not rounded.
    const qint64 byWidth = qint64(picture.height()) * area.width() / picture.width();
    // Into 257×217, 800×600 gives 192 rows at full width and fits; 600×800 would need 342, so the
    // height rules and it becomes 162×217. The minimum of 1 keeps very thin pictures from
    // vanishing.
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
    // Proportions match, so widths suffice: 50×40 doubles to 100×80, but the question area shows
    // 257×205, which wins.
    return shown.width() < inArea.width() ? inArea : shown;
}

QSize uprightPictureSize(const QString &path, QString *why)
{
    return jpegUprightSize(path, why);
}

QImage loadQuestionPicture(const QString &path, QString *why, const QSize &area)
{
    return decodeJpeg(path, why, [&](const QSize &upright) { return fittedSize(upright, area); });
}

QImage loadEnlargedPicture(const QString &path, QString *why, const QSize &available)
{
    return decodeJpeg(path, why, [&](const QSize &upright) { return enlargedSize(upright, available); });
}
