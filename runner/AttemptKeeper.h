#pragma once

#include "Attempt.h"
#include "Checkpoint.h"
#include "CheckpointWriter.h"

#include <QDateTime>
#include <QObject>

#include <optional>

// Keeps the attempt in its checkpoint while it runs: after every move and
// every 15 seconds of the clock, written off the window's thread, and removed
// once the results file is on disk.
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
    // attempt was taken up from, if any.
    AttemptKeeper(const Attempt &attempt, const Student &student, const QString &testFile,
                  const QString &rezultDir, const std::optional<TCheckpoint> &continued,
                  CheckpointWriter::WriteFunction write = {}, QObject *parent = nullptr);

    const QString &path() const { return m_writer.path(); }
    // The checkpoint as the attempt stands now.
    TCheckpoint snapshot(const QDateTime &now = QDateTime::currentDateTime()) const;

    void save();
    void ticked(); // a tick of the clock: saves on every 15th second
    // The end: with the results file on disk the checkpoint goes; without it
    // the latest state stays, so that nothing answered is lost.
    void finish(bool resultsOnDisk);
    void flush() { m_writer.flush(); }
    CheckpointWriter &writer() { return m_writer; }

    // "Попытка продолжена после перерыва: ..." for the text report; empty for
    // an attempt that was never interrupted.
    QString reportLine() const;

signals:
    // The first failed write, with the error's text; told once.
    void failed(const QString &text);

private:
    void written(quint64 serial, const QString &error);

    const Attempt &m_attempt;
    Student m_student;
    QString m_testFile;
    QByteArray m_testDigest;
    QString m_computer;
    double m_started;
    double m_interrupted = 0;
    int m_continuations = 0;
    quint64 m_serial = 0;
    bool m_failureTold = false;
    bool m_finished = false;
    CheckpointWriter m_writer;
};
