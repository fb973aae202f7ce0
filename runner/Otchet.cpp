#include "Otchet.h"

#include "FileNames.h"
#include "FocusKeys.h"
#include "HelpWindow.h"
#include "Look.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "RecordFile.h"
#include "Report.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>


TFormOtchet::TFormOtchet(TRezult &rezult, QWidget *owner, Clock clock)
    : QDialog(owner), m_rezult(rezult), m_clock(std::move(clock))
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
    for (int k = 1; k <= m_rezult.DanoOtvetov; ++k) {
        auto *item = new QListWidgetItem(Report::answerLine(m_rezult.otvet(k)), ListBoxResult);
        item->setSizeHint(QSize(0, 16));
    }
    m_rezult.Procent = Report::procent(m_rezult);
    LabelProcent->setText(Report::percentText(m_rezult.Procent));
    LabelProcent->adjustSize();

    // The two files do not depend on each other: whatever happens to the text
    // report, the result record is written, and each failure names its file.
    // Both carry one moment, however long an error box stands open between them.
    const QString dir = programDir();
    const QDateTime now = m_clock();
    try {
        m_resultsPath =
            writeResults(resultsFilePath(dir, m_rezult.Fam.text(), now.time()), m_rezult);
        emit resultsWritten(m_resultsPath);
    } catch (const FileError &e) {
        MessageBox::error(this, QStringLiteral("Результаты тестирования не записаны в файл "
                                               "«%1»: %2 Сообщите об этом учителю.")
                                    .arg(QDir::toNativeSeparators(e.path()), e.boxText()));
    }
    try {
        m_textReportPath = writeNewFile(
            Report::textReportPath(reportDir(), m_rezult, now.time()),
            Report::textReportBytes(Report::textReportLines(m_rezult, now) + m_addedLines));
    } catch (const FileError &e) {
        MessageBox::error(this, QStringLiteral("Текстовый отчёт не записан в файл «%1»: %2 "
                                               "Сообщите об этом учителю.")
                                    .arg(QDir::toNativeSeparators(e.path()), e.boxText()));
    }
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
