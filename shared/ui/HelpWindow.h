#pragma once

#include <QStringList>
#include <QUrl>
#include <QWidget>

class QAction;
class QTextBrowser;

// The guide's documents as the programs show them: Markdown with pictures of
// the windows, read from the program's own resources, so that help works
// without a browser and without a network.
namespace Guide {
inline constexpr char Teacher[] = "teacher.md";
inline constexpr char Student[] = "student.md";
inline constexpr char Administrator[] = "administrator.md";

// Where a document lies in the resources: qrc:/guide/ru/<name>.
QUrl documentUrl(const QString &name);
} // namespace Guide

// A window of the program that shows one of the guide's documents. Links to
// the other documents open in the same window.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the document in the help window of owner's window, opening the
    // window on first use and bringing it forward afterwards. With a heading,
    // the document is scrolled to the first line that reads so.
    static HelpWindow *open(QWidget *owner, const QString &document, const QString &heading = {});
    // F1 in owner's window opens the document.
    static void bindF1(QWidget *owner, const QString &document, const QString &heading = {});
    // "Справка" with F1 as its shortcut, for a window's menu or tool bar.
    static QAction *action(QWidget *owner, const QString &document, const QString &heading = {});

    QTextBrowser *Browser;

    QUrl document() const;
    // The pictures the shown document names that could not be loaded.
    QStringList missingImages() const;

private:
    explicit HelpWindow(QWidget *owner);
    void showDocument(const QString &document, const QString &heading);
    void scrollTo(const QString &heading);
    void fitPictures();
    QVariant pictureResource(const QString &name) const;
};
