#pragma once

#include "Records.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

namespace journal {

// One test as the journal knows it: every file holding the same questions
// counts as this one test.
struct Test {
    QByteArray key;     // names the test across runs: a hash of its questions, in hex
    QString name;       // the test's name, made unique within the catalog
    QStringList files;  // the files that hold it; the first one named it
    std::shared_ptr<const TTest> record;
    // Right variant of questions 1..count, 0 where the key is no variant 1..4.
    std::array<std::int8_t, MaxQuestions + 1> rightVariant{};
    // The questions one attempt poses (Kol) when every file of the test gives
    // the same count within 1..VsegoVopros; 0 when that is not known.
    int posed = 0;

    int questionCount() const { return record->VsegoVopros; }
};

class TestCatalog {
public:
    // A usable test read from path. Add files in path order: the first file of
    // identical tests gives their name.
    void add(const QString &path, std::shared_ptr<const TTest> record);

    // Two different tests with the same name get their first file's name added.
    void finish();

    const QList<Test> &tests() const { return m_tests; }
    int size() const { return int(m_tests.size()); }
    const Test &at(int i) const { return m_tests.at(i); }
    int indexOfKey(const QByteArray &key) const;

private:
    QList<Test> m_tests;
    QHash<QByteArray, int> m_byContent;
};

} // namespace journal
