/*
 * Collects a student's surname, name and patronymic, lets them pick a test file and runs the
 * testing window on it. The constructor builds the form from small helpers and makes the window
 * the event filter of the three edits, so Return in an edit takes the same path as the next
 * button. That path, ButtonNextClick, checks the names, asks for the file, fills m_registration
 * and opens the test. The window closes itself when no file was chosen or the attempt has ended; a
 * test that cannot be started leaves it open with the names as typed.
 */
#include "Registraciy.h"

#include "Cp1251.h"
#include "FileDialog.h"
#include "HelpWindow.h"
#include "KeyButton.h"
#include "Look.h"
#include "MessageBox.h"
#include "ProgramDir.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel *nameLabel(QWidget *parent, const char *objectName, const QString &text, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->move(16, top);
    label->setFont(Look::font(14, true));
    Look::setTextColour(label, QColor(0, 0, 128));
    // The size comes from the text in the font set above, so this has to follow setFont.
    label->adjustSize();
    return label;
}

QLineEdit *nameEdit(QWidget *parent, const char *objectName, int top)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setGeometry(128, top, 297, 21);
    edit->setFont(Look::font(8));
    return edit;
}

QPushButton *button(QWidget *parent, const char *objectName, const QString &text, int left)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(objectName));
    b->setGeometry(left, 176, 81, 33);
    b->setFont(Look::font(8, true));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFormVxod::TFormVxod(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormVxod"));
    setWindowTitle(QStringLiteral("Регистрация пользователя"));
    setFont(Look::font(8));
    // The children sit at absolute coordinates, so the window is not resizable.
    setFixedSize(451, 224);
    move(376, 120);

    GroupBox1 = new QGroupBox(QStringLiteral("Введите данные"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 433, 145);
    Label1 = nameLabel(GroupBox1, "Label1", QStringLiteral("Фамилия"), 24);
    Label2 = nameLabel(GroupBox1, "Label2", QStringLiteral("Имя"), 64);
    Label3 = nameLabel(GroupBox1, "Label3", QStringLiteral("Отчество"), 103);
    EditFam = nameEdit(GroupBox1, "EditFam", 27);
    EditName = nameEdit(GroupBox1, "EditName", 66);
    EditOtch = nameEdit(GroupBox1, "EditOtch", 104);

    ButtonNext = button(this, "ButtonNext", QStringLiteral("Дальше"), 120);
    ButtonExit = button(this, "ButtonExit", QStringLiteral("Выход"), 304);

    // Each box is named by its label; screen readers read the label with it.
    Label1->setBuddy(EditFam);
    Label2->setBuddy(EditName);
    Label3->setBuddy(EditOtch);
    EditFam->setAccessibleName(Label1->text());
    EditName->setAccessibleName(Label2->text());
    EditOtch->setAccessibleName(Label3->text());
    ButtonNext->setAccessibleDescription(QStringLiteral("Проверить данные и выбрать файл теста"));
    ButtonExit->setAccessibleDescription(QStringLiteral("Закрыть программу"));
    // Neither is the window's default button; Return presses the one that has the focus.
    KeyButton::pressOnReturn(ButtonNext);
    KeyButton::pressOnReturn(ButtonExit);

    // Each call puts its second widget after its first, so the pairs must form one chain in the
    // order of the form.
    setTabOrder(EditFam, EditName);
    setTabOrder(EditName, EditOtch);
    setTabOrder(EditOtch, ButtonNext);
    setTabOrder(ButtonNext, ButtonExit);
    EditFam->setFocus();
    HelpWindow::bindF1(this, Guide::Student);

    // The filter sees a key before the edit does, and one handler serves the three boxes.
    for (QLineEdit *edit : {EditFam, EditName, EditOtch})
        edit->installEventFilter(this);
    connect(ButtonNext, &QPushButton::clicked, this, &TFormVxod::ButtonNextClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TFormVxod::ButtonExitClick);
}

// A refused name returns before the file dialog and before m_registration changes. Only the first
// failed check is reported, then the student corrects the form and presses again.
void TFormVxod::ButtonNextClick()
{
    if (EditFam->text().isEmpty()) {
        MessageBox::messageOnScreen(QStringLiteral("Введите фамилию!"));
        return;
    }
    if (EditName->text().isEmpty()) {
        MessageBox::messageOnScreen(QStringLiteral("Введите имя!"));
        return;
    }
    if (EditOtch->text().isEmpty()) {
        MessageBox::messageOnScreen(QStringLiteral("Введите отчество!"));
        return;
    }
    // The names are kept in single-byte Windows-1251: a character it lacks
    // would turn into "?" in the results.
    const struct {
        QLineEdit *edit;
        // The message needs each word in two Russian cases: where fills %1 after "В", what fills
        // %3 after "Исправьте".
        const char16_t *where;
        const char16_t *what;
    } names[] = {{EditFam, u"фамилии", u"фамилию"},
                 {EditName, u"имени", u"имя"},
                 {EditOtch, u"отчестве", u"отчество"}};
    for (const auto &n : names) {
        QString missing = Cp1251::unrepresentable(n.edit->text());
        // A tab or a line break pasted into a name would break the text report's lines.
        for (const QChar c : n.edit->text()) {
            // The contains test lists a repeated character once: two tabs in one name add a single
            // 0x09 to missing.
            if ((c.unicode() < 0x20 || c.unicode() == 0x7f) && !missing.contains(c))
                missing += c;
        }
        if (!missing.isEmpty()) {
            // Passing the three texts to one arg call fills the places together, so a percent sign
            // inside an inserted text is not taken for a place marker.
            MessageBox::messageOnScreen(
                QStringLiteral("В %1 есть знаки, которые программа не может сохранить: %2. "
                               "Исправьте %3.")
                    .arg(QString::fromUtf16(n.where), Cp1251::describe(missing),
                         QString::fromUtf16(n.what)));
            return;
        }
    }

    const QString file =
        FileDialog::getOpenFileName(this, QStringLiteral("Загрузить файл теста"),
                                    testsDir() + QLatin1Char('/'),
                                    {FileDialog::testFilter()});
    // An empty path ends the registration: the window closes instead of returning to the form.
    if (file.isEmpty()) {
        close();
        return;
    }
    m_registration = {file, EditFam->text(), EditName->text(), EditOtch->text()};
    std::unique_ptr<TFormRegimTesta> testing = TFormRegimTesta::open(m_registration, this);
    // A test that cannot be started brings the names back for another file.
    if (!testing)
        return;
    // A window from an earlier run is still held here if its attempt did not end and the student
    // pressed the button again. On the first run the pointer is null and delete does nothing.
    delete FormRegimTesta;
    FormRegimTesta = testing.release();
    // This blocks until the testing window closes, so attemptEnded below tells how it was left.
    FormRegimTesta->exec();
    if (FormRegimTesta->attemptEnded())
        close();
}

void TFormVxod::ButtonExitClick()
{
    close();
}

// Return and the keypad's Enter both arrive from Qt as a carriage return. The handler is shared by
// the three edits, not just EditFam.
void TFormVxod::EditFamKeyPress(QChar &key)
{
    if (key == QLatin1Char('\r'))
        ButtonNextClick();
}

bool TFormVxod::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        // Arrows, Shift and similar keys carry no text, and at(0) needs at least one character.
        if (!keyEvent->text().isEmpty()) {
            QChar key = keyEvent->text().at(0);
            EditFamKeyPress(key);
        }
    }
    // The base filter returns false, so the key still reaches the edit, Return included, after
    // ButtonNextClick has run.
    return QWidget::eventFilter(watched, event);
}
