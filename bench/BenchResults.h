/*
 * Fills fixed-size records in memory and writes their bytes unchanged to disk, so the benchmarks
 * read files of the records' own layout. The tests are built first and kept, because each
 * attempt's answers are judged against the keys of one of them. Each report is then derived from
 * its finished record, which keeps the two in agreement. The first failed write ends the run with
 * false and leaves the files already written in place.
 */
#pragma once
// The results of a school, written for the journal's benchmarks: 20 tests of
// 30 questions with random keys, and attempts of 20 questions each, spread
// over `folders` subfolders of Rezult when there are several, each with its
// text report in Otchety naming the account that ran it.

#include "Cp1251.h"
#include "DateTimeValue.h"
#include "Records.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

namespace benchresults {

constexpr int TestCount = 20;
constexpr int Questions = 30;
// Must not exceed Questions: attempts look up the keys of questions 1 to Posed, and those past
// Questions would still be zero, which no answer matches.
constexpr int Posed = 20;

// A short write counts as a failure. The file is closed on return, so a caller may rename it at
// once.
inline bool writeFile(const QString &path, const void *data, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(static_cast<const char *>(data), size) == size;
}

// The runner's text report of the record, written a second after it ended.
inline QByteArray textReport(const TRezult &r, const QString &account)
{
    const LocalDateTime ended = fromDateTimeValue(r.DataTest);
    // addSecs wraps at midnight without moving the date.
    QString text = QStringLiteral("Дата тестирования: %1 %2\r\nТест прошел: %3, %4, %5\r\n\r\n"
                                  "--- Результаты тестирования ----\r\n")
                       .arg(ended.date.toString(u"dd.MM.yyyy"), ended.time.addSecs(1).toString(u"H:mm:ss"),
                            r.Fam.text(), r.Name.text(), r.Otch.text());
    for (int p = 1; p <= r.DanoOtvetov; ++p) {
        const TOtvet &o = r.otvet(p);
        text += QStringLiteral("Номер вопроса = %1,  Ответ = %2,  Статус = %3\r\n")
                    .arg(o.NomerVoprosa)
                    .arg(o.Otvet)
                    .arg(o.Verno ? QStringLiteral("ВЕРНО") : QStringLiteral("НЕВЕРНО"));
    }
    // arg() does not collapse the doubled percent sign, so both reach the report. A score of 25 is
    // written as 25,00.
    text += QStringLiteral("Оценка правильных ответов (%%) = %1 %\r\nУчётная запись: %2\r\n")
                .arg(QString::number(r.Procent, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), account);
    return Cp1251::encode(text);
}

inline bool generate(const QString &dir, int results, int folders)
{
    // The fixed seed makes equal arguments give equal records; an extra draw anywhere shifts all
    // the later ones.
    QRandomGenerator random(42);
    // The results of mkpath are not looked at: a folder that could not be made shows as a failed
    // write below.
    QDir(dir).mkpath(QStringLiteral("Tests"));
    QDir(dir).mkpath(QStringLiteral("Rezult"));
    QDir(dir).mkpath(QStringLiteral("Otchety"));
    std::vector<TTest> tests(TestCount, zeroRecord<TTest>());
    for (int t = 0; t < TestCount; ++t) {
        TTest &test = tests[t];
        test.VsegoVopros = Questions;
        test.Kol = Posed;
        test.KolMin = 20;
        test.NameTest.assign(QStringLiteral("Тест %1").arg(t + 1));
        for (int n = 1; n <= Questions; ++n) {
            TVopros &q = test.vopros(n);
            q.Vopros.assign(QStringLiteral("Вопрос %1 теста %2").arg(n).arg(t + 1));
            for (int k = 1; k <= VariantCount; ++k)
                q.variant(k).assign(QStringLiteral("Вариант %1").arg(k));
            // Keys run from 1 to 4, as the answers below do, so about a quarter of the answers are
            // right.
            q.PravOtvet = 1 + int(random.bounded(4));
        }
        if (!writeFile(QStringLiteral("%1/Tests/test%2.tst").arg(dir).arg(t + 1), &test, sizeof test))
            return false;
    }
    for (int f = 0; f < folders && folders > 1; ++f)
        QDir(dir).mkpath(QStringLiteral("Rezult/%1").arg(f, 3, 10, QLatin1Char('0')));
    for (int i = 0; i < results; ++i) {
        const TTest &test = tests[random.bounded(TestCount)];
        TRezult r = zeroRecord<TRezult>();
        r.Fam.assign(QStringLiteral("Фамилия%1").arg(i));
        r.Name.assign(QStringLiteral("Имя"));
        r.Otch.assign(QStringLiteral("Отчество"));
        // A hundred attempts share a day: attempt 250 falls on 45358, plus less than half a day.
        r.DataTest = 45356 + i / 100 + random.generateDouble() * 0.5;
        r.Vremya = random.bounded(3600) / 86400.0;
        r.DanoOtvetov = Posed;
        int right = 0;
        for (int p = 1; p <= Posed; ++p) {
            TOtvet &o = r.otvet(p);
            o.NomerVoprosa = p; // the same order for every attempt is enough for timing
            o.Otvet = 1 + int(random.bounded(4));
            o.Verno = o.Otvet == test.vopros(p).PravOtvet ? 1 : 0;
            right += o.Verno;
        }
        r.Procent = 100.0 * right / Posed;
        // Attempts go round the folders in turn: with 100 folders, attempt 250 lands in 050.
        const QString folder = folders > 1 ? QStringLiteral("%1/Rezult/%2").arg(dir).arg(i % folders, 3, 10, QLatin1Char('0'))
                                           : dir + QStringLiteral("/Rezult");
        if (!writeFile(QStringLiteral("%1/Фамилия%2_10-00-00.tst").arg(folder).arg(i, 6, 10, QLatin1Char('0')), &r, sizeof r))
            return false;
        const QByteArray report = textReport(r, QStringLiteral("uchenik%1").arg(i % 30));
        if (!writeFile(QStringLiteral("%1/Otchety/Rezult_Фамилия%2_Имя_Отчество_10-00-01.txt").arg(dir).arg(i, 6, 10, QLatin1Char('0')),
                       report.constData(), report.size()))
            return false;
    }
    return true;
}

} // namespace benchresults
