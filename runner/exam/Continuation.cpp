#include "Continuation.h"

#include "DateTimeValue.h"
#include "FileNames.h"
#include "RecordFile.h"
#include "Report.h"
#include "ReportFiles.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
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
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const QString minSec = QStringLiteral("%1 мин %2 с").arg(seconds / 60 % 60).arg(seconds % 60);
    return hours > 0 ? QStringLiteral("%1 ч ").arg(hours) + minSec : minSec;
}

QString answeredText(const TCheckpoint &cp)
{
    return QStringLiteral("%1 из %2").arg(cp.DanoOtvetov).arg(cp.Kol);
}

// The text report is written after the results file and before the ended
// checkpoint goes, so an attempt killed before it has none. Its name is the
// names and the second the attempt ended at, with "_2" or the computer's name
// added when taken.
void writeMissingTextReport(const TCheckpoint &cp, const QString &reportDir)
{
    const LocalDateTime ended = fromDateTimeValue(cp.Rezult.DataTest);
    const QString path = Report::textReportPath(reportDir, cp.Rezult, ended.time);
    const QString stem = QFileInfo(path).completeBaseName();
    const QStringList taken = QDir(reportDir).entryList(QDir::Files);
    const bool reported = std::any_of(taken.begin(), taken.end(), [&](const QString &file) {
        return file.startsWith(stem) && file.endsWith(QStringLiteral(".txt"))
            && (file.size() == stem.size() + 4 || file.at(stem.size()) == QLatin1Char('_'));
    });
    if (reported)
        return;
    QStringList added{ReportFiles::accountLine(cp.Account.text())};
    if (cp.Continuations > 0)
        added << reportLine(cp.Interrupted, cp.Continuations, cp.PausedSeconds);
    ReportFiles::Outcome out;
    ReportFiles::writeTextReport(cp.Rezult, reportDir, QDateTime(ended.date, ended.time), added, out);
    // Without its report the record would name no account: both wait for
    // the next registration.
    if (out.textReportPath.isEmpty())
        throw FileError(FileError::Cause::Other, EIO, reportDir);
}

} // namespace

QString keptAccount(const QString &account)
{
    ShortStr<63> kept{};
    kept.assign(account);
    return kept.text();
}

qint64 Found::secondsLeft() const
{
    return checkpoint::secondsLeft(cp) - pausedSeconds;
}

Found find(const QString &rezultDir, const QString &reportDir, const QString &fam, const QString &name,
           const QString &otch, const TTest &test, const QString &account, const QDateTime &now)
{
    Found found;
    const QString own = keptAccount(account);
    const QString prefix = checkpoint::namePrefix(fam, name, otch, checkpoint::testDigest(test));
    const QDir dir(rezultDir);
    // Every attempt of these names at this test: the names are compared as
    // they are, since the surname may hold what a pattern would take as one.
    const QStringList names = dir.entryList({QLatin1Char('*') + checkpoint::Extension},
                                            QDir::Files | QDir::System);
    for (const QString &file : names) {
        if (!file.startsWith(prefix))
            continue;
        const QString path = dir.filePath(file);
        const checkpoint::Read read = checkpoint::readFile(path);
        if (read.status != checkpoint::Status::Ok || !checkpoint::disagreement(read.cp, test).isEmpty())
            continue;
        const bool ours = read.cp.Account.text() == own;
        switch (read.cp.State) {
        case AttemptState::Abandoned:
            if (ours)
                found.abandoned.append(path);
            continue;
        case AttemptState::Ended:
            // Its record and report are owed whoever registers: writing them
            // shows nothing, and they name the attempt's own account.
            try {
                settleEnded(path, read.cp, reportDir);
            } catch (const FileError &) {
            }
            continue;
        case AttemptState::Running:
            break;
        }
        if (!ours) {
            found.othersAttempt = true;
            continue;
        }
        // Of several (another computer's still running, an older one
        // interrupted), the one kept last.
        if (found.kind != Found::Kind::None && found.cp.SavedUtcMs >= read.cp.SavedUtcMs)
            continue;
        found.cp = read.cp;
        found.path = path;
        found.kind = Found::Kind::Offer;
    }
    if (found.kind == Found::Kind::None)
        return found;
    // The interruption since the checkpoint was last kept, by the later of the
    // moment it says (the student's computer's clock) and its file's time of
    // change (the file server's): one clock set wrong does not take a
    // student's time. A clock set back makes it none.
    const QDateTime changed = QFileInfo(found.path).lastModified();
    const qint64 keptMs = std::max<qint64>(found.cp.SavedUtcMs, changed.isValid() ? changed.toMSecsSinceEpoch() : 0);
    found.pausedSeconds = std::max<qint64>(0, (now.toMSecsSinceEpoch() - keptMs) / 1000);
    if (found.secondsLeft() <= 0)
        found.kind = Found::Kind::TimeUp;
    else if (checkpoint::renewedRecently(found.cp, QFileInfo(found.path).lastModified(), now))
        found.goesOnAt = found.cp.Computer.text();
    return found;
}

void settleEnded(const QString &path, const TCheckpoint &cp, const QString &reportDir)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList copies = checkpoint::recordsBeside(folder, cp.Rezult);
    const auto unfinished = [](const QString &file) {
        return QFileInfo(file).fileName().startsWith(QLatin1Char('.'));
    };
    // The text report, which names the account, comes before the record:
    // no record is ever left without its account.
    writeMissingTextReport(cp, reportDir);
    if (std::all_of(copies.begin(), copies.end(), unfinished)) {
        const LocalDateTime ended = fromDateTimeValue(cp.Rezult.DataTest);
        const QString name =
            QFileInfo(resultsFilePath(QString(), cp.Rezult.Fam.text(), ended.time)).fileName();
        writeResults(folder + QLatin1Char('/') + name, cp.Rezult);
    }
    for (const QString &file : copies) {
        if (unfinished(file))
            QFile::remove(file);
    }
    if (!QFile::remove(path) && QFileInfo::exists(path))
        throw FileError::fromErrno(EACCES, path);
}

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
            .arg(found.goesOnAt, momentText(cp.Saved), answeredText(cp), durationText(found.secondsLeft()));
    }
    return QStringLiteral("Вы уже начинали этот тест, и попытка была прервана %1.\n"
                          "Дано ответов: %2. Осталось времени: %3.\n\n"
                          "Продолжить эту попытку? Если ответить «Нет», тест начнётся заново.")
        .arg(momentText(cp.Saved), answeredText(cp), durationText(found.secondsLeft()));
}

QString goesOnText(const Found &found)
{
    return QStringLiteral("Вы уже начинали этот тест, и попытка была прервана %1. По правилам теста "
                          "начать его заново нельзя, поэтому прерванная попытка продолжается.\n"
                          "Дано ответов: %2. Осталось времени: %3.")
        .arg(momentText(found.cp.Saved), answeredText(found.cp), durationText(found.secondsLeft()));
}

QString timeUpText(const TCheckpoint &cp)
{
    return QStringLiteral("Вы уже начинали этот тест, и попытка была прервана %1. Время на неё "
                          "истекло, поэтому она завершается с сохранёнными ответами "
                          "(дано ответов: %2).")
        .arg(momentText(cp.Saved), answeredText(cp));
}

QString reportLine(double interrupted, int continuations, qint64 pausedSeconds)
{
    QString line = QStringLiteral("Попытка продолжена после перерыва: прервана ")
                   + momentText(interrupted);
    if (continuations > 1)
        line += QStringLiteral(" (перерывов: %1)").arg(continuations);
    return line + QStringLiteral("; перерывы длились %1 и входят во время тестирования.")
                      .arg(durationText(pausedSeconds));
}

void abandon(const QString &path, TCheckpoint cp)
{
    cp.State = AttemptState::Abandoned;
    const QString folder = QFileInfo(path).absolutePath();
    writeNewFile(folder + QLatin1Char('/') + checkpoint::abandonedFileName(cp),
                 checkpoint::encode(cp));
    if (!QFile::remove(path))
        throw FileError::fromErrno(EACCES, path);
}

Attempt::Kept kept(const TCheckpoint &cp)
{
    Attempt::Kept k;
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
