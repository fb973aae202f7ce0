/*
 * Finds the checkpoints lying directly in the results folders and describes the attempts they
 * belong to. lookAtCheckpoints takes the folder states of an earlier look as known and returns new
 * ones in look.folders, so that a folder whose time stands still need not be listed again. Only
 * the lists of names are kept this way: each checkpoint is read afresh at every look, as its
 * contents can change without moving the folder's time.
 */
#include "InProgress.h"

#include "Checkpoint.h"
#include "FolderState.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace journal {

namespace {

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
    // An attempt past its time is shown with 0 seconds left, never a negative number.
    a.secondsLeft = std::max<qint64>(checkpoint::secondsLeft(cp), 0);
    a.computer = cp.Computer.text();
    a.saved = checkpoint::savedLocal(cp);
    a.account = cp.Account.text();
    a.continuations = std::max(cp.Continuations, 0);
    // A state recorded as abandoned or ended decides by itself. Otherwise the time of the last
    // renewal tells a running attempt from an interrupted one, so the answer depends on now as
    // well as on the file.
    if (cp.State == AttemptState::Abandoned)
        a.state = InProgressAttempt::State::Abandoned;
    else if (cp.State == AttemptState::Ended)
        a.state = InProgressAttempt::State::Ended;
    else if (checkpoint::renewedRecently(cp, file.lastModified(), now))
        a.state = InProgressAttempt::State::Running;
    else
        a.state = InProgressAttempt::State::Interrupted;
    return a;
}

// The names of the checkpoints lying in the folder, as a file manager shows
// them: plain files (or links to them), not hidden, sorted.
QStringList checkpointsIn(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    // Most entries are results: told apart by their last bytes, before any text is made.
    static const QByteArray suffix = checkpoint::Extension.toLatin1();
    while (const dirent *entry = ::readdir(dir)) {
        const std::size_t length = std::strlen(entry->d_name);
        // The length is tested before the pointer is moved back by the suffix, which would
        // otherwise start before a shorter name.
        if (entry->d_name[0] == '.' || length < std::size_t(suffix.size())
            || qstrnicmp(entry->d_name + length - suffix.size(), suffix.constData(), suffix.size()) != 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        unsigned char type = entry->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat info;
            // This look follows links: one to a plain file is kept, while one to a folder or to
            // nothing is dropped.
            type = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG)
            names.append(name);
    }
    ::closedir(dir);
    names.sort();
    return names;
}

} // namespace

InProgress readInProgress(const QStringList &resultFolders, const QDateTime &now)
{
    // With nothing known, the look keeps no state from earlier calls, and the folder states it
    // returns are dropped.
    return lookAtCheckpoints(resultFolders, {}, {}, now).found;
}

CheckpointLook lookAtCheckpoints(const QStringList &resultFolders, const CheckpointFolders &known,
                                 const QSet<QString> &relist, const QDateTime &now)
{
    CheckpointLook look;
    InProgress &found = look.found;
    for (const QString &folder : resultFolders) {
        CheckpointFolder k = known.value(folder);
        // Read before the folder is listed, so that an entry added during the listing gives a
        // different time at the next look.
        const std::int64_t changedAt = folderChangeTime(folder);
        // A list is used again only after two listings at the same time, since a change within one
        // tick of the clock leaves the time as it was. If the time moves from 90 to 100, the first
        // look lists and leaves settled false, the second lists again and sets it, and the third
        // uses the list.
        if (relist.contains(folder) || changedAt < 0 || changedAt != k.listedAt || !k.settled) {
            // Compares with the time of the previous listing, so it has to come before listedAt is
            // overwritten.
            k.settled = changedAt >= 0 && changedAt == k.listedAt;
            k.listedAt = changedAt;
            k.checkpoints = checkpointsIn(folder);
            ++look.listed;
        }
        QStringList kept;
        for (const QString &name : std::as_const(k.checkpoints)) {
            const QFileInfo file(folder + QLatin1Char('/') + name);
            if (!file.exists()) {
                k.listedAt = -1; // gone, and the folder's time did not tell: listed at the next look
                continue;
            }
            kept.append(name);
            const checkpoint::Read read = checkpoint::readFile(file.absoluteFilePath());
            // An unreadable checkpoint is told of with its reason and does not stop the look at
            // the others.
            if (read.status != checkpoint::Status::Ok)
                found.skipped.append({file.absoluteFilePath(), read.reason});
            // An ended attempt whose record lies beside it is a result, shown in the journal.
            else if (read.cp.State != AttemptState::Ended
                     || checkpoint::recordsBeside(folder, read.cp.Rezult).isEmpty())
                found.attempts.append(attemptOf(read.cp, file, now));
        }
        // Names whose files are gone are dropped here, so a list used again does not bring them
        // back.
        k.checkpoints = std::move(kept);
        look.folders.insert(folder, std::move(k));
    }
    // Groups the attempts by state in the order of the enum's values, then by the names typed;
    // attempts equal in all of these stay in the order they were found.
    std::stable_sort(found.attempts.begin(), found.attempts.end(),
                     [](const InProgressAttempt &a, const InProgressAttempt &b) {
                         return std::tuple(int(a.state), a.fam, a.name, a.otch)
                                < std::tuple(int(b.state), b.fam, b.name, b.otch);
                     });
    return look;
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
    case InProgressAttempt::State::Ended:
        return QStringLiteral("завершена, результат ещё не записан");
    }
    return QString();
}

QString stateText(const InProgressAttempt &a)
{
    QString text = stateText(a.state);
    // One continuation adds only the first phrase; with three, the count follows it as
    // "(перерывов: 3)".
    if (a.continuations > 0)
        text += QStringLiteral("; продолжена после перерыва");
    if (a.continuations > 1)
        text += QStringLiteral(" (перерывов: %1)").arg(a.continuations);
    return text;
}

QString timeLeftText(qint64 seconds)
{
    if (seconds <= 0)
        return QStringLiteral("время истекло");
    // Minutes are not carried into hours and seconds take two digits: 605 gives "10:05", 3725
    // gives "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace journal
