#include "Otchet.h"

#include "FocusKeys.h"
#include "HelpWindow.h"
#include "Look.h"
#include "MessageBox.h"
#include "Report.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>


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

    LabelProcent = new QLabel(QStringLiteral("%%%"), this);
    LabelProcent->setObjectName(QStringLiteral("LabelProcent"));
    LabelProcent->move(304, 264);
    LabelProcent->setFont(Look::font(14, true));
    Look::setTextColour(LabelProcent, Qt::red);
    LabelProcent->adjustSize();

    setTabOrder(ButtonExit, ListBoxResult);
    ButtonExit->setFocus();
    connect(ButtonExit, &QPushButton::clicked, this, &TFormOtchet::ButtonExitClick);
}

void TFormOtchet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormOtchet::FormShow()
{
    LabelClient->setText(Report::clientLine(m_rezult));
    LabelClient->adjustSize();
    ListBoxResult->clear();
    const auto addLine = [this](const QString &text) {
        auto *item = new QListWidgetItem(text, ListBoxResult);
        item->setSizeHint(QSize(0, 16));
    };
    switch (m_outcome) {
    case exam::Outcome::Statuses:
        for (int k = 1; k <= m_rezult.DanoOtvetov; ++k)
            addLine(Report::answerLine(m_rezult.otvet(k)));
        m_rezult.Procent = Report::procent(m_rezult);
        LabelProcent->setText(Report::percentText(m_rezult.Procent));
        break;
    case exam::Outcome::Percent:
        for (int k = 1; k <= m_rezult.DanoOtvetov; ++k)
            addLine(Report::answerLineWithoutStatus(m_rezult.otvet(k)));
        LabelProcent->setText(Report::percentText(m_rezult.Procent));
        break;
    case exam::Outcome::Nothing:
        addLine(QStringLiteral("Ваши ответы записаны."));
        Label1->setText(QStringLiteral("Результат сообщит учитель."));
        Label1->adjustSize();
        LabelProcent->hide();
        break;
    }
    LabelProcent->adjustSize();

    // The keeper wrote the two files before the report opened; what failed is told here.
    if (!m_files.resultsError.isEmpty())
        MessageBox::error(this, m_files.resultsError);
    if (!m_files.textReportError.isEmpty())
        MessageBox::error(this, m_files.textReportError);
}

void TFormOtchet::ButtonExitClick()
{
    accept();
}

void TFormOtchet::ListBoxResultKeyPress(QChar &key)
{
    key = QChar();
}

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
