/*
 * Keeps a running attempt on disk so that it can be continued after an interruption, and notices
 * when it has been continued or ended on another computer. save turns the attempt into a
 * checkpoint and submits it to m_writer, whose callback is write; end stops that writer and calls
 * write directly. The first write of a new attempt claims a file name, and later ones replace that
 * file after looking whether it has moved on. The mutex guards the path, the attempt id and the
 * moved text where write and the readers meet. Once the result is stored, recorded removes the
 * file.
 */
#include "AttemptKeeper.h"

#include "Continuation.h"
#include "DateTimeValue.h"
#include "RecordFile.h"

#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

AttemptKeeper::AttemptKeeper(const Attempt &attempt, const Student &student,
                             const QString &testFile, const QString &rezultDir,
                             const std::optional<TCheckpoint> &continued,
                             CheckpointWriter::WriteFunction write, QObject *parent)
    : QObject(parent), m_attempt(attempt), m_student(student), m_testFile(testFile),
      m_rezultDir(rezultDir), m_testDigest(checkpoint::testDigest(attempt.test())),
      m_computer(QSysInfo::machineHostName()), m_account(accountName()),
      m_started(toDateTimeValue(QDateTime::currentDateTime())),
      m_write(write ? std::move(write) : CheckpointWriter::WriteFunction(&replaceFile)),
      m_injected(bool(write)),
      m_writer(QString(), [this](const QString &, const QByteArray &bytes) { this->write(bytes); })
{
    TCheckpoint identity = zeroRecord<TCheckpoint>();
    if (continued) {
        m_started = continued->Started;
        // The last save of the earlier run marks where the attempt was interrupted.
        m_interrupted = continued->Saved;
        // The count goes up by one with each continuation, and lookWhetherMoved compares it: a
        // file with a higher count than ours was written by a later continuation.
        m_continuations = continued->Continuations + 1;
        m_paused = continued->PausedSeconds;
        m_serial = continued->Serial;
        identity = *continued;
        // A continued attempt already has its file, so write replaces it instead of claiming a new
        // name.
        m_named = true;
    } else {
        checkpoint::drawAttemptId(identity);
    }
    std::memcpy(m_attemptId, identity.AttemptId, AttemptIdSize);
    identity.Fam.assign(student.fam);
    identity.Name.assign(student.name);
    identity.Otch.assign(student.otch);
    std::memcpy(identity.TestDigest, m_testDigest.constData(), CheckpointDigestSize);
    // For a new attempt this is only the intended name; write may choose another if it is taken.
    m_path = rezultDir + QLatin1Char('/') + checkpoint::fileName(identity);
    connect(&m_writer, &CheckpointWriter::written, this, &AttemptKeeper::written);
}

QString AttemptKeeper::path() const
{
    std::lock_guard lock(m_nameMutex);
    return m_path;
}

QString AttemptKeeper::accountName()
{
    const uid_t uid = ::getuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no size, so a fixed buffer is used then.
    QByteArray buffer(size > 0 ? size : 16384, '\0');
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), std::size_t(buffer.size()), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    // Without an account entry, the user number stands in for the name, for example "1000".
    return QString::number(uid);
}

TCheckpoint AttemptKeeper::snapshot(const QDateTime &now) const
{
    TCheckpoint cp = zeroRecord<TCheckpoint>();
    {
        std::lock_guard lock(m_nameMutex);
        std::memcpy(cp.AttemptId, m_attemptId, AttemptIdSize);
    }
    cp.Serial = m_serial;
    cp.Fam.assign(m_student.fam);
    cp.Name.assign(m_student.name);
    cp.Otch.assign(m_student.otch);
    cp.TestFile.assign(m_testFile);
    cp.NameTest = m_attempt.test().NameTest;
    cp.Computer.assign(m_computer);
    cp.Account.assign(m_account);
    cp.State = AttemptState::Running;
    std::memcpy(cp.TestDigest, m_testDigest.constData(), CheckpointDigestSize);
    cp.Kol = m_attempt.test().Kol;
    cp.KolMin = m_attempt.test().KolMin;
    cp.Tek = m_attempt.Tek;
    cp.DanoOtvetov = m_attempt.DanoOtvetov;
    cp.Selected = m_attempt.selectedVariant();
    cp.Continuations = m_continuations;
    // Positions count from 1 in the attempt and from 0 in the checkpoint's arrays.
    for (int p = 1; p <= cp.Kol; ++p)
        cp.Poryadok[p - 1] = m_attempt.poryadok(p);
    for (int p = 1; p <= cp.DanoOtvetov; ++p)
        cp.Otvety[p - 1] = m_attempt.rezult().otvet(p);
    // The clock goes on past the limit until a move is refused; the time left
    // is nothing either way.
    cp.ClockSeconds = std::min(m_attempt.clockSeconds(), qint64(cp.KolMin) * 60);
    cp.Started = m_started;
    cp.Saved = toDateTimeValue(now);
    cp.SavedUtcMs = now.toMSecsSinceEpoch();
    cp.Interrupted = m_interrupted;
    cp.PausedSeconds = std::uint32_t(std::clamp<qint64>(m_paused, 0, std::numeric_limits<std::int32_t>::max()));
    return cp;
}

QString AttemptKeeper::movedAway() const
{
    std::lock_guard lock(m_nameMutex);
    return m_movedText;
}

// Reads the file back and decides whether another computer has taken the attempt over. A file that
// cannot be read or carries another attempt id is no proof of that, so the answer is false and
// writing goes on.
bool AttemptKeeper::lookWhetherMoved(const QString &path)
{
    const checkpoint::Read read = checkpoint::readFile(path);
    if (read.status != checkpoint::Status::Ok
        || std::memcmp(read.cp.AttemptId, m_attemptId, AttemptIdSize) != 0)
        return false;
    const QString computer = read.cp.Computer.text();
    QString text;
    if (read.cp.State == AttemptState::Ended)
        text = QStringLiteral("Эта попытка уже завершена на компьютере «%1». "
                              "Здесь тестирование закрывается.")
                   .arg(computer);
    else if (read.cp.Continuations > m_continuations)
        text = QStringLiteral("Эта попытка продолжена на компьютере «%1». Здесь тестирование "
                              "закрывается: продолжайте на том компьютере.")
                   .arg(computer);
    else
        return false;
    {
        std::lock_guard lock(m_nameMutex);
        // The first finding is kept and moved is emitted only once, though a later look still
        // answers true.
        if (!m_movedText.isEmpty())
            return true;
        m_movedText = text;
    }
    // Queued, so the signal is sent from the event loop of this object's thread and not from
    // inside the write.
    QMetaObject::invokeMethod(this, [this, text] { emit moved(text); }, Qt::QueuedConnection);
    return true;
}

void AttemptKeeper::write(const QByteArray &bytes)
{
    std::unique_lock lock(m_nameMutex);
    if (!m_movedText.isEmpty())
        return;
    if (m_named) {
        const QString path = m_path;
        // lookWhetherMoved locks the same mutex when it finds a move, so it must be free before
        // the call.
        lock.unlock();
        // Two computers at one attempt: the later continuation or the end
        // wins, and this one writes nothing more.
        if (lookWhetherMoved(path))
            return;
        m_write(path, bytes);
        return;
    }
    // The bytes are turned back into a record because a taken name needs a new id, and the record
    // is then encoded again. From here the lock is held to the end, so the path and the id change
    // together for the readers.
    TCheckpoint cp;
    std::memcpy(&cp, bytes.constData(), sizeof cp);
    constexpr int Tries = 8;
    for (int i = 0; i < Tries; ++i) {
        const QString path = m_rezultDir + QLatin1Char('/') + checkpoint::fileName(cp);
        // An injected write function gives no result, so returning without an exception counts as
        // placed.
        const bool placed = m_injected ? (m_write(path, checkpoint::encode(cp)), true)
                                       : createFileAs(path, checkpoint::encode(cp));
        if (placed) {
            m_path = path;
            m_named = true;
            return;
        }
        // Somebody put a file under this attempt's name: it is left alone.
        checkpoint::drawAttemptId(cp);
        // Later snapshots copy this id, so it must match the one in the file just tried.
        std::memcpy(m_attemptId, cp.AttemptId, AttemptIdSize);
    }
    throw FileError::fromErrno(EEXIST, m_path);
}

void AttemptKeeper::save()
{
    if (m_ended)
        return;
    // The number goes up before the snapshot is taken, so the record and the submission carry the
    // same serial.
    ++m_serial;
    m_writer.submit(m_serial, checkpoint::encode(snapshot()));
}

void AttemptKeeper::ticked()
{
    // The attempt's own clock sets the rhythm, so no separate counter is needed.
    if (m_attempt.clockSeconds() % EverySeconds == 0)
        save();
}

// May be called again after NotKept: the writer is already stopped, and a new record with a higher
// serial is tried. After Kept, nothing is written a second time.
AttemptKeeper::Ending AttemptKeeper::end(const TRezult &rezult)
{
    if (!m_ended) {
        m_writer.stop();
        m_ended = true;
    }
    if (m_endKept)
        return Ending::Kept;
    // An attempt without a file yet cannot have been continued elsewhere, so the file is looked at
    // only when named.
    if (!movedAway().isEmpty() || (m_named && lookWhetherMoved(path())))
        return Ending::Moved;
    TCheckpoint cp = snapshot();
    cp.Serial = ++m_serial;
    cp.State = AttemptState::Ended;
    cp.Rezult = rezult;
    try {
        write(checkpoint::encode(cp));
    } catch (const FileError &) {
        // The checkpoint of the running attempt stays, and the end may be
        // tried again.
        return Ending::NotKept;
    }
    m_endKept = true;
    return Ending::Kept;
}

void AttemptKeeper::recorded()
{
    m_writer.stop();
    m_ended = true;
    std::lock_guard lock(m_nameMutex);
    // Before the first successful write, m_path may be the name of somebody else's file, so it is
    // removed only once claimed.
    if (m_named)
        QFile::remove(m_path);
}

QString AttemptKeeper::reportLine() const
{
    // An attempt that was never interrupted adds no line to the report.
    if (m_continuations == 0)
        return QString();
    return continuation::reportLine(m_interrupted, m_continuations, m_paused);
}

void AttemptKeeper::addPause(qint64 seconds)
{
    // A negative pause counts as zero, so the total never shrinks.
    m_paused += std::max<qint64>(seconds, 0);
}

// Returns the writer's last error, empty on success, after waiting for the submitted checkpoint.
QString AttemptKeeper::saveAndWait()
{
    save();
    m_writer.flush();
    return m_writer.lastError();
}

void AttemptKeeper::written(quint64, const QString &error)
{
    // Only the first failure is announced; later ones stay quiet, so the student is not told again
    // at every save.
    if (error.isEmpty() || m_failureTold)
        return;
    m_failureTold = true;
    emit failed(error);
}
