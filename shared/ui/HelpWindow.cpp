/*
 * Shows Markdown documents from the program's resources in a text browser, in a help window that
 * belongs to the caller's top-level window. F1, a menu action and a direct call all end in open(),
 * which finds or creates the window and hands it the document. Loading, shrinking wide pictures
 * and scrolling to a heading then run in that order, since the first two change the layout that
 * the last one measures. The browser's current source is the shared state: picture names are
 * resolved against it, both for fitting and for reporting the missing ones.
 */
#include "HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace Guide {

QUrl documentUrl(const QString &name)
{
    return QUrl(QStringLiteral("qrc:/guide/ru/") + name);
}

} // namespace Guide

namespace {

// Pictures of windows wider than this are shown smaller, so that the text and
// the pictures read without scrolling sideways.
constexpr int WidestPicture = 840;

// A resource may be a ready image, a pixmap or a file's raw bytes. Bytes that do not decode give a
// null image of size 0 × 0, and any other type gives an invalid size; isEmpty() is true for both,
// which missingImages() relies on.
QSize imageSize(const QVariant &resource)
{
    if (resource.userType() == QMetaType::QImage)
        return resource.value<QImage>().size();
    if (resource.userType() == QMetaType::QPixmap)
        return resource.value<QPixmap>().size();
    if (resource.userType() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray()).size();
    return {};
}

struct Picture {
    int position;
    QTextImageFormat format;
};

// Returns copies of the formats with their positions, so that the caller can change the document
// afterwards without disturbing this walk over its fragments.
QList<Picture> picturesOf(const QTextDocument *doc)
{
    QList<Picture> pictures;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.position(), fragment.charFormat().toImageFormat()});
        }
    }
    return pictures;
}

} // namespace

HelpWindow::HelpWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка"));
    // Closing deletes the window, so a pointer from open() is good only until then; a later open()
    // builds a new window with an empty history.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(920, 720);

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Everything the guide links to is in the program itself.
    Browser->setOpenExternalLinks(false);
    Browser->setSearchPaths({QStringLiteral(":/guide/ru")});

    auto *back = new QPushButton(QStringLiteral("Назад"), this);
    back->setObjectName(QStringLiteral("ButtonBack"));
    back->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    connect(back, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(Browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Browser);
    layout->addLayout(buttons);
}

HelpWindow *HelpWindow::open(QWidget *owner, const QString &document, const QString &heading)
{
    // The help window is a direct child of owner's top-level window and is found there by its
    // type. The search stays at that level, so the help window of a dialog further down is not
    // taken for this one.
    QWidget *top = owner->window();
    auto *help = top->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!help)
        help = new HelpWindow(top);
    // Shown before the document is loaded: where a heading lies depends on how the text wraps, and
    // so on the browser's real width.
    help->QWidget::show();
    help->showDocument(document, heading);
    help->raise();
    help->activateWindow();
    return help;
}

void HelpWindow::bindF1(QWidget *owner, const QString &document, const QString &heading)
{
    auto *f1 = new QShortcut(QKeySequence(QKeySequence::HelpContents), owner);
    connect(f1, &QShortcut::activated, owner, [owner, document, heading] { open(owner, document, heading); });
}

// Use either this or bindF1() in a window, not both: Qt treats two active shortcuts on the same
// key as ambiguous and triggers neither.
QAction *HelpWindow::action(QWidget *owner, const QString &document, const QString &heading)
{
    auto *help = new QAction(QStringLiteral("Справка"), owner);
    help->setObjectName(QStringLiteral("ActionHelp"));
    help->setShortcut(QKeySequence(QKeySequence::HelpContents));
    connect(help, &QAction::triggered, owner, [owner, document, heading] { open(owner, document, heading); });
    return help;
}

void HelpWindow::showDocument(const QString &document, const QString &heading)
{
    const QUrl url = Guide::documentUrl(document);
    // A document that is already open is not loaded again; it keeps its fitted pictures and is
    // only scrolled.
    if (Browser->source() != url)
        Browser->setSource(url, QTextDocument::MarkdownResource);
    if (Browser->document()->isEmpty())
        Browser->setPlainText(QStringLiteral("Справка «%1» не найдена в программе.").arg(document));
    fitPictures();
    scrollTo(heading);
}

void HelpWindow::fitPictures()
{
    QTextDocument *doc = Browser->document();
    for (const Picture &p : picturesOf(doc)) {
        const QUrl url = Browser->source().resolved(QUrl(p.format.name()));
        const QImage image = QImage::fromData(pictureResource(p.format.name()).toByteArray());
        // An unreadable picture gives a null image of width 0 and is skipped here. So is one whose
        // format already has a width, as on a second call for the same document. A picture of 1680
        // × 1200 goes on and becomes 840 × 600.
        if (image.width() <= WidestPicture || p.format.width() > 0)
            continue;
        // Scaled here, smoothly: the document would only stretch the pixels.
        const QImage fitted = image.scaledToWidth(WidestPicture, Qt::SmoothTransformation);
        doc->addResource(QTextDocument::ImageResource, url, fitted);
        QTextImageFormat format = p.format;
        format.setWidth(fitted.width());
        format.setHeight(fitted.height());
        QTextCursor cursor(doc);
        cursor.setPosition(p.position);
        // An image takes up one character of the document. Only its format changes, not the text,
        // so the positions collected before the loop stay right.
        cursor.setPosition(p.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

QVariant HelpWindow::pictureResource(const QString &name) const
{
    return Browser->loadResource(QTextDocument::ImageResource, Browser->source().resolved(QUrl(name)));
}

// Only a heading whose whole text equals the given one counts, and the first such heading wins; a
// paragraph with the same words is passed over. When none matches, the view stays where it is.
void HelpWindow::scrollTo(const QString &heading)
{
    if (heading.isEmpty()) {
        Browser->verticalScrollBar()->setValue(0);
        return;
    }
    QTextDocument *doc = Browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0 && block.text() == heading) {
            // The layout up to the heading gives its place; the scroll bar follows.
            const int top = int(doc->documentLayout()->blockBoundingRect(block).top());
            doc->documentLayout()->documentSize(); // the whole height, so the range covers it
            Browser->verticalScrollBar()->setValue(top);
            return;
        }
    }
}

QUrl HelpWindow::document() const
{
    return Browser->source();
}

QStringList HelpWindow::missingImages() const
{
    QStringList missing;
    for (const Picture &p : picturesOf(Browser->document())) {
        if (imageSize(pictureResource(p.format.name())).isEmpty())
            missing << p.format.name();
    }
    return missing;
}
