#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Writes the checkpoint of the attempt off the window's thread, so that a slow
// folder never holds up a tick or a click. Only the latest bytes count: while
// one write runs, newer bytes replace any that still wait, and the older ones
// are never written.
class CheckpointWriter : public QObject {
    Q_OBJECT
public:
    // Writes bytes in place of the file at path, whole or not at all; throws
    // FileError. Benchmarks and tests put a slow or failing folder here.
    using WriteFunction = std::function<void(const QString &path, const QByteArray &bytes)>;

    explicit CheckpointWriter(const QString &path, WriteFunction write = {},
                              QObject *parent = nullptr);
    // Writes what still waits, then stops.
    ~CheckpointWriter() override;

    const QString &path() const { return m_path; }

    // Returns at once; the write happens on the writer's thread.
    void submit(quint64 serial, const QByteArray &bytes);
    // Drops what waits, lets a running write end, and writes nothing more.
    void stop();
    // Waits until nothing waits and nothing runs.
    void flush();
    // The last write's error, empty when it succeeded (or none ran yet).
    QString lastError();

signals:
    // From the writer's thread after each write: error is empty on success.
    void written(quint64 serial, const QString &error);

private:
    void run();

    const QString m_path;
    WriteFunction m_write;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<std::pair<quint64, QByteArray>> m_pending;
    bool m_busy = false;
    bool m_stopping = false;
    QString m_lastError;
    std::thread m_thread;
};
