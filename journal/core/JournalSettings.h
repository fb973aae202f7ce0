#pragma once

#include "Choices.h"
#include "Grades.h"

#include <QStringList>

#include <memory>

class QSettings;

namespace journal {

// What the journal remembers across runs: the folders added, the mark
// thresholds and the teacher's picks of tests. Kept in the user's settings
// of the program, an INI file.
class JournalSettings {
public:
    JournalSettings();
    ~JournalSettings();

    // Tests keep their settings in a file of their own; empty restores the user's.
    static void setFileForTests(const QString &path);

    QStringList resultFolders() const;
    void setResultFolders(const QStringList &folders);
    QStringList testFolders() const;
    void setTestFolders(const QStringList &folders);

    Grades grades() const;
    void setGrades(const Grades &grades);

    Choices choices() const;
    // An empty test key forgets the pick.
    void setChoice(const QByteArray &recordKey, const QByteArray &testKey);

    void sync();

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace journal
