#pragma once

#include "Records.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the testing window says to a student who cannot see it, and the keys
// that make every move without a mouse. The window only shows these texts.
namespace RegimTestaAccess {

// The keys of the moves, the end and the time; the first of each is the one
// the tooltips name first.
enum class Command { Previous, Next, FirstUnanswered, End, TimeLeft };
QList<QKeySequence> keysOf(Command command);
// "Page Up или Alt+Стрелка влево"
QString keyNames(Command command);
// The tooltip of the button that does the command, keys named.
QString tooltip(Command command);
// One line a key, for the help: "Page Down или Alt+Стрелка вправо — следующий вопрос".
QStringList keyLines();

QString questionName(int tek, int kol);                 // "Вопрос 2 из 5"
QString variantName(int k, const QString &text);        // "Вариант 2: Москва"
QString checkedVariant(int k, const QString &text);     // "Отмечен вариант 2: Москва."
// What the question area says after its name: the question's text, or the
// picture's description (or that it has none), then which variant is on.
QString questionDescription(const QString &what, int checked, const QString &checkedText);
QString pictureWords(const QString &description);       // "Рисунок. <description>"
QString numberButtonName(int n, int tek);               // "Вопрос 3", "Вопрос 3, текущий"

// "Осталось времени: 12 минут 5 секунд"; "Время тестирования истекло" at 0 and below.
QString timeLeft(qint64 seconds);
// The warning due when the time left goes from before to after seconds in
// one tick: five minutes and one minute before the end.
std::optional<QString> warningBetween(qint64 before, qint64 after);
QString timeUp();

// Where "the first question without an answer" leads: the first position up to
// danoOtvetov whose answer is not recorded, else the one after danoOtvetov;
// 0 when every position of the test has its answer.
int firstUnanswered(const TRezult &rezult, int danoOtvetov, int kol);
QString alreadyAtFirstUnanswered();
QString allAnswered();

} // namespace RegimTestaAccess
