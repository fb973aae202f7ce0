#include "TestRulesFile.h"

#include "RecordFile.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Read {
    bool present = false;
    QByteArray bytes;
    QString fault; // why a file there could not be read
};

// The file's first bytes, one more than a rules file may hold, so that the
// parse can tell a file too large.
Read readRules(const QString &path)
{
    Read read;
    // Non-blocking: a named pipe under the name does not hold the editor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return read;
        read.present = true;
        read.fault = TextFile::causeText(FileError::fromErrno(errno, path));
        return read;
    }
    read.present = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        read.fault = QStringLiteral("это не обычный файл");
        return read;
    }
    char buffer[TestRules::MostFileBytes + 1];
    qsizetype done = 0;
    while (done < qsizetype(sizeof buffer)) {
        const ssize_t n = ::read(fd, buffer + done, sizeof buffer - std::size_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.fault = TextFile::causeText(FileError::fromErrno(errno, path));
            break;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    read.bytes = QByteArray(buffer, done);
    return read;
}

} // namespace

QString TestRulesFile::load(const QString &testPath)
{
    clear();
    const QString path = TestRules::pathFor(testPath);
    const Read read = readRules(path);
    if (!read.present)
        return QString();
    QString fault = read.fault;
    if (fault.isEmpty()) {
        m_rules = TestRules::parse(read.bytes, &fault);
        if (m_rules)
            return QString();
    }
    m_fault = QStringLiteral("Файл правил «%1» не прочитан: %2.")
                  .arg(QFileInfo(path).fileName(), fault);
    return m_fault
           + QStringLiteral("\nПока он такой, программа тестирования этот тест не откроет. "
                            "Выберите правила в меню «Правила теста…» и сохраните тест.");
}

void TestRulesFile::clear()
{
    m_rules.reset();
    m_fault.clear();
}

TestRules TestRulesFile::shown() const
{
    return m_rules.value_or(TestRules::practice());
}

void TestRulesFile::choose(const TestRules &rules)
{
    // «Тренировка» is what a test without a rules file is: such a test keeps
    // without one.
    if (!m_rules && m_fault.isEmpty() && rules == TestRules::practice())
        return;
    m_rules = rules;
    m_fault.clear();
}

void TestRulesFile::writeBeside(const QString &testPath) const
{
    if (!m_fault.isEmpty())
        return; // the teacher's broken file stays for them to see; the save refuses before
    const QString path = TestRules::pathFor(testPath);
    // «Тренировка» chosen for a test that had a rules file, or a rules file
    // left under this name by the test being replaced: written with the
    // practice values, not removed. The file then says in words that the
    // teacher chose practice, and rules only ever change by a whole replace
    // that lands every byte or leaves the earlier file, as the test does.
    const QFileInfo there(path);
    if (m_rules)
        replaceFile(path, m_rules->text());
    else if (there.exists() || there.isSymLink())
        replaceFile(path, TestRules::practice().text());
}

QString presetName(const TestRules &rules)
{
    if (rules == TestRules::exam())
        return QStringLiteral("Экзамен");
    if (rules == TestRules::practice())
        return QStringLiteral("Тренировка");
    return QString();
}
