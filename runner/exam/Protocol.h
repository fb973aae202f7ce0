#pragma once

#include "Attempt.h"
#include "Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// What the testing window and the attempt's keeper (zorvat-popytka) say to
// each other over a socket pair. A message is a frame: its length as 4 bytes
// little-endian, then that many bytes, the first one the message's kind.
// The window speaks first and the keeper answers each request with one
// reply. The keeper reads every request as hostile: a request is small, and
// anything it cannot take ends the conversation.
namespace exam {

constexpr quint32 MaxRequestBytes = 4096;
constexpr quint32 MaxReplyBytes = 1 << 20;
constexpr int MaxNameChars = 300;     // a typed name, in characters
constexpr int MaxTestFileBytes = 255; // a file name, in bytes
constexpr int MaxTextChars = 2000;    // a message for the student

enum class Kind : quint8 {
    // Requests
    Begin = 1,    // the student's names and the test chosen
    Continue = 2, // the answer to the offer to continue an interrupted attempt
    Select = 3,   // the variant now selected on screen
    Move = 4,     // next, previous or a jump, with the variant selected
    Status = 5,   // anything to tell? asked every 15 seconds of the clock
    End = 6,      // the student confirmed the end
    // Replies
    Refused = 0x81,  // the request cannot be done: the text says why
    Offer = 0x82,    // an interrupted attempt may be continued: the question
    Started = 0x83,  // the attempt: what the window shows, never the key
    Going = 0x84,    // the attempt goes on (or its time is up, or it moved)
    Ended = 0x85,    // the result record and where it was written
    Invalid = 0x86   // the request made no sense: the keeper stops
};

enum class MoveKind : quint8 { Next = 1, Previous = 2, Jump = 3 };

struct Begin {
    QString fam, name, otch;
    QString testFile; // a bare file name inside the Tests folder
    QString locale;   // how the text report writes numbers and times, "ru_RU"
};
struct Continue {
    bool yes = false;
};
struct Select {
    int variant = 1;
};
struct Move {
    MoveKind kind = MoveKind::Next;
    int position = 0; // for a jump
    int variant = 1;  // the selection the move records
};
struct Status {};
struct End {
    int variant = 1;
};
using Request = std::variant<Begin, Continue, Select, Move, Status, End>;

struct Refused {
    QString text;
};
struct Offer {
    QString text;
};
struct Started {
    // The test as the window shows it: the questions drawn, without which
    // variant is right; every other question slot is zero.
    TTest view;
    Attempt::Kept kept; // answers without whether they are right
    bool fresh = true;  // a new attempt, not one taken up
    bool timeUp = false;
    QString timeUpText; // the time ran out while it was interrupted
    QString reportLine; // "Попытка продолжена после перерыва: ..." or empty
    QString account;
    QString notice; // told to the student before the first question, or empty
};
struct Going {
    bool timeUp = false; // the move was refused: no time is left
    QString moved;       // the attempt went on at another computer: the text
    QString saveFailure; // the first failed write of the checkpoint, told once
};
// What the student sees at the end, as the test's rules say.
enum class Outcome : quint8 {
    Statuses = 0, // the report with each answer's status
    Percent = 1,  // the answers and the percentage; every Verno is 0 here
    Nothing = 2   // that the answers are recorded; Verno and Procent are 0 here
};

struct Ended {
    TRezult rezult; // as the rules let the window see it
    Outcome outcome = Outcome::Statuses;
    QString resultsPath, resultsError;
    QString textReportPath, textReportError;
};
struct Invalid {
    QString text;
};
using Reply = std::variant<Refused, Offer, Started, Going, Ended, Invalid>;

QByteArray encode(const Request &request);
QByteArray encode(const Reply &reply);
// The body of a frame (its kind and what follows), or nothing when it is no
// well-formed request.
std::optional<Request> decodeRequest(QByteArrayView body);
std::optional<Reply> decodeReply(QByteArrayView body);

// A frame around a body, and the frames found at the start of a buffer.
QByteArray frame(const QByteArray &body);
// Writes every byte to the socket (or pipe) fd; false when the other end is gone.
bool writeAll(int fd, const QByteArray &bytes);
// Takes one whole frame off the front of buffer into body. Returns false when
// more bytes are needed; sets tooLong when the frame could never be taken.
bool takeFrame(QByteArray &buffer, quint32 maxBytes, QByteArray &body, bool &tooLong);

// The test without its key: what Started carries.
TTest viewOf(const TTest &test, const std::array<int, MaxQuestions + 1> &order);

} // namespace exam
