#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

// The keeper's replies, written without ever waiting for the window: a
// window that stops reading holds up neither the keeper's clock nor its
// saves. What the socket does not take now is sent when it can; past a bound
// the keeper stops reading requests until the window reads its replies.
class ReplyOutput : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype MostWaiting = 1 << 20;

    // fd is made non-blocking.
    explicit ReplyOutput(int fd, QObject *parent = nullptr);

    void send(const QByteArray &bytes);
    bool gone() const { return m_gone; }
    bool backedUp() const { return m_waiting.size() >= MostWaiting; }
    // Before the program exits: what waits, given up to timeoutMs to leave.
    void finish(int timeoutMs);

signals:
    // The window is gone (its end of the socket closed).
    void lost();
    // What waited has left, or dropped below the bound.
    void drained();

private:
    void writeSome();

    int m_fd;
    QByteArray m_waiting;
    QSocketNotifier m_writable;
    bool m_gone = false;
};
