/*
 * Gathers test files into distinct tests, so that copies of one test share an entry. add compares
 * records by the bytes of testContent; finish, run after the last add, tells apart different tests
 * of one name. m_byContent holds positions in m_tests, so entries must not be reordered.
 */
#include "TestCatalog.h"

#include "TestRecord.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace journal {

void TestCatalog::add(const QString &path, std::shared_ptr<const TTest> record)
{
    const QByteArray content = testContent(*record);
    const auto found = m_byContent.constFind(content);
    // A Kol out of range becomes 0, the same value that marks disagreement; once posed is 0, no
    // later file brings it back.
    const int kol = record->Kol >= 1 && record->Kol <= record->VsegoVopros ? record->Kol : 0;
    if (found != m_byContent.constEnd()) {
        Test &same = m_tests[*found];
        same.files.append(path);
        if (same.posed != kol)
            same.posed = 0; // the files disagree: which count an attempt had is not known
        return;
    }
    Test t;
    t.key = QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex();
    t.name = testTitle(*record, path);
    t.files = {path};
    t.posed = kol;
    for (int n = 1; n <= record->VsegoVopros && n <= MaxQuestions; ++n) {
        const std::int32_t k = record->vopros(n).PravOtvet;
        t.rightVariant[n] = (k >= 1 && k <= VariantCount) ? static_cast<std::int8_t>(k) : 0;
    }
    t.record = std::move(record);
    m_byContent.insert(content, int(m_tests.size()));
    m_tests.append(std::move(t));
}

void TestCatalog::finish()
{
    // Counted before any renaming, so of two tests with one name both get their file's name, the
    // first one too.
    QHash<QString, int> uses;
    for (const Test &t : std::as_const(m_tests))
        ++uses[t.name];
    QHash<QString, int> taken;
    for (Test &t : m_tests) {
        if (uses.value(t.name) < 2)
            continue;
        QString unique = QStringLiteral("%1 (%2)").arg(t.name, QFileInfo(t.files.constFirst()).fileName());
        if (taken.contains(unique) || uses.contains(unique))
            unique += QStringLiteral(" %1").arg(taken.size() + 1);
        taken.insert(unique, 1);
        t.name = unique;
    }
}

int TestCatalog::indexOfKey(const QByteArray &key) const
{
    // A plain walk, since the hash table is keyed by content and not by this key.
    for (int i = 0; i < m_tests.size(); ++i) {
        if (m_tests.at(i).key == key)
            return i;
    }
    return -1;
}

} // namespace journal
