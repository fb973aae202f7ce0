#pragma once

// Result and test records for the journal's suites, written byte by byte as
// the runner and the editor leave them.

#include "DateTimeValue.h"
#include "FileBytes.h"
#include "Journal.h"
#include "Records.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

// One answer entry: the question shown, the variant chosen, counted right or not.
struct Given {
    int question;
    int variant;
    bool right;
};

// A sound result record of the answers given, Procent as the runner stores it.
inline TRezult resultRecord(const QString &fam, const QList<Given> &answers,
                            const QDateTime &when = QDateTime(QDate(2024, 3, 5), QTime(10, 15, 30)),
                            double vremya = durationValue(0, 12, 5), const QString &name = QStringLiteral("Иван"),
                            const QString &otch = QStringLiteral("Иванович"))
{
    TRezult r = zeroRecord<TRezult>();
    r.Fam.assign(fam);
    r.Name.assign(name);
    r.Otch.assign(otch);
    r.DataTest = toDateTimeValue(when);
    r.Vremya = vremya;
    r.DanoOtvetov = int(answers.size());
    int right = 0;
    for (int p = 1; p <= answers.size(); ++p) {
        const Given &g = answers.at(p - 1);
        r.otvet(p).NomerVoprosa = g.question;
        r.otvet(p).Otvet = g.variant;
        r.otvet(p).Verno = g.right ? 1 : 0;
        right += g.right ? 1 : 0;
    }
    r.Procent = answers.isEmpty() ? 0 : right * 100.0 / answers.size();
    return r;
}

// The runner's text report of the record, as its file holds it (Windows-1251,
// CR LF after every line): written at `written`, the time of day in the
// user's long format `timeFormat`, and ending with the account line when an
// account is given (an older runner wrote none), then the lines of `after`.
inline QByteArray textReport(const TRezult &r, const QDateTime &written, const QString &account = {},
                             const QString &timeFormat = QStringLiteral("H:mm:ss"), const QStringList &after = {})
{
    QStringList lines{QStringLiteral("Дата тестирования: ") + written.date().toString(u"dd.MM.yyyy") + QLatin1Char(' ')
                          + QLocale(QLocale::English).toString(written.time(), timeFormat),
                      QStringLiteral("Тест прошел: %1, %2, %3").arg(r.Fam.text(), r.Name.text(), r.Otch.text()), QString(),
                      QStringLiteral("--- Результаты тестирования ----")};
    int right = 0;
    for (int p = 1; p <= r.DanoOtvetov; ++p) {
        const TOtvet &o = r.otvet(p);
        lines << QStringLiteral("Номер вопроса = %1,  Ответ = %2,  Статус = %3")
                     .arg(o.NomerVoprosa)
                     .arg(o.Otvet)
                     .arg(o.Verno ? QStringLiteral("ВЕРНО") : QStringLiteral("НЕВЕРНО"));
        right += o.Verno ? 1 : 0;
    }
    lines << QStringLiteral("Оценка правильных ответов (%%) = ")
                 + QString::number(100.0 * right / r.DanoOtvetov, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))
                 + QStringLiteral(" %");
    if (!account.isEmpty())
        lines << QStringLiteral("Учётная запись: ") + account;
    lines << after;
    QByteArray bytes;
    for (const QString &line : std::as_const(lines))
        bytes += Cp1251::encode(line) + "\r\n";
    return bytes;
}

// A test of `count` questions; question n is "Вопрос n" with variants "n.1".."n.4"
// and the right variant keys[n - 1] (or n mod 4 + 1 past the keys given).
inline TTest testRecord(const QString &name, int count, const QList<int> &keys = {}, int kol = 0)
{
    TTest t = zeroRecord<TTest>();
    t.VsegoVopros = static_cast<std::uint8_t>(count);
    t.Kol = static_cast<std::uint8_t>(kol > 0 ? kol : count);
    t.KolMin = 20;
    t.NameTest.assign(name);
    for (int n = 1; n <= count; ++n) {
        TVopros &q = t.vopros(n);
        q.Vopros.assign(QStringLiteral("Вопрос %1").arg(n));
        for (int k = 1; k <= VariantCount; ++k)
            q.variant(k).assign(QStringLiteral("%1.%2").arg(n).arg(k));
        q.PravOtvet = n <= keys.size() ? keys.at(n - 1) : n % 4 + 1;
    }
    return t;
}

// The answers a student gives to `questions` of test t, right where `rightOnes` says so:
// a wrong answer picks the variant after the right one.
inline QList<Given> answersTo(const TTest &t, const QList<int> &questions, const QList<bool> &rightOnes)
{
    QList<Given> given;
    for (int i = 0; i < questions.size(); ++i) {
        const int q = questions.at(i);
        const int key = t.vopros(q).PravOtvet;
        const bool right = rightOnes.at(i);
        given.append({q, right ? key : key % 4 + 1, right});
    }
    return given;
}

// A program folder with Tests, Picture and Rezult beneath it.
inline void makeProgramFolders(const QString &dir)
{
    for (const char *sub : {"Tests", "Picture", "Rezult"})
        QDir(dir).mkpath(QLatin1String(sub));
}

// The bytes as a file of their own, its folders made as needed.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeBytes(path, bytes);
}

// The file's inode, 0 when it cannot be looked at: the same inode after a
// write tells a file written over in place from one written aside and renamed.
inline quint64 inodeOf(const QString &file)
{
    struct stat info;
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

// The folder's time of change set back, as if nothing had been added: what a
// file system whose clock ticks coarsely shows for a change within one tick.
inline void setChangeTime(const QString &folder, std::int64_t ns)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) != 0)
        qFatal("cannot set the time of %s", qPrintable(folder));
}

template <typename Record>
void writeRecord(const QString &path, const Record &record)
{
    static_assert(std::is_same_v<Record, TRezult> || std::is_same_v<Record, TTest>);
    writeFile(path, bytesOf(record));
}

namespace journal {
// How QCOMPARE shows a skipped file.
inline char *toString(const SkippedFile &s)
{
    return QTest::toString(s.path + QStringLiteral(": ") + s.reason);
}
} // namespace journal
