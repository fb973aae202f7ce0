// Checkpoints changed at random, their checksum made right again, as a
// student with a hex editor or a damaged disk would leave them: the reader
// accepts only what a runner can write, and nothing that reads an accepted
// checkpoint (the runner continuing it, the journal listing it) overflows or
// goes out of bounds. The sanitizer build stops at the first fault.

#include "Attempt.h"
#include "Checkpoint.h"
#include "Continuation.h"
#include "DateTimeValue.h"
#include "InProgress.h"
#include "RecordingDisplay.h"
#include "Report.h"
#include "FileBytes.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A running attempt at the test: 5 of 7 positions reached, clock at 200 s.
TCheckpoint running(const TTest &test)
{
    // Starting from an all-zero record, fields not set below, such as Continuations, Interrupted
    // and PausedSeconds, hold zero, as in an attempt that was never interrupted.
    TCheckpoint cp = zeroRecord<TCheckpoint>();
    cp.Serial = 12;
    checkpoint::drawAttemptId(cp);
    cp.Fam.assign(QStringLiteral("Петров"));
    cp.Name.assign(QStringLiteral("Илья"));
    cp.Otch.assign(QStringLiteral("Олегович"));
    cp.TestFile.assign(QStringLiteral("fuzz.tst"));
    cp.NameTest = test.NameTest;
    cp.Computer.assign(QStringLiteral("kab3-pc11"));
    cp.Account.assign(QStringLiteral("student11"));
    const QByteArray digest = checkpoint::testDigest(test);
    std::memcpy(cp.TestDigest, digest.constData(), CheckpointDigestSize);
    cp.Kol = test.Kol;
    cp.KolMin = test.KolMin;
    // Seven question numbers for the seven positions drawn. The loop below runs to test.Kol, so a
    // test with a larger Kol would read past this array.
    const int order[] = {3, 9, 1, 12, 5, 7, 2};
    for (int p = 0; p < cp.Kol; ++p)
        cp.Poryadok[p] = order[p];
    // Positions count from 1 and Tek may not exceed DanoOtvetov: here position 4 is on screen
    // while position 5 has already been reached.
    cp.Tek = 4;
    cp.DanoOtvetov = 5;
    cp.Selected = 3;
    // Only the first four positions get an answer; the fifth is reached but still open. For p = 0
    // the entry is question 3 with answer 1, for p = 3 it is question 12 with answer 4, and the
    // flag comes from rightAnswer, so it always fits the answer.
    for (int p = 0; p < 4; ++p) {
        const int q = order[p];
        const int answer = p % 4 + 1;
        cp.Otvety[p] = {q, answer, std::uint8_t(answer == rightAnswer(q)), {}};
    }
    // This must stay within KolMin * 60, the limit checked on every accepted checkpoint.
    cp.ClockSeconds = 200;
    const QDateTime started(QDate(2026, 12, 16), QTime(10, 0, 0));
    cp.Started = toDateTimeValue(started);
    cp.Saved = toDateTimeValue(started.addSecs(210));
    // The same instant as Saved, so the two fields describe one moment of saving.
    cp.SavedUtcMs = started.addSecs(210).toMSecsSinceEpoch();
    return cp;
}

// The same attempt once it is over: the open fifth position is answered, and the result record is
// built from the checkpoint's own fields so that the two agree.
TCheckpoint ended(const TTest &test)
{
    TCheckpoint cp = running(test);
    cp.State = AttemptState::Ended;
    // Index 4 is position 5, whose drawn question is 5. With it, each of the DanoOtvetov entries
    // copied below is filled.
    cp.Otvety[4] = {5, 2, std::uint8_t(2 == rightAnswer(5)), {}};
    TRezult &r = cp.Rezult;
    r.Fam.assign(cp.Fam.text());
    r.Name.assign(cp.Name.text());
    r.Otch.assign(cp.Otch.text());
    r.DanoOtvetov = cp.DanoOtvetov;
    int right = 0;
    for (int p = 0; p < cp.DanoOtvetov; ++p) {
        r.Otvety[p] = cp.Otvety[p];
        right += r.Otvety[p].Verno;
    }
    // The factor 100.0 makes this a floating-point division; with 5 answers, each right one adds
    // 20 percent.
    r.Procent = right * 100.0 / r.DanoOtvetov;
    r.DataTest = cp.Saved;
    // 3 minutes 20 seconds is the 200 s held in ClockSeconds.
    r.Vremya = durationValue(0, 3, 20);
    return cp;
}

// The checkpoint as the runner writes it, its magic, version and size filled in.
TCheckpoint written(const TCheckpoint &cp)
{
    // Filled completely by the copy below, which relies on encode returning at least sizeof out
    // bytes.
    TCheckpoint out;
    std::memcpy(&out, checkpoint::encode(cp).constData(), sizeof out);
    return out;
}

// The bytes with the checksum over them made right, whatever else they hold.
QByteArray sealed(TCheckpoint cp)
{
    // The hash covers just the bytes before Checksum, so storing the sum afterwards does not
    // change what was hashed. cp is a copy, and the caller's checkpoint keeps its old sum.
    const QByteArray sum = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(&cp), offsetof(TCheckpoint, Checksum)),
        QCryptographicHash::Sha256);
    std::memcpy(cp.Checksum, sum.constData(), CheckpointDigestSize);
    return QByteArray(reinterpret_cast<const char *>(&cp), sizeof cp);
}

// A byte range inside TCheckpoint. The size may be at most 8, because the value written there is
// copied out of one quint64.
struct Field {
    std::size_t offset;
    std::size_t size;
};

// Every number a runner writes, where a forger would aim.
const Field Numbers[] = {
    {offsetof(TCheckpoint, Version), 4},       {offsetof(TCheckpoint, Size), 4},
    {offsetof(TCheckpoint, Serial), 8},        {offsetof(TCheckpoint, State), 1},
    {offsetof(TCheckpoint, Kol), 4},           {offsetof(TCheckpoint, KolMin), 4},
    {offsetof(TCheckpoint, Tek), 4},           {offsetof(TCheckpoint, DanoOtvetov), 4},
    {offsetof(TCheckpoint, Selected), 4},      {offsetof(TCheckpoint, Continuations), 4},
    {offsetof(TCheckpoint, ClockSeconds), 8},  {offsetof(TCheckpoint, Started), 8},
    {offsetof(TCheckpoint, Saved), 8},         {offsetof(TCheckpoint, SavedUtcMs), 8},
    {offsetof(TCheckpoint, Interrupted), 8},   {offsetof(TCheckpoint, Fam), 1},
    {offsetof(TCheckpoint, NameTest), 1},      {offsetof(TCheckpoint, Computer), 1},
    {offsetof(TCheckpoint, Rezult) + offsetof(TRezult, Procent), 8},
    {offsetof(TCheckpoint, Rezult) + offsetof(TRezult, DataTest), 8},
    {offsetof(TCheckpoint, Rezult) + offsetof(TRezult, Vremya), 8},
    {offsetof(TCheckpoint, Rezult) + offsetof(TRezult, DanoOtvetov), 4},
};

// Narrower fields take only the first bytes of a value. On a little-endian machine
// 0x8000000000000005 becomes 5 in a four-byte field, and 0x7fffffffffffffff becomes -1 in a signed
// one.
const quint64 Extremes[] = {0,
                            1,
                            2,
                            3,
                            4,
                            5,
                            80,
                            81,
                            255,
                            0x7fffffffULL,
                            0x80000000ULL,
                            0xffffffffULL,
                            0x7fffffffffffffffULL,
                            0x8000000000000000ULL,
                            0x8000000000000005ULL,
                            0xffffffffffffffffULL,
                            0x7ff8000000000000ULL /* NaN */,
                            0x7ff0000000000000ULL /* infinity */,
                            0x4415af1d78b58c40ULL /* 1e20 */,
                            1000000000000000000ULL};

// Applies one to three random changes to a copy of base, with other as the donor for the last
// kind. The stored checksum is left stale, so the result has to go through sealed before it is
// decoded.
TCheckpoint mutant(const TCheckpoint &base, const TCheckpoint &other, QRandomGenerator &random)
{
    TCheckpoint cp = base;
    auto *bytes = reinterpret_cast<unsigned char *>(&cp);
    const int changes = int(random.bounded(1, 4));
    for (int c = 0; c < changes; ++c) {
        switch (random.bounded(4)) {
        case 0: { // a byte anywhere
            // The range stops before Checksum, since sealed would overwrite any change made there.
            bytes[random.bounded(quint32(offsetof(TCheckpoint, Checksum)))] = std::uint8_t(random.bounded(256));
            break;
        }
        case 1: { // a number set to an extreme
            const Field &f = Numbers[random.bounded(quint32(std::size(Numbers)))];
            const quint64 value = Extremes[random.bounded(quint32(std::size(Extremes)))];
            std::memcpy(bytes + f.offset, &value, f.size);
            break;
        }
        case 2: { // a draw or answer entry changed
            // Any slot may be hit, including those past Kol that the attempt does not use.
            const int p = int(random.bounded(MaxQuestions));
            const qint32 value = qint32(Extremes[random.bounded(quint32(std::size(Extremes)))]);
            // The else branch treats an answer entry as an array of qint32 and picks one of the
            // first two, the question number or the answer; the right-or-wrong flag after them is
            // not reached.
            if (random.bounded(2))
                cp.Poryadok[p] = value;
            else
                reinterpret_cast<qint32 *>(&cp.Otvety[p])[random.bounded(2)] = value;
            break;
        }
        default: { // a run of the other checkpoint's bytes
            // The run is at most 63 bytes long, as the upper bound is exclusive, so starting below
            // the Checksum offset minus 64 keeps it clear of the checksum. Source and target share
            // the same offset, so fields land on their own kind.
            const quint32 at = random.bounded(quint32(offsetof(TCheckpoint, Checksum)) - 64);
            std::memcpy(bytes + at, reinterpret_cast<const unsigned char *>(&other) + at, random.bounded(1u, 64u));
            break;
        }
        }
    }
    return cp;
}

} // namespace

class TestCheckpointFuzz : public QObject {
    Q_OBJECT
private slots:
    void mutantsAreRefusedOrHarmless();
};

void TestCheckpointFuzz::mutantsAreRefusedOrHarmless()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TTest test = sampleTest(12, 7, 15);
    const QString testPath = dir.filePath(QStringLiteral("fuzz.tst"));
    writeTest(testPath, test);
    const TCheckpoint bases[] = {written(running(test)), written(ended(test))};
    // Both unchanged bases must be accepted and agree with the test first; otherwise a refused
    // mutant would say nothing about its mutation.
    for (const TCheckpoint &b : bases) {
        const checkpoint::Read read = checkpoint::decode(sealed(b), checkpoint::fileName(b));
        QVERIFY2(read.status == checkpoint::Status::Ok, qPrintable(read.reason));
        QCOMPARE(checkpoint::disagreement(read.cp, test), QString());
    }

    // The fixed seed repeats the same sequence of random choices in every run.
    QRandomGenerator random(20261217);
    constexpr int Mutants = 6000;
    int accepted = 0, agreeing = 0;
    const QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 4, 0));
    for (int i = 0; i < Mutants; ++i) {
        const int which = int(random.bounded(2));
        const TCheckpoint cp = mutant(bases[which], bases[1 - which], random);
        // Sealing comes after the mutation, so that decode gets past the checksum and judges the
        // fields themselves.
        const QByteArray bytes = sealed(cp);
        const checkpoint::Read read = checkpoint::decode(bytes, checkpoint::fileName(cp));
        if (read.status != checkpoint::Status::Ok) {
            QVERIFY2(!read.reason.isEmpty(), "a refusal without a reason");
            continue;
        }
        ++accepted;
        const TCheckpoint &k = read.cp;
        // Only what a runner writes.
        QVERIFY(k.Kol >= 1 && k.Kol <= MaxQuestions && k.Tek >= 1 && k.Tek <= k.DanoOtvetov
                && k.DanoOtvetov <= k.Kol);
        // The cast widens KolMin before multiplying; a mutated KolMin near the int limit would
        // otherwise overflow in the check itself.
        QVERIFY(k.ClockSeconds >= 0 && k.ClockSeconds <= qint64(k.KolMin) * 60);
        QVERIFY(k.Continuations >= 0 && k.Selected >= 1 && k.Selected <= VariantCount);
        QVERIFY(fromDateTimeValue(k.Started).isValid() && fromDateTimeValue(k.Saved).isValid());
        for (int p = 0; p < k.Kol; ++p)
            QVERIFY(k.Poryadok[p] >= 1 && k.Poryadok[p] <= MaxQuestions);

        // Everything a reader does with it.
        (void)checkpoint::secondsLeft(k);
        (void)checkpoint::savedLocal(k);
        // An invalid time, the present, and times far in the past and future push the date
        // arithmetic to its edges. The results are dropped, as only a fault matters here.
        for (const QDateTime &fileTime : {QDateTime(), now, now.addYears(-30), now.addYears(200)})
            (void)checkpoint::renewedRecently(k, fileTime, now);
        continuation::Found found;
        found.cp = k;
        found.goesOnAt = QStringLiteral("kab3-pc02");
        QVERIFY(!continuation::offerText(found).isEmpty());
        QVERIFY(!continuation::timeUpText(k).isEmpty());
        if (k.Continuations > 0)
            QVERIFY(!continuation::reportLine(k.Interrupted, k.Continuations, k.PausedSeconds).isEmpty());
        (void)journal::timeLeftText(checkpoint::secondsLeft(k));
        // A checkpoint can be valid in itself and still not fit this test; only one that fits is
        // resumed.
        if (checkpoint::disagreement(k, test).isEmpty()) {
            ++agreeing;
            // The runner takes it up as it would after a crash, and goes on.
            RecordingDisplay display;
            Attempt attempt(display, 1);
            QVERIFY(!attempt.loadTest(testPath));
            attempt.resume(continuation::kept(k));
            // One step forward, one back, a clock tick and the end run the resumed state through
            // the attempt's main paths.
            attempt.SpeedButtonNextClick();
            attempt.SpeedButtonPredClick();
            attempt.TimerTestTimer();
            attempt.endTest(k.Fam.text(), k.Name.text(), k.Otch.text(), now);
            // Going on from a checkpoint may not lose positions that had already been reached.
            QVERIFY(attempt.rezult().DanoOtvetov >= k.DanoOtvetov);
            // A NaN would fail here too, since comparing it with 0 gives false.
            QVERIFY(Report::procent(attempt.rezult()) >= 0);
        }
        // Keeps the first 200 accepted mutants at most as files for the journal to read after the
        // loop.
        if (accepted <= 200)
            writeBytes(dir.filePath(checkpoint::fileName(k)), bytes);
    }
    // The mutants reached past the checksum: some were taken, most refused.
    QVERIFY2(accepted > 100 && accepted < Mutants / 2, qPrintable(QString::number(accepted)));
    // Without this, the resume block above could go unentered and the test would still pass.
    QVERIFY(agreeing > 0);
    // The journal lists what was accepted, and reads every file without a fault.
    const journal::InProgress listed = journal::readInProgress({dir.path()}, now.toUTC());
    QVERIFY(!listed.attempts.isEmpty());
}

QTEST_MAIN(TestCheckpointFuzz)
#include "tst_checkpoint_fuzz.moc"
