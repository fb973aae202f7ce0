#include "Attempt.h"

#include "DateTimeValue.h"
#include "RecordText.h"

#include <QCryptographicHash>

#include <cmath>

namespace journal {

bool Attempt::procentMismatch() const
{
    // Written so that a stored value that is not a number counts as different.
    return !(std::fabs(storedProcent - percent) <= 0.005);
}

Attempt attemptFromRecord(const TRezult &record, const QByteArray &recordKey, const QString &file)
{
    Attempt a;
    a.fam = fieldText(record.Fam);
    a.name = fieldText(record.Name);
    a.otch = fieldText(record.Otch);
    a.dataTest = record.DataTest;
    a.vremya = record.Vremya;
    a.storedProcent = record.Procent;
    const LocalDateTime when = fromDateTimeValue(record.DataTest);
    a.date = when.date;
    a.time = when.time;
    const int count = std::clamp<int>(record.DanoOtvetov, 0, MaxQuestions);
    a.answers.reserve(count);
    for (int p = 1; p <= count; ++p) {
        const TOtvet &o = record.otvet(p);
        a.answers.append({static_cast<std::uint8_t>(o.NomerVoprosa),
                          static_cast<std::uint8_t>(o.Otvet), o.Verno == 1});
        a.right += o.Verno == 1 ? 1 : 0;
    }
    a.percent = count > 0 ? 100.0 * a.right / count : 0;
    a.recordKey = recordKey;
    a.file = file;
    return a;
}

QByteArray recordKeyOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

} // namespace journal
