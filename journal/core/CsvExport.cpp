/*
 * Writes the journal as CSV, separated by semicolons, with a header and one row per attempt.
 * journalRow gives the cells as text, appendField quotes them, and writeJournalCsv encodes the
 * lines into a buffer that it hands to the sink piece by piece. journalCsv is the same writer with
 * a sink that gathers the pieces into one array.
 */
#include "CsvExport.h"

#include "AttemptText.h"
#include "Score.h"

#include <QStringEncoder>

#include <algorithm>
#include <numeric>

namespace journal {

QStringList journalHeader()
{
    // The order must match journalRow, and also DateColumn and MarkColumn, which tell the writer
    // which cells are numbers.
    return {QStringLiteral("Фамилия"),  QStringLiteral("Имя"),
            QStringLiteral("Отчество"), QStringLiteral("Учётная запись"),
            QStringLiteral("Тест"),
            QStringLiteral("Дата"),     QStringLiteral("Время"),
            QStringLiteral("Длительность"), QStringLiteral("Ответов"),
            QStringLiteral("Верно"),    QStringLiteral("Процент"),
            QStringLiteral("Процент в отчёте"),
            QStringLiteral("Оценка"),   QStringLiteral("Примечание"),
            QStringLiteral("Файл")};
}

QStringList journalRow(const Journal &journal, int attempt, const Grades &grades)
{
    const Attempt &a = journal.attempts.at(attempt);
    // Two percentages come out of this row: the score's, on which the mark rests, and the
    // attempt's own, over the answers given.
    const Score score = scoreOf(a, journal.catalog);
    return {a.fam,
            a.name,
            a.otch,
            a.account,
            testText(a, journal.catalog),
            dateText(a),
            timeText(a),
            durationText(a.vremya),
            answeredText(score),
            QString::number(a.right),
            percentText(score.percent()),
            percentText(a.percent),
            QString::number(grades.mark(score.percent())),
            noteText(a, journal.catalog),
            a.file()};
}

namespace {

// A spreadsheet runs a cell that starts like this as a formula: a name such
// as "=HYPERLINK(…)" is kept as text by a leading apostrophe.
bool startsFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char16_t c = text.front().unicode();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

bool needsQuotes(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u';' || u == u'"' || u == u'\r' || u == u'\n';
    });
}

void appendField(QString &line, QStringView text, bool number)
{
    const bool quoted = needsQuotes(text);
    if (quoted)
        line += QLatin1Char('"');
    // The apostrophe goes inside the quotes, as part of the value: =A1;B1 becomes "'=A1;B1". Cells
    // marked as numbers are exempt, so a leading minus there does not turn them into text.
    if (!number && startsFormula(text))
        line += QLatin1Char('\'');
    if (!quoted) {
        line += text;
        return;
    }
    for (const QChar c : text) {
        // A quote inside a quoted field is written twice, or it would end the field early.
        if (c == QLatin1Char('"'))
            line += QLatin1Char('"');
        line += c;
    }
    line += QLatin1Char('"');
}

} // namespace

QString csvField(const QString &text, bool number)
{
    QString field;
    appendField(field, text, number);
    return field;
}

QList<int> allAttempts(const Journal &journal)
{
    QList<int> all(journal.attempts.size());
    std::iota(all.begin(), all.end(), 0);
    return all;
}

void writeJournalCsv(const Journal &journal, QList<int> attempts, const Grades &grades, const ByteSink &sink)
{
    // The numbers are places in the journal, so sorting them restores its order whatever order the
    // caller picked them in.
    std::sort(attempts.begin(), attempts.end());
    // Handed on in pieces of about this size: a school's hundred thousand rows
    // never stand in memory whole.
    constexpr qsizetype Piece = 64 * 1024;
    // The UTF-8 byte order mark, by which a spreadsheet program knows the encoding and shows
    // Cyrillic properly.
    QByteArray piece = QByteArrayLiteral("\xEF\xBB\xBF");
    // The spare room takes the line that carries a piece past its size, usually without a new
    // allocation.
    piece.reserve(Piece + 4096);
    QStringEncoder utf8(QStringEncoder::Utf8);
    QString line;
    const auto isNumber = [](qsizetype column) { return column >= DateColumn && column <= MarkColumn; };
    auto add = [&](const QStringList &fields, bool header) {
        line.resize(0);
        for (qsizetype f = 0; f < fields.size(); ++f) {
            if (f > 0)
                line += QLatin1Char(';');
            appendField(line, fields.at(f), !header && isNumber(f));
        }
        line += QLatin1String("\r\n");
        const qsizetype at = piece.size();
        // requiredSpace gives an upper bound, so the buffer is grown to that first and cut back to
        // the bytes really written.
        piece.resize(at + utf8.requiredSpace(line.size()));
        const char *end = utf8.appendToBuffer(piece.data() + at, line);
        piece.resize(end - piece.constData());
        if (piece.size() >= Piece) {
            // The same buffer is filled again afterwards, so a sink must use or copy the bytes
            // before it returns.
            sink(piece);
            piece.resize(0); // the buffer is kept for the next piece
        }
    };
    add(journalHeader(), true);
    for (const int i : std::as_const(attempts))
        add(journalRow(journal, i, grades), false);
    // Sends what is left below the piece size; with no attempts this is the mark and the header
    // alone.
    if (!piece.isEmpty())
        sink(piece);
}

QByteArray journalCsv(const Journal &journal, QList<int> attempts, const Grades &grades)
{
    QByteArray csv;
    writeJournalCsv(journal, std::move(attempts), grades, [&](QByteArrayView piece) { csv.append(piece); });
    return csv;
}

} // namespace journal
