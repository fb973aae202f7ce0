#pragma once

#include "Records.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace journal {

constexpr qsizetype TestFileSize = sizeof(TTest); // 102,756

// Why a file's first 102,756 bytes are no usable test, in words a teacher
// reads; empty when they are one. A test file may be longer: the programs read
// its first 102,756 bytes and nothing more.
QString testProblem(const QByteArray &bytes, qint64 size);

// The record held by bytes whose problem is empty.
std::shared_ptr<const TTest> testFromBytes(const QByteArray &bytes);

// What makes two tests the same test: the count of questions, and each
// question's text, variants and right variant. The name, the minutes and
// everything after the last question do not count.
QByteArray testContent(const TTest &test);

// The test's name, or the file's name without its folder and extension when
// the test has none.
QString testTitle(const TTest &test, const QString &path);

} // namespace journal
