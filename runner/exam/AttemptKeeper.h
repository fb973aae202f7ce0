#pragma once

#include "Attempt.h"
#include "Checkpoint.h"
#include "CheckpointWriter.h"

#include <QDateTime>
#include <QObject>

#include <mutex>
#include <optional>

// Keeps the attempt in its checkpoint while it runs: after every move and
// every 15 seconds of the clock, written off the window's thread. The end is
// kept too, before the results file is written: an ended attempt is never
// offered again, and its record is written later if the program dies first.
class AttemptKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int EverySeconds = 15;

    struct Student {
        QString fam;
        QString name;
        QString otch;
    };

    // The attempt's test must be loaded. continued is the checkpoint the
    // attempt was taken up from, if any; a new attempt draws an identifier of
    // its own, and its file takes a name nobody holds.
    AttemptKeeper(const Attempt &attempt, const Student &student, const QString &testFile,
                  const QString &rezultDir, const std::optional<TCheckpoint> &continued,
                  CheckpointWriter::WriteFunction write = {}, QObject *parent = nullptr);

    QString path() const;
    // The checkpoint as the attempt stands now.
    TCheckpoint snapshot(const QDateTime &now = QDateTime::currentDateTime()) const;

    void save();
    void ticked(); // a tick of the clock: saves on every 15th second
    enum class Ending {
        Kept,    // the ended attempt is on disk
        NotKept, // its write failed: calling end() again tries once more
        Moved    // the attempt moved away (movedAway()): not this computer's to end
    };
    // The student ended the test: the checkpoint turns into the ended attempt
    // with the result record to be written (its percentage filled in), on
    // disk before this returns. Nothing is kept after it but by recorded().
    Ending end(const TRezult &rezult);
    // The ended attempt is on disk.
    bool endKept() const { return m_endKept; }
    // The results file is on disk: the checkpoint goes.
    void recorded();
    void flush() { m_writer.flush(); }
    CheckpointWriter &writer() { return m_writer; }

    // "Попытка продолжена после перерыва: ..." for the text report; empty for
    // an attempt that was never interrupted.
    QString reportLine() const;

    // A continued attempt: the interruption just ended, in seconds, adds to
    // the interruptions kept before it.
    void addPause(qint64 seconds);
    // Saves the attempt as it stands and waits until it is on disk: empty,
    // or the error's text when it could not be written.
    QString saveAndWait();

    // The name of the account the program runs under.
    static QString accountName();

    // What the student is told when the attempt moved away; empty while it is here.
    QString movedAway() const;

signals:
    // The first failed write, with the error's text; told once.
    void failed(const QString &text);
    // The attempt was continued at another computer, or ended there: from
    // now on it is kept there alone. Told once, with the text for the student.
    void moved(const QString &text);

private:
    void written(quint64 serial, const QString &error);
    // On the writer's thread: the first write of a new attempt takes a name
    // nobody holds, drawing another identifier while its name is taken.
    // Nothing is written once the attempt moved away.
    void write(const QByteArray &bytes);
    // Whether the checkpoint on disk says the attempt went on elsewhere: a
    // later continuation of it (another computer said "Да"), or its end.
    bool lookWhetherMoved(const QString &path);

    const Attempt &m_attempt;
    Student m_student;
    QString m_testFile;
    QString m_rezultDir;
    QByteArray m_testDigest;
    QString m_computer;
    QString m_account;
    double m_started;
    double m_interrupted = 0;
    int m_continuations = 0;
    qint64 m_paused = 0; // seconds the attempt was interrupted, in all
    quint64 m_serial = 0;
    bool m_failureTold = false;
    bool m_ended = false;
    bool m_endKept = false;                  // the ended attempt is on disk
    CheckpointWriter::WriteFunction m_write; // replaces a file whole
    bool m_injected = false;                 // a test's or a benchmark's folder
    mutable std::mutex m_nameMutex;          // the identifier and its file, for both threads
    std::uint8_t m_attemptId[AttemptIdSize];
    QString m_path;
    bool m_named = false;                    // the file has its name
    QString m_movedText;                     // set once the attempt moved away
    CheckpointWriter m_writer;
};
