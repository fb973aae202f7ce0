/*
 * Turns the exam's requests and replies into bytes and back, and carries those bytes over a
 * descriptor. A body is one kind byte followed by fields in a fixed order that nothing in the
 * bytes names, so the encoder and the decoder of a message must change together. Decoding runs
 * through a Reader whose failure sticks, which lets most cases read field after field and ask
 * once, in finished(), whether it all held. frame() and takeFrame() put the body's length before
 * it and take it off again. viewOf() prepares the test record for sending, with the key's field
 * cleared.
 */
#include "Protocol.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <type_traits>

namespace exam {

namespace {

// Checks no values: ranges are enforced on the reading side. The kind goes in at construction, so
// a body is never empty, which the decoders rely on.
class Writer {
public:
    explicit Writer(Kind kind) { m_bytes.append(char(kind)); }

    void u8(quint8 v) { m_bytes.append(char(v)); }
    void i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
    }
    void i64(qint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_bytes.append(b, 8);
    }
    void text(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        // The prefix counts UTF-8 bytes, not characters, and two bytes hold at most 65535. Without
        // the cap a text of 65536 bytes would announce a length of 0.
        const auto n = quint16(std::min<qsizetype>(utf8.size(), 0xFFFF));
        char b[2];
        qToLittleEndian(n, b);
        m_bytes.append(b, 2);
        m_bytes.append(utf8.constData(), n);
    }
    // Copies the struct's memory as it lies, padding included, so both ends must share its layout
    // and byte order. The assertion keeps out types that own memory, such as QString, whose
    // pointers mean nothing to the other end.
    template <typename Record>
    void record(const Record &r)
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        m_bytes.append(reinterpret_cast<const char *>(&r), sizeof r);
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads what a Writer wrote; any read past the end, or a text longer than
// allowed or not UTF-8, makes it fail for good.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    // Stricter than ok(): bytes left over after the last field also count against the message.
    bool atEnd() const { return m_ok && m_pos == m_bytes.size(); }

    quint8 u8()
    {
        if (!need(1))
            return 0;
        return quint8(m_bytes[m_pos++]);
    }
    qint32 i32()
    {
        if (!need(4))
            return 0;
        const auto v = qFromLittleEndian<qint32>(m_bytes.data() + m_pos);
        m_pos += 4;
        return v;
    }
    qint64 i64()
    {
        if (!need(8))
            return 0;
        const auto v = qFromLittleEndian<qint64>(m_bytes.data() + m_pos);
        m_pos += 8;
        return v;
    }
    // The length prefix is in bytes, while maxChars is compared with the decoded UTF-16 units. A
    // refused text may still be returned, so the result counts only while ok() holds.
    QString text(int maxChars)
    {
        if (!need(2))
            return {};
        const auto n = qFromLittleEndian<quint16>(m_bytes.data() + m_pos);
        m_pos += 2;
        if (!need(n))
            return {};
        const QByteArrayView utf8 = m_bytes.sliced(m_pos, n);
        m_pos += n;
        // Stateless makes a sequence cut off at the end an error, rather than a remainder held for
        // a next call.
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder works lazily: the conversion to QString is what runs it, so hasError() says
        // nothing useful before this line.
        QString s = decoder(utf8);
        if (decoder.hasError() || s.size() > maxChars || s.contains(QChar(0)))
            m_ok = false;
        return s;
    }
    template <typename Record>
    void record(Record &r)
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        if (!need(sizeof r))
            return;
        std::memcpy(&r, m_bytes.data() + m_pos, sizeof r);
        m_pos += qsizetype(sizeof r);
    }
    bool flag()
    {
        // Only 0 and 1 pass; a byte of 2 fails the reader rather than counting as true.
        const quint8 v = u8();
        if (v > 1)
            m_ok = false;
        return v == 1;
    }
    // A number that must lie in [low, high].
    int bounded(int low, int high)
    {
        const qint32 v = i32();
        if (v < low || v > high)
            m_ok = false;
        // A value out of range is returned all the same, so check ok() before using it as an index
        // or a loop limit.
        return v;
    }

private:
    bool need(qsizetype n)
    {
        // m_pos never passes the size, so the subtraction cannot go negative, whereas m_pos + n
        // could overflow. Once m_ok is false, even a read that would fit is refused.
        if (!m_ok || m_bytes.size() - m_pos < n)
            m_ok = false;
        return m_ok;
    }

    // A view, not a copy: the caller's bytes must outlive the reader.
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Positions count from 1, and slot 0 is not sent. Only the used parts travel: with kol 20 and
// danoOtvetov 3 that is 24 bytes of head, 80 of order and 24 of answers, 128 in all.
void writeKept(Writer &w, const Attempt::Kept &kept, int kol)
{
    w.i32(kept.tek);
    w.i32(kept.danoOtvetov);
    w.i32(kept.selected);
    w.i64(kept.clockSeconds);
    w.i32(kol);
    for (int p = 1; p <= kol; ++p)
        w.i32(kept.poryadok[p]);
    for (int p = 1; p <= kept.danoOtvetov; ++p) {
        w.i32(kept.otvety[p].NomerVoprosa);
        w.i32(kept.otvety[p].Otvet);
    }
}

// Each bound rests on the number before it, which keeps 1 <= tek <= danoOtvetov <= kol <=
// MaxQuestions. A tek of 5 with danoOtvetov 3 fails, for instance.
void readKept(Reader &r, Attempt::Kept &kept)
{
    kept.tek = r.bounded(1, MaxQuestions);
    kept.danoOtvetov = r.bounded(kept.tek, MaxQuestions);
    kept.selected = r.bounded(1, VariantCount);
    kept.clockSeconds = r.i64();
    if (kept.clockSeconds < 0)
        r.bounded(1, 0); // fails the reader
    const int kol = r.bounded(kept.danoOtvetov, MaxQuestions);
    // The loops below index arrays by these counts, and bounded() hands back bad values too, so a
    // failed reader must stop here.
    if (!r.ok())
        return;
    for (int p = 1; p <= kol; ++p)
        kept.poryadok[p] = r.bounded(1, MaxQuestions);
    for (int p = 1; p <= kept.danoOtvetov; ++p) {
        kept.otvety[p].NomerVoprosa = r.bounded(0, MaxQuestions);
        kept.otvety[p].Otvet = r.bounded(0, VariantCount);
    }
}

// std::visit picks the overload by the message's type, so a request type added without one does
// not compile.
struct RequestEncoder {
    QByteArray operator()(const Begin &m) const
    {
        Writer w(Kind::Begin);
        w.text(m.fam);
        w.text(m.name);
        w.text(m.otch);
        w.text(m.testFile);
        w.text(m.locale);
        return w.bytes();
    }
    QByteArray operator()(const Continue &m) const
    {
        Writer w(Kind::Continue);
        w.u8(m.yes ? 1 : 0);
        return w.bytes();
    }
    QByteArray operator()(const Select &m) const
    {
        Writer w(Kind::Select);
        w.i32(m.variant);
        return w.bytes();
    }
    QByteArray operator()(const Move &m) const
    {
        Writer w(Kind::Move);
        w.u8(quint8(m.kind));
        w.i32(m.position);
        w.i32(m.variant);
        return w.bytes();
    }
    QByteArray operator()(const Status &) const { return Writer(Kind::Status).bytes(); }
    QByteArray operator()(const End &m) const
    {
        Writer w(Kind::End);
        w.i32(m.variant);
        return w.bytes();
    }
};

struct ReplyEncoder {
    QByteArray operator()(const Refused &m) const { return withText(Kind::Refused, m.text); }
    QByteArray operator()(const Offer &m) const { return withText(Kind::Offer, m.text); }
    QByteArray operator()(const Invalid &m) const { return withText(Kind::Invalid, m.text); }
    QByteArray operator()(const Started &m) const
    {
        Writer w(Kind::Started);
        w.record(m.view);
        // The view's Kol sets how many positions of the order are sent.
        writeKept(w, m.kept, m.view.Kol);
        w.u8(m.fresh ? 1 : 0);
        w.u8(m.timeUp ? 1 : 0);
        w.text(m.timeUpText);
        w.text(m.reportLine);
        w.text(m.account);
        w.text(m.notice);
        return w.bytes();
    }
    QByteArray operator()(const Going &m) const
    {
        Writer w(Kind::Going);
        w.u8(m.timeUp ? 1 : 0);
        w.text(m.moved);
        w.text(m.saveFailure);
        return w.bytes();
    }
    QByteArray operator()(const Ended &m) const
    {
        Writer w(Kind::Ended);
        w.record(m.rezult);
        w.u8(quint8(m.outcome));
        w.text(m.resultsPath);
        w.text(m.resultsError);
        w.text(m.textReportPath);
        w.text(m.textReportError);
        return w.bytes();
    }
    static QByteArray withText(Kind kind, const QString &text)
    {
        Writer w(kind);
        w.text(text);
        return w.bytes();
    }
};

// The message, when the reader took all of it and nothing more.
template <typename Variant, typename Message>
std::optional<Variant> finished(const Reader &r, Message m)
{
    // The one check behind all the unchecked reads before it: a failed field, a short body and
    // trailing bytes all end here.
    if (!r.atEnd())
        return std::nullopt;
    return Variant{std::move(m)};
}

} // namespace

QByteArray encode(const Request &request)
{
    return std::visit(RequestEncoder{}, request);
}

QByteArray encode(const Reply &reply)
{
    return std::visit(ReplyEncoder{}, reply);
}

std::optional<Request> decodeRequest(QByteArrayView body)
{
    // Comes first because body[0] and sliced(1) need at least one byte.
    if (body.isEmpty() || body.size() > qsizetype(MaxRequestBytes))
        return std::nullopt;
    Reader r(body.sliced(1));
    switch (Kind(quint8(body[0]))) {
    case Kind::Begin: {
        Begin m;
        m.fam = r.text(MaxNameChars);
        m.name = r.text(MaxNameChars);
        m.otch = r.text(MaxNameChars);
        m.testFile = r.text(MaxTestFileBytes);
        m.locale = r.text(32);
        return finished<Request>(r, m);
    }
    case Kind::Continue: {
        Continue m;
        m.yes = r.flag();
        return finished<Request>(r, m);
    }
    case Kind::Select: {
        Select m;
        m.variant = r.bounded(1, VariantCount);
        return finished<Request>(r, m);
    }
    case Kind::Move: {
        Move m;
        const quint8 kind = r.u8();
        // Checked before the cast. Everything between Next and Jump is accepted, so the
        // enumerators must stay contiguous, with these two at the ends.
        if (kind < quint8(MoveKind::Next) || kind > quint8(MoveKind::Jump))
            return std::nullopt;
        m.kind = MoveKind(kind);
        // Only a jump carries a position. For the other moves it must be exactly 0, so Next with
        // position 4 is refused.
        m.position = r.bounded(m.kind == MoveKind::Jump ? 1 : 0,
                               m.kind == MoveKind::Jump ? MaxQuestions : 0);
        m.variant = r.bounded(1, VariantCount);
        return finished<Request>(r, m);
    }
    case Kind::Status:
        return finished<Request>(r, Status{});
    case Kind::End: {
        End m;
        m.variant = r.bounded(1, VariantCount);
        return finished<Request>(r, m);
    }
    default:
        return std::nullopt;
    }
}

std::optional<Reply> decodeReply(QByteArrayView body)
{
    if (body.isEmpty() || body.size() > qsizetype(MaxReplyBytes))
        return std::nullopt;
    Reader r(body.sliced(1));
    const auto textReply = [&r](auto m) -> std::optional<Reply> {
        m.text = r.text(MaxTextChars);
        return finished<Reply>(r, m);
    };
    switch (Kind(quint8(body[0]))) {
    case Kind::Refused:
        return textReply(Refused{});
    case Kind::Offer:
        return textReply(Offer{});
    case Kind::Invalid:
        return textReply(Invalid{});
    case Kind::Started: {
        Started m;
        m.view = zeroRecord<TTest>();
        r.record(m.view);
        // The record arrives as raw memory, past bounded(), so Kol has to be checked by hand.
        if (!r.ok() || m.view.Kol < 1 || m.view.Kol > MaxQuestions)
            return std::nullopt;
        readKept(r, m.kept);
        m.fresh = r.flag();
        m.timeUp = r.flag();
        m.timeUpText = r.text(MaxTextChars);
        m.reportLine = r.text(MaxTextChars);
        m.account = r.text(MaxNameChars);
        m.notice = r.text(MaxTextChars);
        return finished<Reply>(r, m);
    }
    case Kind::Going: {
        Going m;
        m.timeUp = r.flag();
        m.moved = r.text(MaxTextChars);
        m.saveFailure = r.text(MaxTextChars);
        return finished<Reply>(r, m);
    }
    case Kind::Ended: {
        Ended m;
        m.rezult = zeroRecord<TRezult>();
        r.record(m.rezult);
        const quint8 outcome = r.u8();
        // Relies on Nothing being the last enumerator: a new outcome placed after it would be
        // refused here.
        if (outcome > quint8(Outcome::Nothing))
            return std::nullopt;
        m.outcome = Outcome(outcome);
        m.resultsPath = r.text(MaxTextChars);
        m.resultsError = r.text(MaxTextChars);
        m.textReportPath = r.text(MaxTextChars);
        m.textReportError = r.text(MaxTextChars);
        if (!r.ok() || m.rezult.DanoOtvetov < 1 || m.rezult.DanoOtvetov > MaxQuestions)
            return std::nullopt;
        return finished<Reply>(r, m);
    }
    default:
        return std::nullopt;
    }
}

// One call may take only part of the bytes: if 4 of 10 go, the next round sends 6 from offset 4.
// On false, some of them may already have been sent.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const char *from = bytes.constData() + sent;
        const auto size = size_t(bytes.size() - sent);
        // A socket never raises SIGPIPE; a pipe (the keeper run by hand) is written plainly.
        ssize_t n = ::send(fd, from, size, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK)
            n = ::write(fd, from, size);
        // Tested after the fallback, so an interrupted write() is retried just as an interrupted
        // send() is.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, as going round again without progress might never end.
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// The length counts the body alone: a body of 5 bytes becomes 9, beginning 05 00 00 00.
QByteArray frame(const QByteArray &body)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(quint32(body.size()), bytes.data());
    return bytes + body;
}

// False has two meanings: with tooLong unset, more bytes are needed; with it set, the length is
// zero or above maxBytes. Either way buffer and body are left as they were.
bool takeFrame(QByteArray &buffer, quint32 maxBytes, QByteArray &body, bool &tooLong)
{
    tooLong = false;
    if (buffer.size() < 4)
        return false;
    const auto length = qFromLittleEndian<quint32>(buffer.constData());
    // Judged as soon as four bytes are in, so an oversized frame is refused without its body being
    // gathered first.
    if (length == 0 || length > maxBytes) {
        tooLong = true;
        return false;
    }
    // Added in 64 bits, since a length near the top of quint32 would wrap around when 4 is added.
    if (quint64(buffer.size()) < 4 + quint64(length))
        return false;
    body = buffer.mid(4, qsizetype(length));
    // Bytes of a following frame stay in the buffer, so call again until it returns false.
    buffer.remove(0, 4 + qsizetype(length));
    return true;
}

TTest viewOf(const TTest &test, const std::array<int, MaxQuestions + 1> &order)
{
    // The whole record is sent as memory, so whatever is not copied below goes out as zeros. With
    // Kol 2 and an order of 4, 1, questions 4 and 1 are filled under their own numbers and the
    // rest stay blank.
    TTest view = zeroRecord<TTest>();
    view.Kol = test.Kol;
    view.VsegoVopros = test.VsegoVopros;
    view.NameTest = test.NameTest;
    view.KolMin = test.KolMin;
    for (int p = 1; p <= test.Kol; ++p) {
        const int q = order[p];
        if (q < 1 || q > MaxQuestions)
            continue;
        view.vopros(q) = test.vopros(q);
        // Must follow the copy, which brings the right answer along with the question; test itself
        // is untouched.
        view.vopros(q).PravOtvet = 0;
    }
    return view;
}

} // namespace exam
