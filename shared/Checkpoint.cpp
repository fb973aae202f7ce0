#include "Checkpoint.h"

#include "DateTimeValue.h"
#include "FileNames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace checkpoint {

namespace {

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
        hash.addData(QByteArrayView("\0", 1));
    }
    hash.addData(testDigest);
    return QString::fromLatin1(hash.result().left(16).toHex());
}

QString surnamePart(const QString &fam)
{
    ShortStr<30> kept{};
    kept.assign(fam);
    return safeFileName(kept.text().simplified().toLower());
}

QString valuesProblem(const TCheckpoint &cp)
{
    if (cp.Kol < 1 || cp.Kol > MaxQuestions || cp.KolMin < 0 || cp.KolMin > 255)
        return QStringLiteral("число вопросов или минут вне допустимых пределов");
    if (cp.Tek < 1 || cp.Tek > cp.Kol || cp.DanoOtvetov < cp.Tek || cp.DanoOtvetov > cp.Kol)
        return QStringLiteral("номер текущего вопроса вне попытки");
    if (cp.Selected < 1 || cp.Selected > VariantCount || cp.Abandoned > 1 || cp.ClockSeconds < 0
        || cp.Continuations < 0)
        return QStringLiteral("недопустимые значения");
    bool seen[MaxQuestions + 1] = {};
    for (int p = 0; p < cp.Kol; ++p) {
        const int q = cp.Poryadok[p];
        if (q < 1 || q > MaxQuestions || seen[q])
            return QStringLiteral("порядок вопросов испорчен");
        seen[q] = true;
    }
    for (int p = 0; p < cp.DanoOtvetov; ++p) {
        const TOtvet &o = cp.Otvety[p];
        if (o.Otvet < 0 || o.Otvet > VariantCount || o.Verno > 1
            || (o.NomerVoprosa != 0 && o.NomerVoprosa != cp.Poryadok[p]))
            return QStringLiteral("ответы испорчены");
    }
    if (!fromDateTimeValue(cp.Started).isValid() || !fromDateTimeValue(cp.Saved).isValid())
        return QStringLiteral("время начала или записи испорчено");
    return QString();
}

} // namespace

QByteArray testDigest(const TTest &test)
{
    return sha256(&test, sizeof test);
}

QString fileName(const QString &fam, const QString &name, const QString &otch,
                 const QByteArray &testDigest)
{
    return surnamePart(fam) + QLatin1Char('_') + identityHex(fam, name, otch, testDigest)
           + Extension;
}

QString abandonedFileName(const TCheckpoint &cp)
{
    const QString live = fileName(cp.Fam.text(), cp.Name.text(), cp.Otch.text(),
                                  QByteArray(reinterpret_cast<const char *>(cp.TestDigest),
                                             CheckpointDigestSize));
    return live.chopped(Extension.size()) + QStringLiteral("_брошена_")
           + QString::number(cp.SavedUtcMs) + Extension;
}

QByteArray encode(TCheckpoint cp)
{
    std::memcpy(cp.Magic, CheckpointMagic, sizeof cp.Magic);
    cp.Version = CheckpointVersion;
    cp.Size = sizeof(TCheckpoint);
    const QByteArray sum = sha256(&cp, ChecksummedBytes);
    std::memcpy(cp.Checksum, sum.constData(), CheckpointDigestSize);
    return QByteArray(reinterpret_cast<const char *>(&cp), sizeof cp);
}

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
    if (version > CheckpointVersion) {
        r.status = Status::FutureVersion;
        r.reason = QStringLiteral("файл попытки записан более новой версией программы (версия %1)")
                       .arg(version);
        return r;
    }
    r.status = Status::Damaged;
    if (version != CheckpointVersion || bytes.size() != qsizetype(sizeof(TCheckpoint))) {
        r.reason = QStringLiteral("файл попытки повреждён: длина %1 байт вместо %2")
                       .arg(bytes.size())
                       .arg(sizeof(TCheckpoint));
        return r;
    }
    std::memcpy(&r.cp, bytes.constData(), sizeof r.cp);
    if (r.cp.Size != sizeof(TCheckpoint)
        || sha256(&r.cp, ChecksummedBytes)
               != QByteArray(reinterpret_cast<const char *>(r.cp.Checksum), CheckpointDigestSize)) {
        r.reason = QStringLiteral("файл попытки повреждён: контрольная сумма не сходится");
        return r;
    }
    if (const QString problem = valuesProblem(r.cp); !problem.isEmpty()) {
        r.reason = QStringLiteral("файл попытки повреждён: ") + problem;
        return r;
    }
    const QString own = r.cp.Abandoned ? abandonedFileName(r.cp)
                                       : fileName(r.cp.Fam.text(), r.cp.Name.text(),
                                                  r.cp.Otch.text(),
                                                  QByteArray(reinterpret_cast<const char *>(
                                                                 r.cp.TestDigest),
                                                             CheckpointDigestSize));
    // A copy under another name is no attempt of its own: the runner would
    // never find it, and the journal would show one attempt twice.
    const bool renumbered = r.cp.Abandoned && name.endsWith(Extension)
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
    if (file.error() != QFileDevice::NoError) {
        r.reason = QStringLiteral("файл попытки не читается: ") + file.errorString();
        return r;
    }
    return decode(bytes, QFileInfo(path).fileName());
}

qint64 secondsLeft(const TCheckpoint &cp)
{
    return qint64(cp.KolMin) * 60 - cp.ClockSeconds;
}

QDateTime savedLocal(const TCheckpoint &cp)
{
    return QDateTime::fromMSecsSinceEpoch(cp.SavedUtcMs);
}

bool renewedRecently(const TCheckpoint &cp, const QDateTime &fileModified, const QDateTime &now)
{
    const qint64 ownAge = std::abs(now.toMSecsSinceEpoch() - cp.SavedUtcMs);
    const qint64 fileAge = fileModified.isValid() ? std::abs(fileModified.msecsTo(now)) : ownAge;
    return std::min(ownAge, fileAge) <= RunningWithinMs;
}

} // namespace checkpoint
