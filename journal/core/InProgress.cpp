#include "InProgress.h"

#include "Checkpoint.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace journal {

namespace {

// Either the checkpoint's own moment (the student's computer) or the file's
// time of change (the file server) close to now: one clock set wrong does not
// make a class at work look interrupted.
bool renewedRecently(const TCheckpoint &cp, const QFileInfo &file, const QDateTime &now)
{
    const qint64 ownAge = std::abs(now.toMSecsSinceEpoch() - cp.SavedUtcMs);
    const qint64 fileAge = std::abs(file.lastModified().msecsTo(now));
    return std::min(ownAge, fileAge) <= RunningWithinMs;
}

InProgressAttempt attemptOf(const TCheckpoint &cp, const QFileInfo &file, const QDateTime &now)
{
    InProgressAttempt a;
    a.path = file.absoluteFilePath();
    a.fam = cp.Fam.text();
    a.name = cp.Name.text();
    a.otch = cp.Otch.text();
    a.testName = cp.NameTest.text();
    a.testFile = cp.TestFile.text();
    a.answered = cp.DanoOtvetov;
    a.kol = cp.Kol;
    a.secondsLeft = std::max<qint64>(checkpoint::secondsLeft(cp), 0);
    a.computer = cp.Computer.text();
    a.saved = checkpoint::savedLocal(cp);
    if (cp.Abandoned)
        a.state = InProgressAttempt::State::Abandoned;
    else if (renewedRecently(cp, file, now))
        a.state = InProgressAttempt::State::Running;
    else
        a.state = InProgressAttempt::State::Interrupted;
    return a;
}

} // namespace

InProgress readInProgress(const QStringList &resultFolders, const QDateTime &now)
{
    InProgress found;
    for (const QString &folder : resultFolders) {
        const QFileInfoList files = QDir(folder).entryInfoList(
            {QStringLiteral("*") + checkpoint::Extension}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            const checkpoint::Read read = checkpoint::readFile(file.absoluteFilePath());
            if (read.status == checkpoint::Status::Ok)
                found.attempts.append(attemptOf(read.cp, file, now));
            else
                found.skipped.append({file.absoluteFilePath(), read.reason});
        }
    }
    std::stable_sort(found.attempts.begin(), found.attempts.end(),
                     [](const InProgressAttempt &a, const InProgressAttempt &b) {
                         return std::tuple(int(a.state), a.fam, a.name, a.otch)
                                < std::tuple(int(b.state), b.fam, b.name, b.otch);
                     });
    return found;
}

QString stateText(InProgressAttempt::State state)
{
    switch (state) {
    case InProgressAttempt::State::Running:
        return QStringLiteral("идёт");
    case InProgressAttempt::State::Interrupted:
        return QStringLiteral("прервана");
    case InProgressAttempt::State::Abandoned:
        return QStringLiteral("брошена");
    }
    return QString();
}

QString timeLeftText(qint64 seconds)
{
    if (seconds <= 0)
        return QStringLiteral("время истекло");
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace journal
