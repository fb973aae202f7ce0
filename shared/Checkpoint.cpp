/*
 * Turns an attempt's record into the bytes of a checkpoint file and back, and names that file from
 * the student, the test and the attempt inside it. encode stamps the header and the checksum;
 * readFile hands a file's bytes and name to decode, which accepts them only when signature,
 * version, length, checksum, values and name agree. disagreement then compares a decoded record
 * with the test itself and relies on the ranges decode has established. The other functions tell
 * how much time is left, whether the attempt was renewed lately, and which files hold the same
 * bytes as a result.
 */
#include "Checkpoint.h"

#include "DateTimeValue.h"
#include "FileNames.h"
#include "RussianNumber.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace checkpoint {

namespace {

// The sum covers the bytes before the Checksum field, so a field placed after it would go
// unchecked.
constexpr std::size_t ChecksummedBytes = offsetof(TCheckpoint, Checksum);

QByteArray sha256(const void *data, std::size_t size)
{
    return QCryptographicHash::hash(
        QByteArrayView(static_cast<const char *>(data), static_cast<qsizetype>(size)),
        QCryptographicHash::Sha256);
}

// A name as the checkpoint keeps it, compared without regard to blanks and case.
QByteArray identityPart(const QString &typed)
{
    // The typed name goes through a field of the checkpoint's size first, so it gives the same
    // bytes as the name read back from a record.
    ShortStr<255> kept{};
    kept.assign(typed);
    return kept.text().simplified().toLower().toUtf8();
}

QString identityHex(const QString &fam, const QString &name, const QString &otch,
                    const QByteArray &testDigest)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &part : {fam, name, otch}) {
        hash.addData(identityPart(part));
        // The zero byte ends each part, so "ab" with "c" and "a" with "bc" hash differently.
        hash.addData(QByteArrayView("\0", 1));
    }
    hash.addData(testDigest);
    // Half of the 32-byte digest is kept: 16 bytes, 32 hex digits in the file name.
    return QString::fromLatin1(hash.result().left(16).toHex());
}

// The readable start of the file name; two students may share it, and the hash after it tells them
// apart.
QString surnamePart(const QString &fam)
{
    ShortStr<30> kept{};
    kept.assign(fam);
    return safeFileName(kept.text().simplified().toLower());
}

QString hex(const std::uint8_t *bytes, int size)
{
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), size).toHex());
}

QByteArray digestOf(const TCheckpoint &cp)
{
    return QByteArray(reinterpret_cast<const char *>(cp.TestDigest), CheckpointDigestSize);
}

// Looks at the raw bytes, padding included, so records must start out zeroed for this test to
// hold.
template <typename T>
bool allZero(const T &value)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(&value);
    return std::all_of(bytes, bytes + sizeof value, [](unsigned char b) { return b == 0; });
}

// The length comes from the file, so it is checked against the capacity before the text is used.
template <int N>
bool wellFormed(const ShortStr<N> &text, bool mayBeEmpty)
{
    return text.Length <= N && (mayBeEmpty || text.Length > 0);
}

// Limits no runner comes near; they keep every sum and difference the readers
// work out far from overflowing.
constexpr qint64 FirstSavedUtcMs = 946684800000LL;  // 1 January 2000
constexpr qint64 LastSavedUtcMs = 7258118400000LL;  // 1 January 2200
constexpr double FirstDay = 36526;                   // 1 January 2000 as a date-time value
constexpr double LastDay = 109574;                   // 1 January 2200
constexpr std::uint64_t MostSerial = 1ULL << 40;
constexpr int MostContinuations = 10000;
// Two computers' clocks may disagree this much about the start and a later save.
constexpr double ClockDisagreementDays = 1.0 / 24;
// Used both for the test's duration in days and, times 86400, for the pauses in seconds.
constexpr double MostDurationDays = 366;

bool plausibleDay(double value)
{
    return std::isfinite(value) && value >= FirstDay && value < LastDay;
}

// A recorded answer, or a position reached but not yet left (all zero).
bool answerFits(const TOtvet &o, int question)
{
    if (allZero(o))
        return true;
    // The answer must name the question drawn for its position, not the position itself.
    return o.NomerVoprosa == question && o.Otvet >= 1 && o.Otvet <= VariantCount && o.Verno <= 1
           && allZero(o.Alignment);
}

// An attempt that has not ended must carry an all-zero result; an ended one must carry a result
// that repeats the attempt's own names and answers. Called last by valuesProblem, so the counts
// used here are already in range.
QString resultProblem(const TCheckpoint &cp)
{
    const TRezult &r = cp.Rezult;
    if (cp.State != AttemptState::Ended)
        return allZero(r) ? QString() : QStringLiteral("результат у незавершённой попытки");
    const auto sameName = [](const ShortStr<30> &kept, const ShortStr<255> &typed) {
        // The whole field is compared, unused bytes too, so the expected name is built in a zeroed
        // one. The typed name may be longer than the result's 30 bytes, hence the conversion
        // before comparing.
        ShortStr<30> expected = zeroRecord<ShortStr<30>>();
        expected.assignBytes(typed.bytes());
        return std::memcmp(&kept, &expected, sizeof kept) == 0;
    };
    if (!sameName(r.Fam, cp.Fam) || !sameName(r.Name, cp.Name) || !sameName(r.Otch, cp.Otch)
        || !allZero(r.Alignment1) || !allZero(r.Alignment2))
        return QStringLiteral("имена в результате не совпадают");
    if (r.DanoOtvetov != cp.DanoOtvetov)
        return QStringLiteral("число ответов в результате не совпадает");
    int right = 0;
    for (int p = 0; p < MaxQuestions; ++p) {
        const TOtvet &o = r.Otvety[p];
        // Up to DanoOtvetov each answer must be filled in and equal to the attempt's byte for
        // byte; the slots after it must be zero. A position reached but left unanswered is thus
        // allowed in a running attempt, not in a result.
        if (p >= r.DanoOtvetov ? !allZero(o)
                               : (allZero(o) || std::memcmp(&o, &cp.Otvety[p], sizeof o) != 0))
            return QStringLiteral("ответы в результате не совпадают");
        right += o.Verno;
    }
    // Compared exactly because Report::procent uses the same expression: 3 right of 4 must give
    // 75. DanoOtvetov is at least 1 here, as valuesProblem has checked.
    if (r.Procent != right * 100.0 / r.DanoOtvetov)
        return QStringLiteral("процент в результате неверен");
    if (!plausibleDay(r.DataTest) || r.DataTest < cp.Started - ClockDisagreementDays
        || !std::isfinite(r.Vremya) || r.Vremya < 0 || r.Vremya > MostDurationDays)
        return QStringLiteral("время в результате испорчено");
    return QString();
}

// Returns the first value out of range, or an empty text. The order matters: lengths are checked
// before the text is read, and Kol before the loops that depend on it.
QString valuesProblem(const TCheckpoint &cp)
{
    if (cp.Serial < 1 || cp.Serial > MostSerial)
        return QStringLiteral("номер записи вне допустимых пределов");
    if (!wellFormed(cp.Fam, false) || !wellFormed(cp.Name, false) || !wellFormed(cp.Otch, false)
        || !wellFormed(cp.TestFile, false) || !wellFormed(cp.NameTest, true)
        || !wellFormed(cp.Computer, true) || !wellFormed(cp.Account, true)
        || cp.TestFile.bytes().contains('/'))
        return QStringLiteral("имена испорчены");
    if (std::uint8_t(cp.State) > std::uint8_t(AttemptState::Ended) || !allZero(cp.Alignment))
        return QStringLiteral("недопустимое состояние попытки");
    if (cp.Kol < 1 || cp.Kol > MaxQuestions || cp.KolMin < 0 || cp.KolMin > 255)
        return QStringLiteral("число вопросов или минут вне допустимых пределов");
    // Tek is the current position and DanoOtvetov the number of positions reached. With Kol 10,
    // Tek 3 and DanoOtvetov 5 pass, while Tek 6 and DanoOtvetov 5 do not.
    if (cp.Tek < 1 || cp.Tek > cp.Kol || cp.DanoOtvetov < cp.Tek || cp.DanoOtvetov > cp.Kol)
        return QStringLiteral("номер текущего вопроса вне попытки");
    if (cp.Selected < 1 || cp.Selected > VariantCount || cp.Continuations < 0
        || cp.Continuations > MostContinuations)
        return QStringLiteral("недопустимые значения");
    // The clock counts time used, so 20 minutes allow 0 to 1200 seconds; the time left can't be
    // negative.
    if (cp.ClockSeconds < 0 || cp.ClockSeconds > qint64(cp.KolMin) * 60)
        return QStringLiteral("время на часах больше отведённого");
    // The first Kol slots must hold different question numbers and the rest must be zero. The
    // numbers are checked against MaxQuestions only; disagreement checks them against the test's
    // own count.
    bool seen[MaxQuestions + 1] = {};
    for (int p = 0; p < MaxQuestions; ++p) {
        const int q = cp.Poryadok[p];
        if (p >= cp.Kol) {
            if (q != 0)
                return QStringLiteral("порядок вопросов испорчен");
            continue;
        }
        // The range is tested first, since q is then an index into seen.
        if (q < 1 || q > MaxQuestions || seen[q])
            return QStringLiteral("порядок вопросов испорчен");
        seen[q] = true;
    }
    for (int p = 0; p < MaxQuestions; ++p) {
        if (p < cp.DanoOtvetov ? !answerFits(cp.Otvety[p], cp.Poryadok[p]) : !allZero(cp.Otvety[p]))
            return QStringLiteral("ответы испорчены");
    }
    if (!plausibleDay(cp.Started) || !plausibleDay(cp.Saved)
        || cp.Saved < cp.Started - ClockDisagreementDays || cp.SavedUtcMs < FirstSavedUtcMs
        || cp.SavedUtcMs > LastSavedUtcMs)
        return QStringLiteral("время начала или записи испорчено");
    // Zero means no interruption is recorded; any other value needs at least one continuation and
    // must lie between start and save, give or take an hour.
    if (cp.Interrupted != 0
        && (!plausibleDay(cp.Interrupted) || cp.Interrupted < cp.Started - ClockDisagreementDays
            || cp.Interrupted > cp.Saved + ClockDisagreementDays || cp.Continuations == 0))
        return QStringLiteral("время перерыва испорчено");
    if (cp.PausedSeconds > MostDurationDays * 86400 || (cp.PausedSeconds != 0 && cp.Continuations == 0))
        return QStringLiteral("длительность перерывов испорчена");
    return resultProblem(cp);
}

} // namespace

QByteArray testDigest(const TTest &test)
{
    // The whole record is hashed, so a change to any byte of the test makes it a different test
    // for the checkpoint.
    return sha256(&test, sizeof test);
}

// Leaves out the attempt's number, so all attempts of one student at one test share this prefix.
QString namePrefix(const QString &fam, const QString &name, const QString &otch,
                   const QByteArray &testDigest)
{
    return surnamePart(fam) + QLatin1Char('_') + identityHex(fam, name, otch, testDigest)
           + QLatin1Char('_');
}

QString fileName(const TCheckpoint &cp)
{
    return namePrefix(cp.Fam.text(), cp.Name.text(), cp.Otch.text(), digestOf(cp))
           + hex(cp.AttemptId, AttemptIdSize) + Extension;
}

QString abandonedFileName(const TCheckpoint &cp)
{
    // The mark goes before the extension, so the name still ends as a checkpoint's does.
    return fileName(cp).chopped(Extension.size()) + QStringLiteral("_брошена") + Extension;
}

void drawAttemptId(TCheckpoint &cp)
{
    // Filled in 32-bit words, so AttemptIdSize has to be a multiple of 4 or its last bytes would
    // not be drawn.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(cp.AttemptId),
                                          AttemptIdSize / sizeof(quint32));
}

// Takes the record by value, so the header and checksum are stamped on a copy and the caller's
// record stays as it is.
QByteArray encode(TCheckpoint cp)
{
    std::memcpy(cp.Magic, CheckpointMagic, sizeof cp.Magic);
    cp.Version = CheckpointVersion;
    cp.Size = sizeof(TCheckpoint);
    // Summed after the header is set, because decode sums the bytes as they stand in the file.
    const QByteArray sum = sha256(&cp, ChecksummedBytes);
    std::memcpy(cp.Checksum, sum.constData(), CheckpointDigestSize);
    return QByteArray(reinterpret_cast<const char *>(&cp), sizeof cp);
}

// Each check relies on those before it, and the record is returned with Ok only after the last. On
// any other status the reason says in Russian what is wrong.
Read decode(const QByteArray &bytes, const QString &name)
{
    Read r;
    if (bytes.size() < qsizetype(sizeof r.cp.Magic + sizeof r.cp.Version)
        || std::memcmp(bytes.constData(), CheckpointMagic, sizeof CheckpointMagic) != 0) {
        r.status = Status::NotCheckpoint;
        r.reason = QStringLiteral("не файл прерванной попытки (не та подпись в начале)");
        return r;
    }
    std::uint32_t version = 0;
    std::memcpy(&version, bytes.constData() + offsetof(TCheckpoint, Version), sizeof version);
    // Tested before the length, since a newer version may have a record of another size and should
    // not be called damaged.
    if (version > CheckpointVersion) {
        r.status = Status::FutureVersion;
        r.reason = QStringLiteral("файл попытки записан более новой версией программы (версия %1)")
                       .arg(version);
        return r;
    }
    // Holds for every return below until the name is checked.
    r.status = Status::Damaged;
    if (version != CheckpointVersion) {
        r.reason = QStringLiteral("файл попытки записан старой версией программы (версия %1), "
                                  "продолжить по нему нельзя")
                       .arg(version);
        return r;
    }
    if (bytes.size() != qsizetype(sizeof(TCheckpoint))) {
        r.reason = QStringLiteral("файл попытки повреждён: длина %1 вместо %2")
                       .arg(russianBytes(bytes.size()), QString::number(sizeof(TCheckpoint)));
        return r;
    }
    // Copied into a real record rather than read in place, as the byte array need not be aligned
    // for it.
    std::memcpy(&r.cp, bytes.constData(), sizeof r.cp);
    if (r.cp.Size != sizeof(TCheckpoint)
        || sha256(&r.cp, ChecksummedBytes)
               != QByteArray(reinterpret_cast<const char *>(r.cp.Checksum), CheckpointDigestSize)) {
        r.reason = QStringLiteral("файл попытки повреждён: контрольная сумма не сходится");
        return r;
    }
    // A matching sum does not prove that the values make sense, and later code uses them as counts
    // and indexes.
    if (const QString problem = valuesProblem(r.cp); !problem.isEmpty()) {
        r.reason = QStringLiteral("файл попытки повреждён: ") + problem;
        return r;
    }
    // A copy under another name is no attempt of its own: the runner would
    // never find it, and the journal would show one attempt twice.
    const bool abandoned = r.cp.State == AttemptState::Abandoned;
    const QString own = abandoned ? abandonedFileName(r.cp) : fileName(r.cp);
    // An abandoned attempt's name may have more text between the mark and the extension, so that
    // several files can stand side by side; other states need the exact name.
    const bool renumbered = abandoned && name.endsWith(Extension)
                            && name.startsWith(own.chopped(Extension.size()));
    if (name != own && !renumbered) {
        r.status = Status::Foreign;
        r.reason = QStringLiteral("чужой файл попытки: имя файла не совпадает с учеником и тестом "
                                  "внутри (файл переименован или скопирован)");
        return r;
    }
    r.status = Status::Ok;
    return r;
}

Read readFile(const QString &path)
{
    QFile file(path);
    Read r;
    if (!file.open(QIODevice::ReadOnly)) {
        r.reason = QStringLiteral("файл попытки не читается: ") + file.errorString();
        return r;
    }
    // Anything longer than a checkpoint is not one; reading stops there.
    const QByteArray bytes = file.read(qint64(sizeof(TCheckpoint)) + 1);
    // Without this a read broken off halfway would be reported as a file of the wrong length.
    if (file.error() != QFileDevice::NoError) {
        r.reason = QStringLiteral("файл попытки не читается: ") + file.errorString();
        return r;
    }
    // decode compares the bare file name, so the folder is dropped.
    return decode(bytes, QFileInfo(path).fileName());
}

// Expects a record that decode accepted: Kol and DanoOtvetov bound the loops, and each answer's
// question is one from Poryadok.
QString disagreement(const TCheckpoint &cp, const TTest &test)
{
    if (digestOf(cp) != testDigest(test))
        return QStringLiteral("попытка записана по другому тесту");
    if (cp.Kol != test.Kol || cp.KolMin != test.KolMin || test.VsegoVopros < 1
        || test.VsegoVopros > MaxQuestions)
        return QStringLiteral("число вопросов или минут не совпадает с тестом");
    for (int p = 0; p < cp.Kol; ++p) {
        // This also keeps the index into Voprosy below within the questions entered.
        if (cp.Poryadok[p] > test.VsegoVopros)
            return QStringLiteral("в порядке вопросов есть вопрос, которого нет в тесте");
    }
    for (int p = 0; p < cp.DanoOtvetov; ++p) {
        const TOtvet &o = cp.Otvety[p];
        // A position reached but not answered has no mark to compare.
        if (o.NomerVoprosa == 0)
            continue;
        // Questions are numbered from 1 and the array from 0, so question 7 is at index 6.
        const bool right = o.Otvet == test.Voprosy[o.NomerVoprosa - 1].PravOtvet;
        if (o.Verno != (right ? 1 : 0))
            return QStringLiteral("отметки «верно» не совпадают с тестом");
    }
    return QString();
}

qint64 secondsLeft(const TCheckpoint &cp)
{
    // 20 minutes with 450 seconds used leave 1200 - 450 = 750.
    return qint64(cp.KolMin) * 60 - cp.ClockSeconds;
}

QDateTime savedLocal(const TCheckpoint &cp)
{
    return QDateTime::fromMSecsSinceEpoch(cp.SavedUtcMs);
}

// Either sign is enough: the save time inside the record or the file's modification time, when
// that is valid.
bool renewedRecently(const TCheckpoint &cp, const QDateTime &fileModified, const QDateTime &now)
{
    // Whatever the values, no difference here may overflow.
    const auto near = [&](qint64 a, qint64 b) {
        qint64 difference = 0;
        if (__builtin_sub_overflow(a, b, &difference))
            return false;
        // Both directions count, as a save made under a clock that runs ahead lies in the future
        // here.
        return difference >= -RunningWithinMs && difference <= RunningWithinMs;
    };
    const qint64 nowMs = now.toMSecsSinceEpoch();
    return near(nowMs, cp.SavedUtcMs)
           || (fileModified.isValid() && near(nowMs, fileModified.toMSecsSinceEpoch()));
}

// Returns the paths of files that equal the given result byte for byte, finished or still under a
// temporary name.
QStringList recordsBeside(const QString &folder, const TRezult &rezult)
{
    QStringList found;
    const QByteArray wanted(reinterpret_cast<const char *>(&rezult), sizeof rezult);
    // The final names begin as the runner makes them; a temporary file hides under ".lab-".
    const QString surname = safeFileName(rezult.Fam.text() + QLatin1Char('_'));
    const QDir dir(folder);
    // Hidden files are asked for because the temporary names begin with a dot. The surname is
    // escaped, or a dot in it would match any character.
    const QStringList candidates = dir.entryList(
        {QStringLiteral("*.tst"), QStringLiteral(".lab-*")},
        QDir::Files | QDir::Hidden | QDir::System, QDir::Name).filter(QRegularExpression(
            QStringLiteral("^(%1|\\.lab-)").arg(QRegularExpression::escape(surname))));
    for (const QString &name : candidates) {
        QFile file(dir.filePath(name));
        // The size is compared first to avoid opening files that cannot match; reading one byte
        // more than the record rejects a file that has grown since.
        if (file.size() == qint64(sizeof rezult) && file.open(QIODevice::ReadOnly)
            && file.read(qint64(sizeof rezult) + 1) == wanted)
            found.append(file.fileName());
    }
    return found;
}

} // namespace checkpoint
