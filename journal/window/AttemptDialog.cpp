#include "AttemptDialog.h"

#include "ExportPlace.h"
#include "FileDialog.h"
#include "FileNames.h"
#include "JournalDocuments.h"
#include "MessageBox.h"
#include "Printing.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

AttemptDialog::AttemptDialog(const journal::Journal &journal, int attempt, const journal::Grades &grades,
                             QWidget *parent)
    : QDialog(parent)
{
    const journal::Attempt &a = journal.attempts.at(attempt);
    setWindowTitle(QStringLiteral("Попытка: %1 %2 %3").arg(a.fam, a.name, a.otch));
    m_fileName = safeFileNamePart(QStringLiteral("%1 %2 %3").arg(a.fam, a.name, a.date.toString(QStringLiteral("dd.MM.yyyy"))))
                 + QStringLiteral(".pdf");
    resize(720, 640);

    BrowserAttempt = new QTextBrowser(this);
    BrowserAttempt->setObjectName(QStringLiteral("BrowserAttempt"));
    BrowserAttempt->setOpenLinks(false);
    JournalDocuments::fillAttempt(*BrowserAttempt->document(), journal, attempt, grades);

    ButtonPrint = new QPushButton(QStringLiteral("Печать…"), this);
    ButtonPdf = new QPushButton(QStringLiteral("Сохранить в PDF…"), this);
    ButtonClose = new QPushButton(QStringLiteral("Закрыть"), this);
    connect(ButtonPrint, &QPushButton::clicked, this, &AttemptDialog::ButtonPrintClick);
    connect(ButtonPdf, &QPushButton::clicked, this, &AttemptDialog::ButtonPdfClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonPrint);
    buttons->addWidget(ButtonPdf);
    buttons->addStretch();
    buttons->addWidget(ButtonClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BrowserAttempt, 1);
    layout->addLayout(buttons);
}

void AttemptDialog::ButtonPrintClick()
{
    Printing::preview(this, windowTitle(), *BrowserAttempt->document());
}

void AttemptDialog::ButtonPdfClick()
{
    const QString path = ExportPlace::choose(this, QStringLiteral("Сохранить попытку в PDF"), m_fileName,
                                             QStringLiteral("Документ PDF"), QStringLiteral("*.pdf"),
                                             QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    const QString why = Printing::toPdf(*BrowserAttempt->document(), path);
    if (!why.isEmpty()) {
        MessageBox::error(this, QStringLiteral("Файл %1 не сохранён: %2.").arg(QDir::toNativeSeparators(path), why));
        return;
    }
    ExportPlace::remember(path);
}
