/*
 * Finds attempts whose account and typed names don't pair up one to one, and attempts past a
 * test's limit. markAccountFlags goes through the list twice: the first pass gathers which names
 * and accounts met, the second sets the bits, as a flag on an early attempt may depend on a later
 * one. The two text functions then turn the bits into words.
 */
#include "AccountFlags.h"

#include "RecordFile.h"
#include "TestRules.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

namespace journal {

namespace {

// The three names as one key, blanks and letter case aside, as a student
// retyping them would differ.
QString namesKey(const Attempt &a)
{
    // simplified() turns the line feeds into single spaces too, so " Иванов", "ПЁТР" and an empty
    // third name give "иванов пётр".
    return (a.fam + QLatin1Char('\n') + a.name + QLatin1Char('\n') + a.otch).simplified().toLower();
}

// The fewest attempts any file of the test allows; none for no limit.
std::optional<int> allowedAttempts(const Test &test)
{
    std::optional<int> fewest;
    for (const QString &file : test.files) {
        QByteArray bytes;
        try {
            bytes = readSmallFile(TestRules::pathFor(file), TestRules::MostFileBytes + 1);
        } catch (const FileError &) {
            continue; // no rules file: a practice test
        }
        const std::optional<TestRules> rules = TestRules::parse(bytes, nullptr);
        // Rules that don't parse or that set no number leave the limit as it was: files allowing
        // 3, nothing and 2 give 2.
        if (rules && rules->attempts && (!fewest || *rules->attempts < *fewest))
            fewest = rules->attempts;
    }
    return fewest;
}

} // namespace

void markAccountFlags(QList<Attempt> &attempts, const TestCatalog &catalog)
{
    // Sets, so that the same pair met in many attempts counts once and a size above 1 means a real
    // difference.
    QHash<QString, QSet<QString>> namesOfAccount;
    QHash<QString, QSet<QString>> accountsOfNames;
    for (const Attempt &a : std::as_const(attempts)) {
        if (a.account.isEmpty())
            continue;
        const QString names = namesKey(a);
        namesOfAccount[a.account].insert(names);
        accountsOfNames[names].insert(a.account);
    }
    std::vector<std::optional<int>> allowed(std::size_t(catalog.size()));
    // Kept apart from the limits, since an empty limit also stands for a test whose rules were
    // read and set none.
    std::vector<bool> rulesRead(std::size_t(catalog.size()), false);
    QHash<QPair<QString, int>, int> taken;
    for (Attempt &a : attempts) {
        // Cleared before any skip, so that marking the list again leaves no old bits behind.
        a.accountFlags = 0;
        if (a.account.isEmpty())
            continue;
        if (namesOfAccount.value(a.account).size() > 1)
            a.accountFlags |= SeveralNames;
        if (accountsOfNames.value(namesKey(a)).size() > 1)
            a.accountFlags |= SeveralAccounts;
        const int t = a.test();
        if (t < 0 || t >= catalog.size())
            continue;
        if (!rulesRead[std::size_t(t)]) {
            allowed[std::size_t(t)] = allowedAttempts(catalog.at(t));
            rulesRead[std::size_t(t)] = true;
        }
        // Counted in list order: with a limit of 2, an account's third attempt at the test is the
        // first one flagged.
        const int count = ++taken[qMakePair(a.account, t)];
        if (allowed[std::size_t(t)] && count > *allowed[std::size_t(t)])
            a.accountFlags |= BeyondRules;
    }
}

QString accountFlagsBrief(std::uint8_t flags)
{
    QStringList words;
    if (flags & SeveralNames)
        words << QStringLiteral("запись с разными ФИО");
    if (flags & SeveralAccounts)
        words << QStringLiteral("ФИО под разными записями");
    if (flags & BeyondRules)
        words << QStringLiteral("сверх правил");
    return words.join(QStringLiteral("; "));
}

QString accountFlagsText(const Attempt &a)
{
    QStringList words;
    if (a.accountFlags & SeveralNames)
        words << QStringLiteral("под учётной записью «%1» тесты проходили и под другими фамилией, именем, отчеством")
                     .arg(a.account);
    if (a.accountFlags & SeveralAccounts)
        words << QStringLiteral("эти фамилию, имя и отчество вводили и под другой учётной записью");
    if (a.accountFlags & BeyondRules)
        words << QStringLiteral("попытка сверх числа попыток, которое разрешают правила теста");
    return words.join(QStringLiteral("; "));
}

} // namespace journal
