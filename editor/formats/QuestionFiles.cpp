#include "QuestionFiles.h"

#include "AikenReader.h"
#include "AikenWriter.h"
#include "Cp1251.h"
#include "GiftReader.h"
#include "GiftWriter.h"
#include "RecordFit.h"
#include "TextEncoding.h"
#include "TextFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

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

namespace {

// The notes in the order of their lines; those of one line in the order they
// were made. The notes of a file read come so already, and a large file's
// notes are not copied to be sorted.
void sortByOrigin(QList<Note> &notes)
{
    const auto byOrigin = [](const Note &a, const Note &b) { return a.origin < b.origin; };
    if (!std::is_sorted(notes.cbegin(), notes.cend(), byOrigin))
        std::stable_sort(notes.begin(), notes.end(), byOrigin);
}

} // namespace

QuestionSet readQuestionFile(const QString &path, QuestionFormat format)
{
    QuestionSet set;
    TestFit fit(set);
    const std::unique_ptr<QuestionReader> reader = format == QuestionFormat::Gift
                                                       ? giftReader(set, fit.taker())
                                                       : aikenReader(set, fit.taker());
    TextEncoding::Decoded text = TextEncoding::decode(TextFile::read(path), path);
    using TextEncoding::Encoding;
    if (text.encoding == Encoding::Windows1251 || text.encoding == Encoding::Koi8R)
        set.note(0, QStringLiteral("Файл не в кодировке UTF-8; по тому, какие русские буквы в нём "
                                   "чаще, он прочитан в кодировке %1: проверьте, что русские буквы "
                                   "видны правильно.")
                        .arg(TextEncoding::name(text.encoding)));
    for (const TextEncoding::Dropped &d : TextEncoding::dropControls(text.text, path))
        set.note(d.line, QStringLiteral("из строки убран управляющий знак %1: такие знаки не "
                                        "набирают, их оставляет в тексте чужая программа")
                             .arg(Cp1251::describe(d.characters)));
    TextFile::forEachLine(text.text, [&](QStringView line) { reader->line(line); });
    reader->end();
    if (set.name.isEmpty())
        set.name = QFileInfo(path).completeBaseName();
    sortByOrigin(set.notes);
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
    QHash<int, const Question *> readBack; // by the line it begins on
    for (const Question &b : back.questions)
        readBack.insert(b.origin, &b);
    QSet<int> noted;
    for (const Note &n : std::as_const(set.notes))
        noted.insert(n.origin);
    for (qsizetype i = 0; i < set.questions.size() && i < starts.size(); ++i) {
        Question q = set.questions.at(i);
        const Question *again = readBack.value(starts.at(i));
        q.origin = starts.at(i);
        if ((!again || !(*again == q)) && !noted.contains(set.questions.at(i).origin))
            set.note(set.questions.at(i),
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
            set.note(q, QStringLiteral("вопрос с рисунком: записано имя файла «%1», сам рисунок "
                                       "скопируйте вручную")
                            .arg(q.text));
    }
    sortByOrigin(set.notes);
    if (set.questions.isEmpty())
        return false;
    TextFile::write(path, TextFile::encode(lines));
    return true;
}
