/*
 * Keeps the journal's folders, mark thresholds and picks of tests in an INI file through one
 * QSettings object that lives as long as its JournalSettings. Each getter asks QSettings anew and
 * each setter hands its value straight on, so nothing is cached here. Which file is used is
 * settled in the constructor, from a path shared by the whole process.
 */
#include "JournalSettings.h"

#include <QSettings>

namespace journal {
namespace {

QString &testFile()
{
    static QString path;
    return path;
}

const QString ResultFoldersKey = QStringLiteral("folders/results");
const QString TestFoldersKey = QStringLiteral("folders/tests");
const QString GradeKeys[3] = {QStringLiteral("marks/five"), QStringLiteral("marks/four"),
                              QStringLiteral("marks/three")};
const QString ChoicesGroup = QStringLiteral("choices");

} // namespace

// The path is looked at only here: setFileForTests must be called before an object is made and
// does not move one that exists.
JournalSettings::JournalSettings()
    : m_settings(testFile().isEmpty()
                     ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                   QStringLiteral("LabTesting"), QStringLiteral("Itogi"))
                     : std::make_unique<QSettings>(testFile(), QSettings::IniFormat))
{
}

// Defined here because the header only declares QSettings, and unique_ptr needs the whole type to
// delete it.
JournalSettings::~JournalSettings() = default;

void JournalSettings::setFileForTests(const QString &path)
{
    testFile() = path;
}

QStringList JournalSettings::resultFolders() const
{
    return m_settings->value(ResultFoldersKey).toStringList();
}

void JournalSettings::setResultFolders(const QStringList &folders)
{
    m_settings->setValue(ResultFoldersKey, folders);
}

QStringList JournalSettings::testFolders() const
{
    return m_settings->value(TestFoldersKey).toStringList();
}

void JournalSettings::setTestFolders(const QStringList &folders)
{
    m_settings->setValue(TestFoldersKey, folders);
}

Grades JournalSettings::grades() const
{
    // Thresholds are mended in two steps: one that is missing or no number takes its own default,
    // then the three are checked together. If the mixture is not valid, all three defaults are
    // returned, so a caller never gets half of a broken set.
    const Grades defaults;
    Grades g;
    double *const values[3] = {&g.five, &g.four, &g.three};
    const double fallback[3] = {defaults.five, defaults.four, defaults.three};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        *values[i] = m_settings->value(GradeKeys[i]).toDouble(&ok);
        if (!ok)
            *values[i] = fallback[i];
    }
    return g.isValid() ? g : defaults;
}

void JournalSettings::setGrades(const Grades &grades)
{
    m_settings->setValue(GradeKeys[0], grades.five);
    m_settings->setValue(GradeKeys[1], grades.four);
    m_settings->setValue(GradeKeys[2], grades.three);
}

Choices JournalSettings::choices() const
{
    Choices choices;
    // The group prefixes every key used until endGroup, so each beginGroup needs its endGroup
    // before returning; otherwise later calls on this object would look for the folders and marks
    // beneath it.
    m_settings->beginGroup(ChoicesGroup);
    const QStringList keys = m_settings->childKeys();
    for (const QString &key : keys)
        choices.insert(key.toLatin1(), m_settings->value(key).toString().toLatin1());
    m_settings->endGroup();
    return choices;
}

void JournalSettings::setChoice(const QByteArray &recordKey, const QByteArray &testKey)
{
    m_settings->beginGroup(ChoicesGroup);
    if (testKey.isEmpty())
        m_settings->remove(QString::fromLatin1(recordKey));
    else
        m_settings->setValue(QString::fromLatin1(recordKey), QString::fromLatin1(testKey));
    m_settings->endGroup();
}

void JournalSettings::sync()
{
    m_settings->sync();
}

} // namespace journal
