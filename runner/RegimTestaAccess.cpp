/*
 * Supplies the wording and key bindings that make the test window usable by keyboard and by ear.
 * One table ties a command to its key sequences, their printed names and its description, so
 * shortcuts, tooltips and the help list draw on the same row. The other functions build names,
 * descriptions and time announcements from the values passed in, or find the question to jump to.
 * They touch no widgets and keep no state between calls, so the caller must apply or speak the
 * results.
 */
#include "RegimTestaAccess.h"

#include "RussianNumber.h"

#include <algorithm>

namespace RegimTestaAccess {

namespace {

// The key names are typed by hand, not derived from the key sequences, so a changed shortcut needs
// both fields edited.
struct CommandWords {
    Command command;
    QList<QKeySequence> keys;
    const char16_t *keyNames;
    const char16_t *what;
};

// The table is built on the first call and lives until the program ends, which lets wordsOf return
// references into it. Row order is also the order of the help lines.
const QList<CommandWords> &commands()
{
    static const QList<CommandWords> table{
        {Command::Previous,
         {QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::ALT | Qt::Key_Left)},
         u"Page Up или Alt+Стрелка влево",
         u"предыдущий вопрос"},
        {Command::Next,
         {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::ALT | Qt::Key_Right)},
         u"Page Down или Alt+Стрелка вправо",
         u"следующий вопрос"},
        {Command::FirstUnanswered,
         {QKeySequence(Qt::ALT | Qt::Key_End)},
         u"Alt+End",
         u"первый вопрос без ответа"},
        {Command::End, {QKeySequence(Qt::CTRL | Qt::Key_Q)}, u"Ctrl+Q", u"завершить тестирование"},
        {Command::TimeLeft,
         {QKeySequence(Qt::CTRL | Qt::Key_T)},
         u"Ctrl+T",
         u"сколько осталось времени"},
    };
    return table;
}

const CommandWords &wordsOf(Command command)
{
    for (const CommandWords &w : commands()) {
        if (w.command == command)
            return w;
    }
    // A command without a row falls back to the first one, Previous, so a new Command value needs
    // its own row here.
    return commands().first();
}

QString capitalised(const QString &text)
{
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

QList<QKeySequence> keysOf(Command command)
{
    return wordsOf(command).keys;
}

QString keyNames(Command command)
{
    return QString::fromUtf16(wordsOf(command).keyNames);
}

QString tooltip(Command command)
{
    const CommandWords &w = wordsOf(command);
    return capitalised(QString::fromUtf16(w.what)) + QStringLiteral(" (")
           + QString::fromUtf16(w.keyNames) + QLatin1Char(')');
}

QStringList keyLines()
{
    QStringList lines;
    for (const CommandWords &w : commands())
        lines << QString::fromUtf16(w.keyNames) + QStringLiteral(" — ") + QString::fromUtf16(w.what);
    // These keys belong to no Command, so they are added by hand after the table's rows.
    lines << QStringLiteral("Tab или Shift+Tab — к следующей или предыдущей кнопке")
          << QStringLiteral("Стрелка вверх или вниз — другой вариант ответа")
          << QStringLiteral("Пробел или Enter — нажать кнопку, отметить вариант, увеличить рисунок")
          << QStringLiteral("F1 — руководство ученика");
    return lines;
}

QString questionName(int tek, int kol)
{
    return QStringLiteral("Вопрос %1 из %2").arg(tek).arg(kol);
}

QString variantName(int k, const QString &text)
{
    // The number is filled in before the text, so a "%1" inside the answer's own text is left as
    // it is.
    return QStringLiteral("Вариант %1: %2").arg(k).arg(text);
}

QString checkedVariant(int k, const QString &text)
{
    return QStringLiteral("Отмечен вариант %1: %2.").arg(k).arg(text);
}

QString questionDescription(const QString &what, int checked, const QString &checkedText)
{
    QString out = what.trimmed();
    // A full stop is added only when the text lacks closing punctuation, so that it and the
    // checked variant read as separate sentences. Empty text leaves just the checked variant.
    if (!out.isEmpty() && !out.endsWith(QLatin1Char('.')) && !out.endsWith(QLatin1Char('?'))
        && !out.endsWith(QLatin1Char('!')))
        out += QLatin1Char('.');
    if (!out.isEmpty())
        out += QLatin1Char(' ');
    return out + checkedVariant(checked, checkedText);
}

QString pictureWords(const QString &description)
{
    return QStringLiteral("Рисунок. ") + description;
}

QString numberButtonName(int n, int tek)
{
    return n == tek ? QStringLiteral("Вопрос %1, текущий").arg(n) : QStringLiteral("Вопрос %1").arg(n);
}

QString timeLeft(qint64 seconds)
{
    if (seconds <= 0)
        return QStringLiteral("Время тестирования истекло");
    const qint64 hours = seconds / 3600;
    // Whole minutes are reduced to those beyond the full hours: 3725 seconds gives 1 hour, 62 % 60
    // = 2 minutes and 5 seconds. Zero parts are left out.
    const qint64 minutes = seconds / 60 % 60;
    const qint64 rest = seconds % 60;
    QStringList parts;
    if (hours > 0)
        parts << russianCount(hours, QStringLiteral("час"), QStringLiteral("часа"), QStringLiteral("часов"));
    if (minutes > 0)
        parts << russianCount(minutes, QStringLiteral("минута"), QStringLiteral("минуты"),
                              QStringLiteral("минут"));
    if (rest > 0)
        parts << russianCount(rest, QStringLiteral("секунда"), QStringLiteral("секунды"),
                              QStringLiteral("секунд"));
    return QStringLiteral("Осталось времени: ") + parts.join(QLatin1Char(' '));
}

std::optional<QString> warningBetween(qint64 before, qint64 after)
{
    if (after <= 0)
        return std::nullopt; // the end itself is told otherwise
    // A warning belongs to the step that crosses the limit: 61 to 60 gives it, 60 to 59 does not
    // repeat it. The one-minute limit is tested first, so a jump from 400 to 50 gives only the
    // more urgent message.
    if (before > 60 && after <= 60)
        return QStringLiteral("Внимание: до конца тестирования осталась 1 минута. "
                              "Завершить тестирование — Ctrl+Q.");
    if (before > 300 && after <= 300)
        return QStringLiteral("Внимание: до конца тестирования осталось 5 минут.");
    return std::nullopt;
}

QString timeUp()
{
    return QStringLiteral("Время тестирования истекло. Ответы больше не меняются. "
                          "Завершите тестирование: Ctrl+Q.");
}

int firstUnanswered(const TRezult &rezult, int danoOtvetov, int kol)
{
    // Only positions up to this bound are read, which keeps the index within both the test and
    // MaxQuestions. kol must not be negative, because std::clamp needs its upper bound to be no
    // lower than 0.
    const int reached = std::clamp(danoOtvetov, 0, std::min(kol, MaxQuestions));
    for (int p = 1; p <= reached; ++p) {
        if (rezult.otvet(p).Otvet < 1 || rezult.otvet(p).Otvet > VariantCount)
            return p;
    }
    // With no gap among the reached positions, the next one is the answer: 3 reached of 10 gives
    // 4. Zero means that none is left.
    return reached < kol && reached < MaxQuestions ? reached + 1 : 0;
}

QString alreadyAtFirstUnanswered()
{
    return QStringLiteral("Это первый вопрос без ответа.");
}

QString allAnswered()
{
    return QStringLiteral("На все вопросы даны ответы. Завершить тестирование — Ctrl+Q.");
}

} // namespace RegimTestaAccess
