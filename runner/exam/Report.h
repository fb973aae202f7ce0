#pragma once

#include "Records.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The texts of the report on one attempt, for the report window and the text
// report file alike.
namespace Report {

// "Fam, Name, Otch", at most 94 characters.
QString clientLine(const TRezult &rezult);

// "Номер вопроса = 7,  Ответ = 2,  Статус = ВЕРНО"
QString answerLine(const TOtvet &otvet);

// "Номер вопроса = 7,  Ответ = 2": the line of a report shown without statuses.
QString answerLineWithoutStatus(const TOtvet &otvet);

// 100 × right answers / DanoOtvetov, unrounded.
double procent(const TRezult &rezult);

// Two decimals with the locale's separator, halves rounded up, then " %".
QString percentText(double procent, const QLocale &locale = QLocale());

// "Дата тестирования: 15.12.2026 13:05:07": the date and the time of day.
QString dateLine(const QDateTime &now, const QLocale &locale = QLocale());

// Every line of the text report, in order.
QStringList textReportLines(const TRezult &rezult, const QDateTime &now,
                            const QLocale &locale = QLocale());

// <ProgramDir>/Rezult_<Fam>_<Name>_<Otch>_<time>.txt, made a valid file name.
QString textReportPath(const QString &programDir, const TRezult &rezult, const QTime &time,
                       const QLocale &locale = QLocale());

// The text report's bytes: Windows-1251, every line ended by CR LF.
QByteArray textReportBytes(const QStringList &lines);

} // namespace Report
