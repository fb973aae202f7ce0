#include "Report.h"

#include "FileNames.h"

namespace Report {

QString clientLine(const TRezult &rezult)
{
    // Built in fixed-capacity steps, as the window's label has always been.
    QString line = (rezult.Fam.text() + QStringLiteral(", ")).left(32);
    line = (line + rezult.Name.text()).left(62);
    line = (line + QStringLiteral(", ")).left(64);
    return (line + rezult.Otch.text()).left(94);
}

QString answerLine(const TOtvet &otvet)
{
    return QStringLiteral("Номер вопроса = %1,  Ответ = %2,  Статус = %3")
        .arg(otvet.NomerVoprosa)
        .arg(otvet.Otvet)
        .arg(otvet.Verno ? QStringLiteral("ВЕРНО") : QStringLiteral("НЕВЕРНО"));
}

QString answerLineWithoutStatus(const TOtvet &otvet)
{
    return QStringLiteral("Номер вопроса = %1,  Ответ = %2").arg(otvet.NomerVoprosa).arg(otvet.Otvet);
}

double procent(const TRezult &rezult)
{
    int right = 0;
    for (int k = 1; k <= rezult.DanoOtvetov; ++k)
        right += rezult.otvet(k).Verno ? 1 : 0;
    return right * 100.0 / rezult.DanoOtvetov;
}

QString percentText(double procent, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(procent, 'f', 2) + QStringLiteral(" %");
}

QString dateLine(const QDateTime &now, const QLocale &locale)
{
    // The date in the Russian numeric form whatever the language of the
    // system; the time in the user's own format.
    return QStringLiteral("Дата тестирования: ") + now.date().toString(u"dd.MM.yyyy")
           + QLatin1Char(' ') + longTimeText(now.time(), locale);
}

QStringList textReportLines(const TRezult &rezult, const QDateTime &now, const QLocale &locale)
{
    QStringList lines;
    lines << dateLine(now, locale) << QStringLiteral("Тест прошел: ") + clientLine(rezult)
          << QString() << QStringLiteral("--- Результаты тестирования ----");
    for (int k = 1; k <= rezult.DanoOtvetov; ++k)
        lines << answerLine(rezult.otvet(k));
    lines << QStringLiteral("Оценка правильных ответов (%%) = ")
                 + percentText(rezult.Procent, locale);
    return lines;
}

QString textReportPath(const QString &programDir, const TRezult &rezult, const QTime &time,
                       const QLocale &locale)
{
    // Three names of 30 letters that take several bytes each on disk would make
    // a name the file system refuses: the names are shortened until it fits.
    const QString head = QStringLiteral("Rezult_");
    const QString tail =
        QLatin1Char('_') + safeFileNamePart(longTimeText(time, locale)) + QStringLiteral(".txt");
    const QStringList names =
        fitNameParts(head,
                     {safeFileNamePart(rezult.Fam.text()), safeFileNamePart(rezult.Name.text()),
                      safeFileNamePart(rezult.Otch.text())},
                     tail);
    return programDir + QLatin1Char('/') + head + names.join(QLatin1Char('_')) + tail;
}

QByteArray textReportBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Cp1251::encode(line) + "\r\n";
    return bytes;
}

} // namespace Report
