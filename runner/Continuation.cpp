/*
 * Finds a student's interrupted attempt at a test and words what the student and the text report
 * are told about it. find() rebuilds the checkpoint's file name from the student's names and a
 * digest of the test as it reads now, so the same names and the same test lead back to the same
 * file. Its Found feeds offerText(), while timeUpText(), kept() and abandon() work from the
 * checkpoint inside it. No state is shared between the functions: everything travels in the
 * checkpoint.
 */
#include "Continuation.h"

#include "DateTimeValue.h"
#include "RecordFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace continuation {

namespace {

QString momentText(double value)
{
    const LocalDateTime at = fromDateTimeValue(value);
    if (!at.isValid())
        return QStringLiteral("(время неизвестно)");
    return at.date.toString(u"dd.MM.yyyy") + QStringLiteral(" в ") + at.time.toString(u"HH:mm:ss");
}

QString durationText(qint64 seconds)
{
    // A negative count is shown as zero. 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5
    // seconds, "1 ч 2 мин 5 с"; below an hour the hours are left out, so 59 gives "0 мин 59 с".
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const QString minSec = QStringLiteral("%1 мин %2 с").arg(seconds / 60 % 60).arg(seconds % 60);
    return hours > 0 ? QStringLiteral("%1 ч ").arg(hours) + minSec : minSec;
}

QString answeredText(const TCheckpoint &cp)
{
    return QStringLiteral("%1 из %2").arg(cp.DanoOtvetov).arg(cp.Kol);
}

} // namespace

// The kind, path and checkpoint are filled in only after every check has passed; each early return
// hands back Found as it was constructed, which stands for nothing to continue.
Found find(const QString &rezultDir, const QString &fam, const QString &name,
           const QString &otch, const QString &testPath, const QString &thisComputer,
           const QDateTime &now)
{
    Found found;
    TTest test = zeroRecord<TTest>();
    try {
        readTest(testPath, test);
    } catch (const FileError &) {
        return found; // the testing window tells what is wrong with the file
    }
    const QByteArray digest = checkpoint::testDigest(test);
    const QString path =
        rezultDir + QLatin1Char('/') + checkpoint::fileName(fam, name, otch, digest);
    if (!QFileInfo::exists(path))
        return found;
    const checkpoint::Read read = checkpoint::readFile(path);
    // An abandoned checkpoint is not offered again, and one whose Kol or KolMin differs from the
    // test's cannot be laid over it.
    if (read.status != checkpoint::Status::Ok || read.cp.Abandoned
        || read.cp.Kol != test.Kol || read.cp.KolMin != test.KolMin)
        return found;
    found.cp = read.cp;
    found.path = path;
    found.kind = checkpoint::secondsLeft(read.cp) > 0 ? Found::Kind::Offer : Found::Kind::TimeUp;
    const QString computer = read.cp.Computer.text();
    // Only an offer can carry goesOnAt: with the time used up there is nothing to go on with here.
    if (found.kind == Found::Kind::Offer && computer != thisComputer
        && checkpoint::renewedRecently(read.cp, QFileInfo(path).lastModified(), now))
        found.goesOnAt = computer;
    return found;
}

// All the values go into one arg() call, which replaces the places together: a computer name that
// itself contains "%2" is left as it is.
QString offerText(const Found &found)
{
    const TCheckpoint &cp = found.cp;
    if (!found.goesOnAt.isEmpty()) {
        // Two computers at one attempt would each end it with a result of its own.
        return QStringLiteral("Этот тест, похоже, сейчас идёт на компьютере «%1»: попытка записана там %2.\n"
                              "Дано ответов: %3. Осталось времени: %4.\n\n"
                              "Продолжить эту попытку здесь? Отвечайте «Да», только если на том компьютере "
                              "тест закрыт, иначе попытка пойдёт на двух компьютерах сразу. "
                              "Если ответить «Нет», тест начнётся заново.")
            .arg(found.goesOnAt, momentText(cp.Saved), answeredText(cp), durationText(checkpoint::secondsLeft(cp)));
    }
    return QStringLiteral("Вы уже начинали этот тест, и попытка была прервана %1.\n"
                          "Дано ответов: %2. Осталось времени: %3.\n\n"
                          "Продолжить эту попытку? Если ответить «Нет», тест начнётся заново.")
        .arg(momentText(cp.Saved), answeredText(cp), durationText(checkpoint::secondsLeft(cp)));
}

QString timeUpText(const TCheckpoint &cp)
{
    return QStringLiteral("Вы уже начинали этот тест, и попытка была прервана %1. Время на неё "
                          "истекло, поэтому она завершается с сохранёнными ответами "
                          "(дано ответов: %2).")
        .arg(momentText(cp.Saved), answeredText(cp));
}

QString reportLine(double interrupted, int continuations)
{
    QString line = QStringLiteral("Попытка продолжена после перерыва: прервана ")
                   + momentText(interrupted);
    // The count is added from the second interruption on: 1 gives only the moment, 3 adds
    // "(перерывов: 3)".
    if (continuations > 1)
        line += QStringLiteral(" (перерывов: %1)").arg(continuations);
    return line + QLatin1Char('.');
}

// The marked copy is written before the original is removed, so an exception while writing leaves
// the original in place. cp is taken by value, and the caller's checkpoint keeps its flag.
void abandon(const QString &path, TCheckpoint cp)
{
    cp.Abandoned = 1;
    const QString folder = QFileInfo(path).absolutePath();
    writeNewFile(folder + QLatin1Char('/') + checkpoint::abandonedFileName(cp),
                 checkpoint::encode(cp));
    if (!QFile::remove(path))
        throw FileError::fromErrno(EACCES, path);
}

Attempt::Kept kept(const TCheckpoint &cp)
{
    Attempt::Kept k;
    // The checkpoint's arrays count from 0 and the attempt's from 1: place 1 is taken from
    // Poryadok[0]. The order is copied for all Kol questions, the answers only as far as they were
    // given.
    for (int p = 1; p <= cp.Kol; ++p)
        k.poryadok[p] = cp.Poryadok[p - 1];
    for (int p = 1; p <= cp.DanoOtvetov; ++p)
        k.otvety[p] = cp.Otvety[p - 1];
    k.tek = cp.Tek;
    k.danoOtvetov = cp.DanoOtvetov;
    k.selected = cp.Selected;
    k.clockSeconds = cp.ClockSeconds;
    return k;
}

} // namespace continuation
