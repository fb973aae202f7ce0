#pragma once

#include "Attempt.h"
#include "Checkpoint.h"

#include <QString>

// Whether a student who registers again takes up an interrupted attempt: the
// checkpoint of the same three names at the same test (the same bytes), read
// from the Rezult folder that every computer of the lab may share.
namespace continuation {

struct Found {
    enum class Kind {
        None,   // nothing kept, or nothing usable: a new attempt as always
        Offer,  // time is left: the student is asked whether to continue
        TimeUp  // the time ran out meanwhile: the attempt ends at once
    };
    Kind kind = Kind::None;
    TCheckpoint cp{};
    QString path;
    // The computer the attempt seems to go on at now: the one that renewed
    // the checkpoint within the last minute, whatever its name (the lab's
    // computers may share one). Empty otherwise.
    QString goesOnAt;
    // The time since the checkpoint was written: it counts on the attempt's
    // clock, since the clock is the wall clock's, interruptions included.
    qint64 pausedSeconds = 0;
    // Another account has an attempt of these names at this test: it is
    // never offered, ended or abandoned here.
    bool othersAttempt = false;
    // This account's abandoned attempts of these names at this test.
    QStringList abandoned;

    // Seconds left on the clock now.
    qint64 secondsLeft() const;
};

// A damaged, foreign or future-version checkpoint is never an error here: it
// is passed over. test is the test as the attempt read it, so that a file
// saved over meanwhile cannot tie the attempt to another version's checkpoint.
// Only an attempt of account (the login account asking) is found. An attempt of these names at this
// test that ended but whose results file was not written (the program died
// in between) gets its results file and its text report (into reportDir)
// now, and is never offered again.
Found find(const QString &rezultDir, const QString &reportDir, const QString &fam, const QString &name,
           const QString &otch, const TTest &test, const QString &account,
           const QDateTime &now = QDateTime::currentDateTimeUtc());

// The account's name as a checkpoint keeps it.
QString keptAccount(const QString &account);

// The question put to the student, and the message for a time that ran out.
QString offerText(const Found &found);
QString timeUpText(const TCheckpoint &cp);
// The interrupted attempt goes on without a choice (the test's rules limit
// the attempts): what the student is told.
QString goesOnText(const Found &found);
// The line the text report adds after its usual ones: when the attempt was
// last interrupted, how often, and how long the interruptions took in all.
QString reportLine(double interrupted, int continuations, qint64 pausedSeconds);

// The student chose a new attempt: the checkpoint stays for the teacher,
// marked abandoned under a name of its own. Throws FileError.
void abandon(const QString &path, TCheckpoint cp);

// An ended attempt kept at path: its results file is written beside it
// unless one holds its record already, and its text report into reportDir
// unless a report of these names at that second is there (a report that
// cannot be written is not asked for again). Whole copies of the record left
// by a write that did not finish go, and then the checkpoint. Throws
// FileError; whatever is not done then is done at the next registration.
void settleEnded(const QString &path, const TCheckpoint &cp, const QString &reportDir);

Attempt::Kept kept(const TCheckpoint &cp);

} // namespace continuation
