/*
 * One thread sleeps in run() until submit() fills the single pending slot, then passes the bytes
 * to the write function. A mutex guards the slot and flags; m_wake rouses the thread, m_idle
 * releases callers waiting in flush() or stop().
 */
#include "CheckpointWriter.h"

#include "RecordFile.h"

CheckpointWriter::CheckpointWriter(const QString &path, WriteFunction write, QObject *parent)
    : QObject(parent), m_path(path), m_write(write ? std::move(write) : WriteFunction(&replaceFile))
{
    m_thread = std::thread([this] { run(); });
}

CheckpointWriter::~CheckpointWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CheckpointWriter::submit(quint64 serial, const QByteArray &bytes)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        // If 2 and 3 arrive while 1 is being written, 3 replaces 2.
        m_pending.emplace(serial, bytes);
    }
    m_wake.notify_all();
}

void CheckpointWriter::stop()
{
    std::unique_lock lock(m_mutex);
    m_stopping = true;
    m_pending.reset();
    m_wake.notify_all();
    m_idle.wait(lock, [this] { return !m_busy; });
}

void CheckpointWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy && !m_pending; });
}

QString CheckpointWriter::lastError()
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

void CheckpointWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_stopping; });
        // The destructor leaves the slot filled, so its bytes are still written; stop() empties it
        // first.
        if (!m_pending)
            break; // stopping with nothing left to write
        auto [serial, bytes] = std::move(*m_pending);
        m_pending.reset();
        m_busy = true;
        // submit() need not wait for the disk, while m_busy still holds flush() back.
        lock.unlock();
        QString error;
        try {
            m_write(m_path, bytes);
        } catch (const FileError &e) {
            error = e.boxText();
        }
        // Comes before m_busy clears, so directly connected slots have finished when flush()
        // returns.
        emit written(serial, error);
        lock.lock();
        m_lastError = error;
        m_busy = false;
        m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}
