#pragma once

#include "Grades.h"
#include "Journal.h"

#include <QDialog>
#include <QHash>

class QPushButton;
class QTextBrowser;
class QUrl;

// One attempt in detail, position by position, to read, print or save as PDF.
// It shows the attempt as it was when opened. A question's picture enlarges
// as in the runner: a click on it, or Tab to it and Enter.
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
    void BrowserAttemptAnchorClick(const QUrl &url);
    void linkPictures(const journal::Journal &journal, int attempt);

    QString m_fileName;
    QHash<QString, QString> m_picturePaths; // a picture's name in the page, its file

};
