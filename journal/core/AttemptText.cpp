/*
 * Words an attempt's values for the journal's columns. The date, time, duration and percentage
 * functions format single values, while noteBrief and noteText run through the same conditions in
 * the same order, one in short and one in full. A condition added to one of them belongs in the
 * other too, or the table and the exports would tell different things.
 */
#include "AttemptText.h"

#include "BeyondRules.h"
#include "Score.h"

#include <QStringList>

#include <cmath>
#include <cstdio>

namespace journal {

// Formatted by hand: a hundred thousand rows of an export would spend more
// on parsing a format than on anything else.
QString dateText(const Attempt &a)
{
    // An invalid date gives an empty cell; its day, month and year would otherwise be printed as
    // zeros.
    if (!a.date.isValid())
        return QString();
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", a.date.day(), a.date.month(), a.date.year());
    return QString::fromLatin1(text);
}

QString timeText(const Attempt &a)
{
    if (!a.time.isValid())
        return QString();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", a.time.hour(), a.time.minute(), a.time.second());
    return QString::fromLatin1(text);
}

qint64 durationSeconds(double vremya)
{
    // To the millisecond first, as the date is read, so that a stored half
    // second is not lost to the last bit of the value.
    const qint64 ms = std::llround(vremya * 24 * 3600 * 1000);
    // Adding 500 before the whole division rounds to the nearest second: 1499 ms give 1 and 1500
    // ms give 2.
    return (ms + 500) / 1000;
}

QString durationText(double vremya)
{
    // The hours are not wrapped at 24: 90061 seconds, a day with an hour, a minute and a second
    // more, give "25:01:01".
    const qint64 total = durationSeconds(vremya);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    return QString::fromLatin1(text);
}

QString percentText(double percent)
{
    // QString::number writes a point whatever the system's locale, so replacing it gives the same
    // comma on every machine.
    return QString::number(percent, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString testText(const Attempt &a, const TestCatalog &catalog)
{
    // An attempt that fits no test, or several with none picked, has -1 here and gets an empty
    // text.
    const int t = a.test();
    return t >= 0 && t < catalog.size() ? catalog.at(t).name : QString();
}

QString fittingTestsText(const Attempt &a, const TestCatalog &catalog)
{
    QStringList names;
    // The numbers in fits index this very catalog and are not checked here, so the attempts must
    // have been matched against the catalog passed in.
    for (const int t : a.fits)
        names.append(catalog.at(t).name);
    return names.join(QStringLiteral(", "));
}

QString noteBrief(const Attempt &a, const TestCatalog &catalog)
{
    QStringList notes;
    // Ended before the last question: the student's report counted fewer.
    if (const Score s = scoreOf(a, catalog); s.unreached() > 0)
        notes.append(QStringLiteral("в отчёте %1").arg(percentText(s.reachedPercent)));
    // At most one of these three notes appears; an attempt with a single fitting test gets none of
    // them, as there is nothing to explain.
    if (a.fits.isEmpty())
        notes.append(QStringLiteral("тест не найден"));
    else if (a.isAmbiguous() && a.chosen < 0)
        notes.append(QStringLiteral("неоднозначно"));
    else if (a.isAmbiguous())
        notes.append(QStringLiteral("тест выбран учителем"));
    if (a.accountShared)
        notes.append(QStringLiteral("запись у разных учеников"));
    if (a.namesShared)
        notes.append(QStringLiteral("ученик под разными записями"));
    if (!a.interruption.isEmpty())
        notes.append(QStringLiteral("продолжена после перерыва"));
    if (a.recovered)
        notes.append(QStringLiteral("восстановлен"));
    if (a.procentMismatch())
        notes.append(QStringLiteral("процент изменён"));
    if (a.beyondRules)
        notes.append(QStringLiteral("сверх правил"));
    return notes.join(QStringLiteral("; "));
}

QString noteText(const Attempt &a, const TestCatalog &catalog)
{
    QStringList notes;
    // The reached share goes beside the counts because the journal's own percentage is taken from
    // the score, and the teacher would otherwise see two differing figures with no reason given.
    if (const Score s = scoreOf(a, catalog); s.unreached() > 0) {
        notes.append(QStringLiteral("завершена на %1 из %2 вопросов, в отчёте ученика %3 % (от данных ответов)")
                         .arg(s.reached)
                         .arg(s.posed)
                         .arg(percentText(s.reachedPercent)));
    }
    if (a.fits.isEmpty())
        notes.append(QStringLiteral("тест не найден"));
    else if (a.isAmbiguous() && a.chosen < 0)
        notes.append(QStringLiteral("неоднозначно: ") + fittingTestsText(a, catalog));
    else if (a.isAmbiguous())
        notes.append(QStringLiteral("тест выбран учителем из: ") + fittingTestsText(a, catalog));
    if (a.accountShared) {
        notes.append(QStringLiteral("под учётной записью %1 проходили тест и под другими фамилиями, "
                                    "именами или отчествами")
                         .arg(a.account));
    }
    if (a.namesShared)
        notes.append(QStringLiteral("под этими фамилией, именем и отчеством проходили тест и под другой учётной записью"));
    if (!a.interruption.isEmpty())
        notes.append(QStringLiteral("продолжена после перерыва: ") + a.interruption);
    if (a.recovered)
        notes.append(QStringLiteral("восстановлен из незаконченной записи (скрытый временный файл)"));
    if (a.procentMismatch()) {
        // A stored value that is infinite or not a number also counts as a mismatch, and is named
        // in words because it has no sensible decimal form.
        const QString stored = std::isfinite(a.storedProcent) ? percentText(a.storedProcent)
                                                              : QStringLiteral("не число");
        notes.append(QStringLiteral("процент в файле (%1) не совпадает с ответами: "
                                    "файл изменён вручную")
                         .arg(stored));
    }
    if (a.beyondRules)
        notes.append(beyondRulesText());
    return notes.join(QStringLiteral("; "));
}

} // namespace journal
