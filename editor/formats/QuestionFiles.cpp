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

namespace {

// Reads the lines back as the file will be read and notes every question that
// would come back otherwise and has no note yet: what a writer did not foresee
// is still told.
void noteWhatReadsBackOtherwise(QuestionSet &set, QuestionFormat format, const QStringList &lines,
                                const QList<int> &starts)
{
    const QuestionSet back = format == QuestionFormat::Gift ? readGift(lines) : readAiken(lines);
    for (qsizetype i = 0; i < set.questions.size() && i < starts.size(); ++i) {
        Question q = set.questions.at(i);
        const auto again = std::find_if(back.questions.cbegin(), back.questions.cend(),
                                        [&](const Question &b) { return b.origin == starts.at(i); });
        const bool noted = std::any_of(set.notes.cbegin(), set.notes.cend(),
                                       [&](const Note &n) { return n.origin == q.origin; });
        q.origin = starts.at(i);
        if ((again == back.questions.cend() || !(*again == q)) && !noted)
            set.note(set.questions.at(i).origin,
                     QStringLiteral("записан с изменениями: из файла он прочитается не так, как "
                                    "стоит в тесте"));
    }
}

} // namespace

bool writeQuestionFile(const QString &path, QuestionFormat format, QuestionSet &set)
{
    QList<int> starts;
    const QStringList lines = format == QuestionFormat::Gift ? giftLines(set, &starts)
                                                             : aikenLines(set, &starts);
    noteWhatReadsBackOtherwise(set, format, lines, starts);
    for (const Question &q : std::as_const(set.questions)) {
        // The test names a picture by these four bytes anywhere in its text.
        if (q.text.contains(QLatin1String(".jpg")))
            set.note(q.origin, QStringLiteral("вопрос с рисунком: записано имя файла «%1», сам "
                                              "рисунок скопируйте вручную")
                                   .arg(q.text));
    }
    std::stable_sort(set.notes.begin(), set.notes.end(),
                     [](const Note &a, const Note &b) { return a.origin < b.origin; });
    if (set.questions.isEmpty())
        return false;
    TextFile::write(path, TextFile::encode(lines));
    return true;
}
