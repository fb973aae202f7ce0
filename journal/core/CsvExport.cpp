#include "CsvExport.h"

#include "AttemptText.h"

#include <algorithm>
#include <numeric>

namespace journal {

QStringList journalHeader()
{
    return {QStringLiteral("Фамилия"),  QStringLiteral("Имя"),
            QStringLiteral("Отчество"), QStringLiteral("Тест"),
            QStringLiteral("Дата"),     QStringLiteral("Время"),
            QStringLiteral("Длительность"), QStringLiteral("Вопросов"),
            QStringLiteral("Верно"),    QStringLiteral("Процент"),
            QStringLiteral("Оценка"),   QStringLiteral("Примечание"),
            QStringLiteral("Файл")};
}

QStringList journalRow(const Journal &journal, int attempt, const Grades &grades)
{
    const Attempt &a = journal.attempts.at(attempt);
    return {a.fam,
            a.name,
            a.otch,
            testText(a, journal.catalog),
            dateText(a),
            timeText(a),
            durationText(a.vremya),
            QString::number(a.answers.size()),
            QString::number(a.right),
            percentText(a.percent),
            QString::number(grades.mark(a.percent)),
            noteText(a, journal.catalog),
            a.file};
}

QString csvField(const QString &text, bool number)
{
    // A spreadsheet runs a cell that starts like this as a formula: a name
    // such as "=HYPERLINK(…)" is kept as text by a leading apostrophe.
    static const QString formulaStart = QStringLiteral("=+-@\t\r");
    const bool guarded = !text.isEmpty() && formulaStart.contains(text.front()) && !number;
    const QString safe = guarded ? QLatin1Char('\'') + text : text;
    static const QString special = QStringLiteral(";\"\r\n");
    if (std::none_of(safe.cbegin(), safe.cend(), [](QChar c) { return special.contains(c); }))
        return safe;
    QString quoted = safe;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QList<int> allAttempts(const Journal &journal)
{
    QList<int> all(journal.attempts.size());
    std::iota(all.begin(), all.end(), 0);
    return all;
}

QByteArray journalCsv(const Journal &journal, QList<int> attempts, const Grades &grades)
{
    std::sort(attempts.begin(), attempts.end());
    // Written straight into the bytes, line by line: a school's hundred
    // thousand rows never stand in memory twice.
    QByteArray csv = QByteArrayLiteral("\xEF\xBB\xBF");
    csv.reserve(qsizetype(attempts.size()) * 160 + 256);
    // The columns from the date to the mark are the journal's own numbers.
    const auto isNumber = [](qsizetype column) { return column >= 4 && column <= 10; };
    auto line = [&](const QStringList &fields, bool header) {
        for (qsizetype f = 0; f < fields.size(); ++f) {
            if (f > 0)
                csv += ';';
            csv += csvField(fields.at(f), !header && isNumber(f)).toUtf8();
        }
        csv += "\r\n";
    };
    line(journalHeader(), true);
    for (const int i : std::as_const(attempts))
        line(journalRow(journal, i, grades), false);
    return csv;
}

} // namespace journal
