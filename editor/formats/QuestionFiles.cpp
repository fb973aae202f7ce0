#include "QuestionFiles.h"

#include "AikenReader.h"
#include "AikenWriter.h"
#include "GiftReader.h"
#include "GiftWriter.h"
#include "RecordFit.h"
#include "TextFile.h"

#include <QFileInfo>

#include <algorithm>

std::optional<QuestionFormat> formatOfName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tst"))
        return QuestionFormat::Test;
    if (suffix == QLatin1String("gift"))
        return QuestionFormat::Gift;
    return std::nullopt;
}

QString formatName(QuestionFormat format)
{
    switch (format) {
    case QuestionFormat::Gift:
        return QStringLiteral("GIFT");
    case QuestionFormat::Aiken:
        return QStringLiteral("Aiken");
    case QuestionFormat::Test:
        break;
    }
    return QStringLiteral("файл теста");
}

QuestionSet readQuestionFile(const QString &path, QuestionFormat format)
{
    const TextFile::Decoded text = TextFile::decode(TextFile::read(path));
    QuestionSet set = format == QuestionFormat::Gift ? readGift(text.lines) : readAiken(text.lines);
    if (text.assumed1251)
        set.note(0, QStringLiteral("Файл не в кодировке UTF-8, поэтому он прочитан в кодировке "
                                   "Windows-1251: проверьте, что русские буквы видны правильно."));
    fitForTest(set);
    if (set.name.isEmpty())
        set.name = QFileInfo(path).completeBaseName();
    std::stable_sort(set.notes.begin(), set.notes.end(),
                     [](const Note &a, const Note &b) { return a.origin < b.origin; });
    return set;
}

void writeQuestionFile(const QString &path, QuestionFormat format, QuestionSet &set)
{
    const QStringList lines = format == QuestionFormat::Gift ? giftLines(set) : aikenLines(set);
    for (const Question &q : std::as_const(set.questions)) {
        // The test names a picture by these four bytes anywhere in its text.
        if (q.text.contains(QLatin1String(".jpg")))
            set.note(q.origin, QStringLiteral("вопрос с рисунком: записано имя файла «%1», сам "
                                              "рисунок скопируйте вручную")
                                   .arg(q.text));
    }
    std::stable_sort(set.notes.begin(), set.notes.end(),
                     [](const Note &a, const Note &b) { return a.origin < b.origin; });
    TextFile::write(path, TextFile::encode(lines));
}
