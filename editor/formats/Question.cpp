/*
 * Gathers questions from a reader and words the notes about them for the teacher. readLines feeds
 * lines to a reader, which fills one QuestionSet with questions and notes; forEachNoteText later
 * groups those notes by origin and makes one line of each group, and noteTexts collects the lines.
 * The remaining functions supply wording: the reason a number of variants does not fit, and the
 * excerpt that names a question.
 */
#include "Question.h"

#include "RussianNumber.h"

#include <QHash>

#include <algorithm>

// Counts notes, not origins: two leaveOut notes on one question add two.
int QuestionSet::leftOutCount() const
{
    return int(std::count_if(notes.cbegin(), notes.cend(), [](const Note &n) { return n.leftOut; }));
}

int QuestionSet::descriptionCount() const
{
    return int(std::count_if(notes.cbegin(), notes.cend(), [](const Note &n) { return n.description; }));
}

QString QuestionSet::excerptOf(const Question &q) const
{
    // A test's question is named by its number alone.
    return origin == Origin::Line ? firstWords(q.text) : QString();
}

// The reader and its taker both refer to the local set, so the set is created first and outlives
// the last call to the reader. The set keeps its default origin, Line, so its notes can carry
// excerpts.
QuestionSet readLines(const QStringList &lines, ReaderMaker make)
{
    QuestionSet set;
    const std::unique_ptr<QuestionReader> reader =
        make(set, [&set](Question &&q) { set.questions.append(std::move(q)); });
    for (const QString &line : lines)
        reader->line(line);
    reader->end();
    return set;
}

QStringList QuestionSet::noteTexts() const
{
    QStringList texts;
    forEachNoteText([&](const QString &text) { texts.append(text); });
    return texts;
}

namespace {

// One line of the teacher's list for notes of one origin, given in order.
QString noteLine(const QuestionSet &set, const QList<const Note *> &notes)
{
    // The list must not be empty and its notes must share one origin, as the first one's origin
    // stands for all. The first excerpt that is not empty names the line. Reasons "a" and "b" on
    // question 3 give "Вопрос 3: a; b".
    QString excerpt;
    QString reasons;
    for (const Note *n : notes) {
        if (excerpt.isEmpty())
            excerpt = n->excerpt;
        if (!reasons.isEmpty())
            reasons += QStringLiteral("; ");
        reasons += n->reason;
    }
    const int origin = notes.constFirst()->origin;
    if (origin == 0)
        return reasons; // the file as a whole
    if (set.origin == Origin::Question)
        return QStringLiteral("Вопрос %1: ").arg(origin) + reasons;
    if (excerpt.isEmpty())
        return QStringLiteral("Строка %1: ").arg(origin) + reasons;
    return QStringLiteral("Строка %1 «%2»: ").arg(origin).arg(excerpt) + reasons;
}

// Why the question is missing comes first.
void leftOutFirst(QList<const Note *> &notes)
{
    // The stable form keeps the order of making within both halves.
    std::stable_partition(notes.begin(), notes.end(), [](const Note *n) { return n->leftOut; });
}

} // namespace

// The groups hold pointers into notes, so take must not add to or change the notes of this set
// while it is being called.
void QuestionSet::forEachNoteText(const std::function<void(const QString &)> &take) const
{
    const auto byOrigin = [](const Note &a, const Note &b) { return a.origin < b.origin; };
    QList<const Note *> group;
    if (std::is_sorted(notes.cbegin(), notes.cend(), byOrigin)) {
        // Notes read from a file come in the order of its lines: each line's
        // notes stand together, and a large file's list needs no table.
        for (qsizetype i = 0; i < notes.size();) {
            group.clear();
            group.append(&notes.at(i));
            // Origin 0 never gathers a group, so each note on the whole file gets its own line:
            // origins 0, 0, 5, 5, 7 give four lines.
            for (++i; notes.at(i - 1).origin != 0 && i < notes.size()
                      && notes.at(i).origin == notes.at(i - 1).origin;
                 ++i)
                group.append(&notes.at(i));
            leftOutFirst(group);
            take(noteLine(*this, group));
        }
        return;
    }
    // Otherwise each origin's line stands where its first note does.
    QList<QList<const Note *>> groups;
    // Holds places in groups and not references, since groups may move its elements as it grows.
    // Origins 7, 5, 7 give the line for 7 with both its notes, then the one for 5.
    QHash<int, qsizetype> groupOf;
    for (const Note &n : notes) {
        const auto at = groupOf.constFind(n.origin);
        if (n.origin == 0 || at == groupOf.cend()) {
            if (n.origin != 0)
                groupOf.insert(n.origin, groups.size());
            groups.append({&n});
        } else {
            groups[*at].append(&n);
        }
    }
    for (QList<const Note *> &g : groups) {
        leftOutFirst(g);
        take(noteLine(*this, g));
    }
}

QString variantCountMisfit(qsizetype count)
{
    // Two, three and four pass both tests and give the empty string.
    if (count > 4)
        return QStringLiteral("вопрос пропущен: в нём %1 ответа, а в тесте их не больше четырёх")
            .arg(russianCount(count, QStringLiteral("вариант"), QStringLiteral("варианта"),
                              QStringLiteral("вариантов")));
    if (count < 2) {
        static const QString one = QStringLiteral("вопрос пропущен: в нём один вариант ответа, а "
                                                  "вопросу теста нужно не меньше двух");
        return one;
    }
    return QString();
}

// Both limits are tested only when another word is known to follow, so six words with blanks after
// them get no "…", while "a b c d e f g" gives "a b c d e f…". A single word of 45 letters is cut
// to 40, with "…" added on top of the limit.
QString firstWords(const QString &text)
{
    constexpr int MaxWords = 6;
    constexpr int MaxChars = 40;
    QString out;
    int words = 0;
    bool cut = false;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        // Line breaks count as white space here, which is how the excerpt comes to stand on one
        // line.
        while (i < size && text.at(i).isSpace())
            ++i;
        if (i == size)
            break;
        if (words == MaxWords || out.size() >= MaxChars) {
            cut = true;
            break;
        }
        if (words > 0)
            out += QLatin1Char(' ');
        ++words;
        for (; i < size && !text.at(i).isSpace(); ++i) {
            if (out.size() == MaxChars) {
                cut = true;
                break;
            }
            out += text.at(i);
        }
        if (cut)
            break;
    }
    if (out.size() > MaxChars) {
        out.truncate(MaxChars);
        cut = true;
    }
    return cut ? out + QStringLiteral("…") : out;
}
