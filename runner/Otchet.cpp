/*
 * Shows the student the report at the end of a test: the name, a list of answers and the
 * percentage, as far as the chosen outcome allows. The constructor builds the controls with
 * placeholder texts; the first showEvent() calls FormShow(), which fills them from m_rezult and
 * then tells of any files that could not be written. The event filter on the list keeps typed
 * characters from it. The texts for a screen reader are set along with the visible ones and must
 * change with them.
 */
#include "Otchet.h"

#include "FocusKeys.h"
#include "HelpWindow.h"
#include "Look.h"
#include "MessageBox.h"
#include "Report.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace {

// A label that the Tab key reaches, framed while it has the focus, so that
// the percentage is read whole by a screen reader and seen where the focus is.
class FocusLabel : public QLabel {
public:
    FocusLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        // Tab reaches the label but a mouse click does not give it the focus.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The text is painted first and the frame over it. drawRect() with a pen one pixel wide
        // reaches one pixel beyond the rectangle's width and height, so both are reduced by 1 to
        // keep the right and bottom lines inside the label.
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

TFormOtchet::TFormOtchet(TRezult &rezult, QWidget *owner, const ReportFiles::Outcome &files,
                         exam::Outcome shown)
    : QDialog(owner), m_rezult(rezult), m_files(files), m_outcome(shown)
{
    setObjectName(QStringLiteral("FormOtchet"));
    setWindowTitle(QStringLiteral("Отчет по прохождению теста"));
    setFont(Look::font(8));
    setFixedSize(487, 401);
    move(390, 117);
    HelpWindow::bindF1(this, Guide::Student);

    ButtonExit = new QPushButton(QStringLiteral("Выход"), this);
    ButtonExit->setObjectName(QStringLiteral("ButtonExit"));
    ButtonExit->setGeometry(192, 360, 91, 33);
    ButtonExit->setFont(Look::font(8, true));
    ButtonExit->setDefault(true);

    ListBoxResult = new QListWidget(this);
    ListBoxResult->setObjectName(QStringLiteral("ListBoxResult"));
    ListBoxResult->setGeometry(8, 56, 409, 185);
    ListBoxResult->setFont(Look::font(10, true));
    ListBoxResult->setUniformItemSizes(true);
    // The filter sees the list's key presses before the list does; see eventFilter().
    ListBoxResult->installEventFilter(this);

    LabelClient = new QLabel(QStringLiteral("Клиент"), this);
    LabelClient->setObjectName(QStringLiteral("LabelClient"));
    LabelClient->move(8, 16);
    LabelClient->setFont(Look::font(14, true, true));
    Look::setTextColour(LabelClient, QColor(0, 128, 0));
    LabelClient->adjustSize();

    Label1 = new QLabel(QStringLiteral("Процент правильных ответов = "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 264);
    Label1->setFont(Look::font(12, true));
    Label1->adjustSize();

    // The text holds the place until FormShow() sets the percentage or hides the label.
    LabelProcent = new FocusLabel(QStringLiteral("%%%"), this);
    LabelProcent->setObjectName(QStringLiteral("LabelProcent"));
    LabelProcent->move(304, 264);
    LabelProcent->setFont(Look::font(14, true));
    Look::setTextColour(LabelProcent, Qt::red);
    LabelProcent->adjustSize();

    setTabOrder(ButtonExit, ListBoxResult);
    setTabOrder(ListBoxResult, LabelProcent);
    ButtonExit->setFocus();
    // The percentage is read as one line with its words; the label before it
    // names it, so that it is not read again on its own.
    Label1->setBuddy(LabelProcent);
    ListBoxResult->setAccessibleName(QStringLiteral("Ответы"));
    ListBoxResult->setAccessibleDescription(
        QStringLiteral("Строка на каждый вопрос; стрелки вверх и вниз — к другой строке"));
    LabelClient->setAccessibleName(QStringLiteral("Ученик: ") + LabelClient->text());
    connect(ButtonExit, &QPushButton::clicked, this, &TFormOtchet::ButtonExitClick);
}

void TFormOtchet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Together with m_shown this lets the report be filled, and its errors told, only
    // once.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormOtchet::FormShow()
{
    LabelClient->setText(Report::clientLine(m_rezult));
    LabelClient->adjustSize();
    LabelClient->setAccessibleName(QStringLiteral("Ученик: ") + LabelClient->text());
    ListBoxResult->clear();
    // Each row is read whole, with its place in the list.
    const auto addLine = [this](const QString &text, int k, int rows) {
        // Constructing the item with the list as its parent also appends it, so the rows stand in
        // the order of the calls.
        auto *item = new QListWidgetItem(text, ListBoxResult);
        item->setSizeHint(QSize(0, 16));
        item->setData(Qt::AccessibleTextRole, QStringLiteral("%1 из %2: %3").arg(k).arg(rows).arg(text));
    };
    // Without details there is the one line of thanks for the record; otherwise a row for each
    // answer given, which may be none and leaves the list empty.
    const int rows = m_outcome == exam::Outcome::Nothing ? 1 : m_rezult.DanoOtvetov;
    switch (m_outcome) {
    case exam::Outcome::Statuses:
        for (int k = 1; k <= rows; ++k)
            addLine(Report::answerLine(m_rezult.otvet(k)), k, rows);
        // The percentage is worked out here from the answers and stored in m_rezult. The Percent
        // case shows the value m_rezult already holds, as its rows carry no status.
        m_rezult.Procent = Report::procent(m_rezult);
        LabelProcent->setText(Report::percentText(m_rezult.Procent));
        break;
    case exam::Outcome::Percent:
        for (int k = 1; k <= rows; ++k)
            addLine(Report::answerLineWithoutStatus(m_rezult.otvet(k)), k, rows);
        LabelProcent->setText(Report::percentText(m_rezult.Procent));
        break;
    case exam::Outcome::Nothing:
        addLine(QStringLiteral("Ваши ответы записаны."), 1, rows);
        // The label before the percentage takes over the whole message, and the percentage itself
        // is hidden.
        Label1->setText(QStringLiteral("Результат сообщит учитель."));
        Label1->adjustSize();
        LabelProcent->hide();
        break;
    }
    // The first row is current, so that the list says a row as it gets the
    // focus; nothing is selected, so it looks as before.
    if (rows > 0)
        ListBoxResult->selectionModel()->setCurrentIndex(ListBoxResult->model()->index(0, 0),
                                                         QItemSelectionModel::NoUpdate);
    LabelProcent->adjustSize();
    // isHidden() tells whether the label was hidden explicitly, as in the Nothing case; the line
    // is then "Результат сообщит учитель." alone, without the placeholder.
    const QString percentLine = Label1->text() + (LabelProcent->isHidden() ? QString() : LabelProcent->text());
    LabelProcent->setAccessibleName(percentLine);
    setAccessibleDescription(LabelClient->text() + QStringLiteral(". ") + percentLine);

    // The keeper wrote the two files before the report opened; what failed is told here.
    if (!m_files.resultsError.isEmpty())
        MessageBox::error(this, m_files.resultsError);
    // Tested apart from the results file: both can have failed, and then both are told, the
    // results first.
    if (!m_files.textReportError.isEmpty())
        MessageBox::error(this, m_files.textReportError);
}

void TFormOtchet::ButtonExitClick()
{
    accept();
}

// Clearing the key tells eventFilter() to swallow the press.
void TFormOtchet::ListBoxResultKeyPress(QChar &key)
{
    key = QChar();
}

// A key that carries text is dropped, so that typing a letter does not make the list jump to a row
// beginning with it. The arrow keys carry no text and still move between rows, and keys that move
// the focus are let through, or the keyboard could not leave the list.
bool TFormOtchet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBoxResult && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (!keyEvent->text().isEmpty() && !movesFocus(keyEvent)) {
            QChar key = keyEvent->text().at(0);
            ListBoxResultKeyPress(key);
            if (key.isNull())
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
