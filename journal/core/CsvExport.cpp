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

QString csvField(const QString &text)
{
    static const QString special = QStringLiteral(";\"\r\n");
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return special.contains(c); }))
        return text;
    QString quoted = text;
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
    auto line = [](const QStringList &fields) {
        QStringList quoted;
        for (const QString &f : fields)
            quoted.append(csvField(f));
        return quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    QString text = line(journalHeader());
    for (const int i : std::as_const(attempts))
        text += line(journalRow(journal, i, grades));
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace journal
