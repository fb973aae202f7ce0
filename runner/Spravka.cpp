/*
 * Shows a fixed about box: five label and value lines in a centred read-only text, with one button
 * that closes it and another that lists the testing window's keys. The constructor takes its text
 * from lines, which joins the pairs of the About table. ButtonKeysClick builds its list from
 * RegimTestaAccess::keyLines, so the key names are not repeated here.
 */
#include "Spravka.h"

#include "KeyButton.h"
#include "Look.h"
#include "MessageBox.h"
#include "RegimTestaAccess.h"

#include <QPushButton>
#include <QTextEdit>

namespace {

// The values are the project's own and stand here only.
struct AboutLine {
    const char16_t *label;
    const char16_t *value;
};
constexpr AboutLine About[] = {
    {u"Имя: ", u"команда разработки"},
    {u"Город: ", u"не указан"},
    {u"Страна: ", u"не указана"},
    {u"ВУЗ: ", u"не указан"},
    {u"Учебная специальность: ", u"программная инженерия"},
};

} // namespace

// The labels end in a colon and a space, so plain concatenation gives a finished line, such as
// "Город: не указан".
QStringList TFormSpravka::lines()
{
    QStringList out;
    for (const AboutLine &line : About)
        out << QString::fromUtf16(line.label) + QString::fromUtf16(line.value);
    return out;
}

TFormSpravka::TFormSpravka(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormSpravka"));
    setWindowTitle(QStringLiteral("Справка о  разработчике"));
    setFont(Look::font(8));
    setFixedSize(352, 196);
    move(489, 135);

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 337, 137);
    Memo1->setReadOnly(true);
    Memo1->setFont(Look::font(14, true));
    Look::setTextColour(Memo1, QColor(0, 128, 0));
    // Each newline starts a new text block. The text must be in place before the cursor below
    // selects the document, or the alignment would miss these blocks.
    Memo1->setPlainText(lines().join(QLatin1Char('\n')));
    QTextCursor all(Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Merging changes only the alignment and leaves the other block properties as they are.
    all.mergeBlockFormat(centred);

    Button1 = new QPushButton(QStringLiteral("Выход"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(144, 160, 75, 25);
    Button1->setFont(Look::font(8, true));
    connect(Button1, &QPushButton::clicked, this, &TFormSpravka::Button1Click);

    ButtonKeys = new QPushButton(QStringLiteral("Клавиши"), this);
    ButtonKeys->setObjectName(QStringLiteral("ButtonKeys"));
    ButtonKeys->setGeometry(240, 160, 97, 25);
    ButtonKeys->setFont(Look::font(8, true));
    ButtonKeys->setAccessibleDescription(QStringLiteral("Как пройти тест без мыши"));
    for (QPushButton *button : {Button1, ButtonKeys})
        KeyButton::pressOnReturn(button);
    Memo1->setAccessibleName(QStringLiteral("О программе"));
    // The read-only text comes first in the tab order, so it can be reached from the keyboard
    // before the buttons.
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, ButtonKeys);
    connect(ButtonKeys, &QPushButton::clicked, this, &TFormSpravka::ButtonKeysClick);
}

QString TFormSpravka::keysCaption()
{
    return QStringLiteral("Клавиши");
}

QString TFormSpravka::keysIntro()
{
    return QStringLiteral("В окне тестирования всё делается и без мыши:");
}

void TFormSpravka::ButtonKeysClick()
{
    MessageBox::list(this, keysCaption(), keysIntro(), RegimTestaAccess::keyLines());
}

void TFormSpravka::Button1Click()
{
    // Closes the dialog with the Accepted result.
    accept();
}
