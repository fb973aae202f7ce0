#pragma once

// Checks of the keyboard in any window: Tab leaves every box, and a
// display-only box changes on no key and through no context-menu edit.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <memory>

// Tab and Shift+Tab each move the focus out of the box.
inline void checkTabLeaves(QWidget *box)
{
    QVERIFY(box);
    for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        box->setFocus();
        QCOMPARE(box->window()->focusWidget(), box);
        QTest::keyClick(box, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY2(box->window()->focusWidget() != box,
                 qPrintable(box->objectName() + (key == Qt::Key_Tab ? " Tab" : " Shift+Tab")));
    }
}

inline QString boxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(box))
        return rich->toPlainText();
    return QString();
}

inline std::unique_ptr<QMenu> contextMenuOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return std::unique_ptr<QMenu>(line->createStandardContextMenu());
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return std::unique_ptr<QMenu>(plain->createStandardContextMenu());
    if (auto *rich = qobject_cast<QTextEdit *>(box))
        return std::unique_ptr<QMenu>(rich->createStandardContextMenu());
    return nullptr;
}

// Deleting, pasting, cutting and undoing change nothing, by key or by the
// box's context menu, which offers at most copying and selecting.
inline void checkChangesOnNoKey(QWidget *box)
{
    QVERIFY(box);
    const QString before = boxText(box);
    QApplication::clipboard()->setText(QStringLiteral("вставка"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> edits{
        {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier},
        {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}};
    for (const auto &[key, modifiers] : edits) {
        QTest::keyClick(box, key, modifiers);
        QCOMPARE(boxText(box), before);
    }
    const auto menu = contextMenuOf(box);
    QVERIFY(menu);
    for (QAction *action : menu->actions()) {
        // The toolkit's own texts, untranslated in the tests: "&Copy\tCtrl+C".
        const QString what = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        if (action->isEnabled() && !action->isSeparator())
            QVERIFY2(what == QLatin1String("Copy") || what == QLatin1String("Select All"),
                     qPrintable(box->objectName() + ": " + what));
    }
}
