#pragma once

#include "Grades.h"
#include "Journal.h"

#include <QDialog>

class QPushButton;
class QTextBrowser;

// One attempt in detail, position by position, to read, print or save as PDF.
// It shows the attempt as it was when opened.
class AttemptDialog : public QDialog {
    Q_OBJECT
public:
    AttemptDialog(const journal::Journal &journal, int attempt, const journal::Grades &grades,
                  QWidget *parent = nullptr);

    QTextBrowser *BrowserAttempt;
    QPushButton *ButtonPrint;
    QPushButton *ButtonPdf;
    QPushButton *ButtonClose;

private:
    void ButtonPrintClick();
    void ButtonPdfClick();

    QString m_fileName;
};
