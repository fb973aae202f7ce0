#include "Ledger.h"

#include "RecordFile.h"
#include "ShortStr.h"

#include <QCryptographicHash>
#include <QDir>

namespace ledger {

QString prefix(const QString &account, const QString &testFile)
{
    // The account as a checkpoint keeps it, so that an ended checkpoint
    // settled later counts under the same name.
    ShortStr<63> kept{};
    kept.assign(account);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(kept.text().toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    // Test files differ by name alone, whatever the letters' case.
    hash.addData(testFile.toLower().toUtf8());
    return QStringLiteral(".itog-") + QString::fromLatin1(hash.result().left(16).toHex()) + QLatin1Char('-');
}

int begunCount(const QString &rezultDir, const QString &account, const QString &testFile)
{
    const QString start = prefix(account, testFile);
    const QStringList names = QDir(rezultDir).entryList({start + QLatin1Char('*') + checkpoint::Extension},
                                                        QDir::Files | QDir::Hidden | QDir::System);
    return int(names.size());
}

void countBegun(const QString &rezultDir, const QString &account, const QString &testFile,
                const TCheckpoint &first)
{
    const QString name = prefix(account, testFile)
                         + QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char *>(first.AttemptId),
                                                                       AttemptIdSize)
                                                   .toHex())
                         + checkpoint::Extension;
    // Taken already: the attempt is counted.
    createFileAs(rezultDir + QLatin1Char('/') + name, checkpoint::encode(first));
}

} // namespace ledger
