/*
 * Turns a result record into the Attempt that the journal works with: names are decoded, the date
 * is split into day and time, and the answers are copied and counted again. Names go through
 * NameTexts when the caller passes one, so that repeated names share one text; otherwise each is
 * decoded separately.
 */
#include "Attempt.h"

#include "DateTimeValue.h"
#include "RecordText.h"
#include "TextReports.h"

#include <QCryptographicHash>

#include <cmath>

namespace journal {

// Half of the second decimal is tolerated: for 2 of 3 right, a stored 66.67 passes and 66.66 does
// not.
bool Attempt::procentMismatch() const
{
    // Written so that a stored value that is not a number counts as different.
    return !(std::fabs(storedProcent - percent) <= 0.005);
}

QString NameTexts::text(const ShortStr<30> &field)
{
    // The length byte comes from the file, so it is capped at 30 to keep the view inside the
    // field.
    return text(QByteArrayView(field.Text, std::min<int>(field.Length, 30)));
}

QString NameTexts::text(QByteArrayView bytes)
{
    // Beyond, names are no longer kept, so that memory stays bounded: the first
    // names and patronymics a school repeats come within the first records.
    constexpr qsizetype Most = 2000;
    // Borrows the caller's bytes for the lookup, which spares an allocation for a name already
    // known; the insert below makes its own copy, since the key must outlive the call.
    const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size()); // not copied
    const auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return *found;
    const QString text = Cp1251::decode(key);
    const QString shown = key.contains('\r') ? fromRecordLineBreaks(text) : text;
    if (m_texts.size() < Most)
        m_texts.insert(bytes.toByteArray(), shown);
    return shown;
}

void Attempt::setFile(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QString() : path.left(slash);
    fileName = path.mid(slash + 1);
}

Attempt attemptFromRecord(const TRezult &record, const QByteArray &recordKey, const QString &file)
{
    Attempt a = attemptFromRecord(record, recordKey, QString(), QString());
    a.setFile(file);
    return a;
}

Attempt attemptFromRecord(const TRezult &record, const QByteArray &recordKey, const QString &folder,
                          const QString &fileName, NameTexts *names)
{
    Attempt a;
    a.fam = names ? names->text(record.Fam) : fieldText(record.Fam);
    a.name = names ? names->text(record.Name) : fieldText(record.Name);
    a.otch = names ? names->text(record.Otch) : fieldText(record.Otch);
    a.dataTest = record.DataTest;
    a.vremya = record.Vremya;
    a.storedProcent = record.Procent;
    const LocalDateTime when = fromDateTimeValue(record.DataTest);
    a.date = when.date;
    a.time = when.time;
    // The stored count is held to 0..MaxQuestions before it drives the loop over the answers.
    const int count = std::clamp<int>(record.DanoOtvetov, 0, MaxQuestions);
    a.answers.reserve(count);
    for (int p = 1; p <= count; ++p) {
        const TOtvet &o = record.otvet(p);
        a.answers.append({static_cast<std::uint8_t>(o.NomerVoprosa),
                          static_cast<std::uint8_t>(o.Otvet), o.Verno == 1});
        a.right += o.Verno == 1 ? 1 : 0;
    }
    // No answers give 0 instead of a division by zero.
    a.percent = count > 0 ? 100.0 * a.right / count : 0;
    a.reportKey = reportKeyOf(record);
    a.recordKey = recordKey;
    a.folder = folder;
    a.fileName = fileName;
    return a;
}

QByteArray recordKeyOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

} // namespace journal
