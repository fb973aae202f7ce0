/*
 * Queues outgoing bytes and sends as many as the socket takes at once; the write notifier calls
 * writeSome again for the rest. Once the other end is lost the queue is dropped and later sends do
 * nothing.
 */
#include "ReplyOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ReplyOutput::ReplyOutput(int fd, QObject *parent)
    : QObject(parent), m_fd(fd), m_writable(fd, QSocketNotifier::Write)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // A socket with room counts as writable all the time, so the notifier is on only while bytes
    // wait.
    m_writable.setEnabled(false);
    connect(&m_writable, &QSocketNotifier::activated, this, &ReplyOutput::writeSome);
}

void ReplyOutput::send(const QByteArray &bytes)
{
    if (m_gone)
        return;
    m_waiting.append(bytes);
    writeSome();
}

void ReplyOutput::writeSome()
{
    // Remembered before writing, so drained is emitted only when the queue falls from the bound to
    // below it.
    const bool wasBackedUp = backedUp();
    while (!m_waiting.isEmpty()) {
        // send() rather than write(): a closed window is EPIPE, not SIGPIPE.
        const ssize_t n = ::send(m_fd, m_waiting.constData(), size_t(m_waiting.size()), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            // Set before lost is emitted, so a slot that calls finish or send finds nothing left
            // to do.
            m_gone = true;
            m_waiting.clear();
            m_writable.setEnabled(false);
            emit lost();
            return;
        }
        m_waiting.remove(0, n);
    }
    m_writable.setEnabled(!m_waiting.isEmpty());
    if (wasBackedUp && !backedUp())
        emit drained();
}

void ReplyOutput::finish(int timeoutMs)
{
    while (!m_gone && !m_waiting.isEmpty()) {
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return;
        writeSome();
    }
}
