#pragma once

// The checkpoint of an attempt in progress: everything needed to continue it
// after a crash or a power cut, kept in Rezult/ beside the results files. The
// runner writes it; the journal reads it to show who is at work. It is never a
// results file: its name ends in ".chk", it is 3728 bytes long, and it starts
// with a magic and a version and ends with a checksum of all the bytes before.

#include "Records.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

constexpr char CheckpointMagic[8] = {'L', 'A', 'B', 'A', 'T', 'T', 'C', 'H'};
constexpr std::uint32_t CheckpointVersion = 2;
constexpr int CheckpointDigestSize = 32; // SHA-256
constexpr int AttemptIdSize = 16;

// Where an attempt stands. An ended attempt is never continued: its checkpoint
// holds the result record to be written, and goes once that record is on disk.
enum class AttemptState : std::uint8_t { Running = 0, Abandoned = 1, Ended = 2 };

struct TCheckpoint {
    char Magic[8];
    std::uint32_t Version;
    std::uint32_t Size;            // sizeof(TCheckpoint) of the version
    std::uint64_t Serial;          // counts the writes of this attempt
    std::uint8_t AttemptId[AttemptIdSize]; // random, drawn when the attempt begins; names the file
    ShortStr<255> Fam;             // the names as typed, Windows-1251
    ShortStr<255> Name;
    ShortStr<255> Otch;
    ShortStr<255> TestFile;        // the test file's name, without its folder
    ShortStr<30> NameTest;         // the test's own name
    ShortStr<63> Computer;         // the computer the attempt was last kept on
    ShortStr<63> Account;          // the login account that ran it there
    AttemptState State;
    std::uint8_t TestDigest[CheckpointDigestSize]; // of the test record's bytes
    std::uint8_t Alignment[4];
    std::uint32_t PausedSeconds;   // the interruptions' time, counted on the clock as used
    std::int32_t Kol;
    std::int32_t KolMin;
    std::int32_t Tek;              // the current position
    std::int32_t DanoOtvetov;      // the furthest position reached
    std::int32_t Selected;         // the variant selected on screen, 1..4
    std::int32_t Continuations;    // how often the attempt was continued
    std::int32_t Poryadok[MaxQuestions]; // the draw: question at positions 1..Kol
    TOtvet Otvety[MaxQuestions];   // the answers recorded, positions 1..DanoOtvetov
    std::int64_t ClockSeconds;     // the time on the attempt's clock, at most the time allowed
    double Started;                // date-time value: the first question shown
    double Saved;                  // date-time value: this write
    std::int64_t SavedUtcMs;       // the same moment, milliseconds since 1970 UTC
    double Interrupted;            // the last interruption continued from, or 0
    TRezult Rezult;                // ended: the result record as its file holds it; else zero
    std::uint8_t Checksum[CheckpointDigestSize]; // SHA-256 of every byte before it
};

static_assert(sizeof(TCheckpoint) == 3728);
static_assert(offsetof(TCheckpoint, Version) == 8);
static_assert(offsetof(TCheckpoint, Serial) == 16);
static_assert(offsetof(TCheckpoint, AttemptId) == 24);
static_assert(offsetof(TCheckpoint, Fam) == 40);
static_assert(offsetof(TCheckpoint, TestFile) == 808);
static_assert(offsetof(TCheckpoint, NameTest) == 1064);
static_assert(offsetof(TCheckpoint, Computer) == 1095);
static_assert(offsetof(TCheckpoint, Account) == 1159);
static_assert(offsetof(TCheckpoint, State) == 1223);
static_assert(offsetof(TCheckpoint, TestDigest) == 1224);
static_assert(offsetof(TCheckpoint, PausedSeconds) == 1260);
static_assert(offsetof(TCheckpoint, Kol) == 1264);
static_assert(offsetof(TCheckpoint, Continuations) == 1284);
static_assert(offsetof(TCheckpoint, Poryadok) == 1288);
static_assert(offsetof(TCheckpoint, Otvety) == 1608);
static_assert(offsetof(TCheckpoint, ClockSeconds) == 2568);
static_assert(offsetof(TCheckpoint, SavedUtcMs) == 2592);
static_assert(offsetof(TCheckpoint, Interrupted) == 2600);
static_assert(offsetof(TCheckpoint, Rezult) == 2608);
static_assert(offsetof(TCheckpoint, Checksum) == 3696);
static_assert(sizeof(TCheckpoint) != sizeof(TRezult) && sizeof(TCheckpoint) != sizeof(TTest));
static_assert(std::is_standard_layout_v<TCheckpoint> && std::is_trivially_copyable_v<TCheckpoint>);

namespace checkpoint {

inline const QString Extension = QStringLiteral(".chk");

// The digest of the test record's bytes: two files with the same bytes are the same test.
QByteArray testDigest(const TTest &test);

// The beginning of the file names of every attempt of these three names at
// this test, the same on every computer: the surname in small letters for the
// teacher, then a digest of the names (as the checkpoint keeps them, blanks
// and letter case aside) and of the test, then "_".
QString namePrefix(const QString &fam, const QString &name, const QString &otch,
                   const QByteArray &testDigest);
// The file name of the attempt: the prefix, then its own identifier. No other
// attempt can take it, and nobody can foresee it.
QString fileName(const TCheckpoint &cp);
// The name an abandoned checkpoint moves to: never taken by a new attempt.
QString abandonedFileName(const TCheckpoint &cp);
// A new attempt's identifier, from the system's source of randomness.
void drawAttemptId(TCheckpoint &cp);

// The bytes to write, the magic, version, size and checksum filled in.
QByteArray encode(TCheckpoint cp);

enum class Status { Ok, Unreadable, NotCheckpoint, FutureVersion, Damaged, Foreign };

struct Read {
    Status status = Status::Unreadable;
    TCheckpoint cp{};
    QString reason; // in Russian, for the teacher; empty when Ok
};

// Checks everything a checkpoint holds without its test: the magic, version,
// size, checksum, that every value is one a runner can write, and that the
// file's name belongs to the attempt inside it.
Read decode(const QByteArray &bytes, const QString &fileName);
Read readFile(const QString &path);

// What a checkpoint says that its test denies (the draw, the answers' marks,
// the limits), in Russian; empty when it agrees with the test.
QString disagreement(const TCheckpoint &cp, const TTest &test);

// Seconds left on the clock; 0 or less when the time is up.
qint64 secondsLeft(const TCheckpoint &cp);
QDateTime savedLocal(const TCheckpoint &cp);

// A checkpoint renewed this recently belongs to an attempt at work.
constexpr qint64 RunningWithinMs = 60 * 1000;

// Either the checkpoint's own moment (the student's computer) or its file's
// time of change (the file server) is close to now: one clock set wrong does
// not make a class at work look interrupted.
bool renewedRecently(const TCheckpoint &cp, const QDateTime &fileModified, const QDateTime &now);

// The files in folder that already hold this result record, byte for byte:
// under a final name, or as the hidden temporary file of a write that did not
// finish (whose name begins with a dot).
QStringList recordsBeside(const QString &folder, const TRezult &rezult);

} // namespace checkpoint
