/*
 * Turns the running attempt into numbered checkpoints and passes them to a writer. save and ticked
 * take a snapshot, encode it and submit it; finish makes the last one or removes the file, after
 * which nothing more is saved. The attempt is held by reference and read afresh for each snapshot,
 * so it must outlive the keeper.
 */
#include "AttemptKeeper.h"

#include "Continuation.h"
#include "DateTimeValue.h"

#include <QFile>
#include <QSysInfo>

#include <cstring>

AttemptKeeper::AttemptKeeper(const Attempt &attempt, const Student &student,
                             const QString &testFile, const QString &rezultDir,
                             const std::optional<TCheckpoint> &continued,
                             CheckpointWriter::WriteFunction write, QObject *parent)
    : QObject(parent), m_attempt(attempt), m_student(student), m_testFile(testFile),
      m_testDigest(checkpoint::testDigest(attempt.test())),
      m_computer(QSysInfo::machineHostName()),
      m_started(toDateTimeValue(QDateTime::currentDateTime())),
      m_writer(rezultDir + QLatin1Char('/')
                   + checkpoint::fileName(student.fam, student.name, student.otch, m_testDigest),
               std::move(write))
{
    // An attempt taken up again keeps its first start time, remembers when it was last saved as
    // the moment of the break, and numbers its saves onward: after serial 41 the next is 42.
    if (continued) {
        m_started = continued->Started;
        m_interrupted = continued->Saved;
        m_continuations = continued->Continuations + 1;
        m_serial = continued->Serial;
    }
    connect(&m_writer, &CheckpointWriter::written, this, &AttemptKeeper::written);
}

TCheckpoint AttemptKeeper::snapshot(const QDateTime &now) const
{
    TCheckpoint cp;
    // Zeroing first gives the answers not yet given, and any other entries left unfilled, a
    // definite value.
    std::memset(&cp, 0, sizeof cp);
    cp.Serial = m_serial;
    cp.Fam.assign(m_student.fam);
    cp.Name.assign(m_student.name);
    cp.Otch.assign(m_student.otch);
    cp.TestFile.assign(m_testFile);
    cp.NameTest = m_attempt.test().NameTest;
    cp.Computer.assign(m_computer);
    std::memcpy(cp.TestDigest, m_testDigest.constData(), CheckpointDigestSize);
    cp.Kol = m_attempt.test().Kol;
    cp.KolMin = m_attempt.test().KolMin;
    cp.Tek = m_attempt.Tek;
    cp.DanoOtvetov = m_attempt.DanoOtvetov;
    cp.Selected = m_attempt.selectedVariant();
    cp.Continuations = m_continuations;
    // Positions count from 1 in the attempt and from 0 in the checkpoint's arrays. The order is
    // stored for all the questions, answers only for those given.
    for (int p = 1; p <= cp.Kol; ++p)
        cp.Poryadok[p - 1] = m_attempt.poryadok(p);
    for (int p = 1; p <= cp.DanoOtvetov; ++p)
        cp.Otvety[p - 1] = m_attempt.rezult().otvet(p);
    cp.ClockSeconds = m_attempt.clockSeconds();
    cp.Started = m_started;
    cp.Saved = toDateTimeValue(now);
    cp.SavedUtcMs = now.toMSecsSinceEpoch();
    cp.Interrupted = m_interrupted;
    return cp;
}

void AttemptKeeper::save()
{
    if (m_finished)
        return;
    // Raised before the snapshot, so the serial inside the checkpoint equals the one submitted
    // with it.
    ++m_serial;
    m_writer.submit(m_serial, checkpoint::encode(snapshot()));
}

void AttemptKeeper::ticked()
{
    // Goes by the clock's value, not by the time since the last save: 30 saves, 31 does not.
    if (m_attempt.clockSeconds() % EverySeconds == 0)
        save();
}

void AttemptKeeper::finish(bool resultsOnDisk)
{
    if (m_finished)
        return;
    if (resultsOnDisk) {
        // The writer is stopped before the removal, as a write landing later would bring the file
        // back.
        m_writer.stop();
        QFile::remove(path());
    } else {
        save();
        m_writer.flush();
        m_writer.stop();
    }
    // Set only at the end, because save does nothing once it is set and the last state still had
    // to go through it.
    m_finished = true;
}

QString AttemptKeeper::reportLine() const
{
    if (m_continuations == 0)
        return QString();
    return continuation::reportLine(m_interrupted, m_continuations);
}

void AttemptKeeper::written(quint64, const QString &error)
{
    if (error.isEmpty() || m_failureTold)
        return;
    // Set before the signal goes out, and never reset, so later failures stay silent while saving
    // itself goes on.
    m_failureTold = true;
    emit failed(error);
}
