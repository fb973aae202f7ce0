#pragma once

#include "Journal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The attempts still in progress, from the checkpoints (*.chk) the runner
// keeps directly in a results folder. They are no results: they never enter
// the journal, its marks, analysis, charts or exports.
namespace journal {

struct InProgressAttempt {
    enum class State {
        Running,     // "идёт": the checkpoint was renewed within the last minute
        Interrupted, // "прервана": older
        Abandoned    // "брошена": the student began the test anew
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
    State state = State::Interrupted;
};

struct InProgress {
    QList<InProgressAttempt> attempts; // running first, then by surname, name, patronymic
    QList<SkippedFile> skipped;        // damaged, foreign or future-version checkpoints
};

// A checkpoint renewed this recently counts as an attempt at work.
constexpr qint64 RunningWithinMs = 60 * 1000;

// Reads the checkpoints lying directly in the folders; subfolders and every
// other file are not looked at.
InProgress readInProgress(const QStringList &resultFolders,
                          const QDateTime &now = QDateTime::currentDateTimeUtc());

QString stateText(InProgressAttempt::State state);
// "12:30" minutes and seconds left, "время истекло" when none.
QString timeLeftText(qint64 seconds);

} // namespace journal
