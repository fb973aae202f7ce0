/*
 * Lays one attempt out as a document in a text browser, and prints or saves that same document.
 * The constructor fills the page first; linkPictures then searches it for question pictures and
 * turns those whose file is found into links. A click looks the file up in m_picturePaths by the
 * link's address. The journal and the grades are used only during construction, and the dialog
 * keeps no reference to them.
 */
#include "AttemptDialog.h"

#include "AttemptDetail.h"
#include "EnlargedPicture.h"
#include "ExportPlace.h"
#include "FileDialog.h"
#include "FileNames.h"
#include "HelpWindow.h"
#include "JournalDocuments.h"
#include "MessageBox.h"
#include "PictureLabel.h"
#include "Printing.h"
#include "ProgramDir.h"
#include "QuestionPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

AttemptDialog::AttemptDialog(const journal::Journal &journal, int attempt, const journal::Grades &grades,
                             QWidget *parent)
    : QDialog(parent)
{
    const journal::Attempt &a = journal.attempts.at(attempt);
    setWindowTitle(QStringLiteral("Попытка: %1 %2 %3").arg(a.fam, a.name, a.otch));
    // The extension is added after the cleaning, which so works on the names and the date alone.
    m_fileName = safeFileNamePart(QStringLiteral("%1 %2 %3").arg(a.fam, a.name, a.date.toString(QStringLiteral("dd.MM.yyyy"))))
                 + QStringLiteral(".pdf");
    resize(720, 640);
    HelpWindow::bindF1(this, Guide::Teacher, QStringLiteral("Журнал результатов"));

    BrowserAttempt = new QTextBrowser(this);
    BrowserAttempt->setObjectName(QStringLiteral("BrowserAttempt"));
    // The browser would otherwise follow a picture's link itself and try to load it as a new page
    // in place of the attempt. anchorClicked is still emitted.
    BrowserAttempt->setOpenLinks(false);
    JournalDocuments::fillAttempt(*BrowserAttempt->document(), journal, attempt, grades);
    // Must come after fillAttempt, because it looks for the pictures in the finished page.
    linkPictures(journal, attempt);
    // Filling the page carries the browser's cursor to its end, and the view
    // would follow it there: the attempt opens at its top, the student's
    // name, the test and the mark in view.
    BrowserAttempt->moveCursor(QTextCursor::Start);
    connect(BrowserAttempt, &QTextBrowser::anchorClicked, this, &AttemptDialog::BrowserAttemptAnchorClick);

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
    // Checked before a file is asked for, so nobody chooses a name in vain.
    if (!Printing::available(this))
        return;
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
    // Reached only after a successful save, so a place where writing failed is not remembered.
    ExportPlace::remember(path);
}

void AttemptDialog::linkPictures(const journal::Journal &journal, int attempt)
{
    const journal::Attempt &a = journal.attempts.at(attempt);
    // An attempt with no single test to its name has no catalog entry to look pictures up in, and
    // its page stays without links.
    if (a.test() < 0)
        return;
    const journal::Test &test = journal.catalog.at(a.test());
    // For a picture question the question's text is the picture's own name. Position 4 is thus
    // entered as "picture:4", and that name leads to the file.
    QHash<QString, QString> names; // the page names the picture of position n "picture:n"
    for (const journal::PositionDetail &d : journal::attemptDetail(a, &test)) {
        if (d.isPicture)
            names.insert(QStringLiteral("picture:%1").arg(d.position), d.questionText);
    }

    // Each picture shown becomes a link: the browser gives it the hand cursor,
    // a place in the Tab order and Enter.
    QTextDocument *document = BrowserAttempt->document();
    // Pictures are gathered first and linked in a second pass, since changing formats rearranges
    // the fragments that the iterators walk over.
    QList<QPair<QTextFragment, QString>> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            // An image whose name is not among the questions' pictures is passed over.
            if (image.isValid() && names.contains(image.name()))
                pictures.append({it.fragment(), image.name()});
        }
    }
    for (const auto &[fragment, name] : std::as_const(pictures)) {
        // The first path found is used. An empty list gives an empty string, and the picture then
        // stays plain, with no link that would do nothing.
        const QString path = JournalDocuments::picturePaths(test, names.value(name)).value(0);
        if (path.isEmpty())
            continue;
        m_picturePaths.insert(name, path);
        QTextCursor cursor(document);
        cursor.setPosition(fragment.position());
        // Selects just the picture's own fragment. The link is then merged into its format, not
        // set in its place, which would lose the image's name and size.
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        QTextCharFormat link;
        link.setAnchor(true);
        // The image's name serves as the link's address, as the key in m_picturePaths and as the
        // name of the document's resource; BrowserAttemptAnchorClick relies on all three being
        // equal.
        link.setAnchorHref(name);
        link.setToolTip(PictureLabel::Hint);
        cursor.mergeCharFormat(link);
    }
}

void AttemptDialog::BrowserAttemptAnchorClick(const QUrl &url)
{
    const QString path = m_picturePaths.value(url.toString());
    if (path.isEmpty())
        return;
    // The link's address also names the image resource, so the picture as shown on the page is
    // handed on together with its file. A missing resource gives a null image.
    const QImage shown = BrowserAttempt->document()->resource(QTextDocument::ImageResource, url).value<QImage>();
    EnlargedPicture::openOver(this, path, shown);
}
