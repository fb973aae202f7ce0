#include "SharedAccounts.h"

#include <QHash>

namespace journal {
namespace {

// The names as the student typed them, letter case and extra blanks aside.
QString namesKey(const Attempt &a)
{
    return (a.fam.simplified() + QChar(0x1F) + a.name.simplified() + QChar(0x1F) + a.otch.simplified()).toCaseFolded();
}

// The other side of each key, or an empty text once two differ.
void note(QHash<QString, QString> &seen, QHash<QString, bool> &several, const QString &key, const QString &other)
{
    const auto found = seen.constFind(key);
    if (found == seen.constEnd())
        seen.insert(key, other);
    else if (*found != other)
        several.insert(key, true);
}

} // namespace

void markSharedAccounts(QList<Attempt> &attempts)
{
    QHash<QString, QString> namesOfAccount, accountOfNames;
    QHash<QString, bool> accountShared, namesShared;
    QList<QString> keys(attempts.size());
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        const Attempt &a = attempts.at(i);
        if (a.account.isEmpty())
            continue;
        keys[i] = namesKey(a);
        note(namesOfAccount, accountShared, a.account, keys.at(i));
        note(accountOfNames, namesShared, keys.at(i), a.account);
    }
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        Attempt &a = attempts[i];
        a.accountShared = !a.account.isEmpty() && accountShared.contains(a.account);
        a.namesShared = !a.account.isEmpty() && namesShared.contains(keys.at(i));
    }
}

} // namespace journal
