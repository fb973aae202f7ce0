#pragma once

#include "Journal.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

// The attempts still in progress, from the checkpoints (*.chk) the runner
// keeps directly in a results folder. They are no results: they never enter
// the journal, its marks, analysis, charts or exports.
namespace journal {

struct InProgressAttempt {
    enum class State {
        Running,     // "идёт": the checkpoint was renewed within the last minute
        Interrupted, // "прервана": older
        Abandoned,   // "брошена": the student began the test anew
        Ended        // "завершена": ended, but its results file is not written yet
    };

    QString path;
    QString fam;
    QString name;
    QString otch;
    QString testName;
    QString testFile;
    int answered = 0; // positions reached, as the runner counts "Дано ответов"
    int kol = 0;
    qint64 secondsLeft = 0; // on the clock when the checkpoint was written
    QString computer;
    QDateTime saved;
    QString account; // the login account that ran it
    int continuations = 0; // how often it was continued after an interruption
    State state = State::Interrupted;
};

struct InProgress {
    QList<InProgressAttempt> attempts; // running first, then by surname, name, patronymic
    QList<SkippedFile> skipped;        // damaged, foreign or future-version checkpoints
};

// Reads the checkpoints lying directly in the folders; subfolders and every
// other file are not looked at.
InProgress readInProgress(const QStringList &resultFolders,
                          const QDateTime &now = QDateTime::currentDateTimeUtc());

// What one look at a results folder found, for the next look: listing a
// folder of 100,000 results to find its few checkpoints costs more than
// reading them, so it is listed again only when it changed.
struct CheckpointFolder {
    std::int64_t listedAt = -1; // the folder's time of change when it was last listed; -1 for never
    bool settled = false;       // listed twice at that time of change: a change that fell within
                                // the same tick of the file system's clock was seen too
    QStringList checkpoints;    // the names of the checkpoints it held then
};
using CheckpointFolders = QHash<QString, CheckpointFolder>;

struct CheckpointLook {
    InProgress found;
    CheckpointFolders folders; // to be given to the next look
    int listed = 0;            // folders listed by this look
};

// The same as readInProgress, looking again: a folder is listed only when
// its time of change moved since `known` was taken, when it is in `relist`
// (the system told that it changed) or when it never was; otherwise only the
// checkpoints known in it are read again, so that an attempt whose checkpoint
// is not renewed turns interrupted on time.
CheckpointLook lookAtCheckpoints(const QStringList &resultFolders, const CheckpointFolders &known,
                                 const QSet<QString> &relist,
                                 const QDateTime &now = QDateTime::currentDateTimeUtc());

QString stateText(InProgressAttempt::State state);
// The state, and that the attempt was continued after a break when it was:
// "идёт; продолжена после перерыва (перерывов: 2)".
QString stateText(const InProgressAttempt &a);
// "12:30" minutes and seconds left, "время истекло" when none.
QString timeLeftText(qint64 seconds);

} // namespace journal
