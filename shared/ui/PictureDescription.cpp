#include "PictureDescription.h"

#include <QFile>
#include <QStringDecoder>

namespace PictureDescription {

QString pathFor(const QString &picturePath)
{
    return picturePath + QStringLiteral(".txt");
}

QString read(const QString &picturePath)
{
    QFile file(pathFor(picturePath));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(file.read(MaxBytes));
    // A byte-order mark, written by some editors, is no part of the words.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text.simplified();
}

QString missing()
{
    return QStringLiteral("У рисунка нет описания. Попросите учителя прочитать вопрос.");
}

} // namespace PictureDescription
