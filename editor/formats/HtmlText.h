#pragma once

#include <QString>

// The plain text of a short HTML fragment, as a question file from a learning
// platform holds it.
//
// Tags go and their text stays; <br>, <hr> and the ends of paragraphs, block
// divisions, lists and list items, headings and table rows become line
// breaks, and such a block begins on a line of its own; a <pre> keeps its
// line breaks; <sup> and <sub> become "^" and "_" before their text (x^2,
// H_2O); the contents of <script>, <style> and comments go; character
// references become their characters (by name: those Windows-1251 holds and
// a few more), an unknown one stays as written. Each line is trimmed.
//
// Declared: the text is marked as HTML. Runs of white space, line breaks
// among them, are one blank, and every tag counts.
// Default: GIFT's default format, which may hold HTML. Only the tags of
// HTML's own elements count (a "vector<int>" stays), the text's own line
// breaks stay, and a text with neither such a tag nor a known character
// reference is taken exactly as it is.
enum class HtmlReading { Declared, Default };

struct PlainText {
    QString text;
    bool changed = false; // markup was taken off or decoded
    // What plain text cannot show, named for the teacher ("рисунок (<img>)",
    // "звук (ссылка на файл .mp3)"), empty when there is nothing such.
    QString unshowable;
};

PlainText htmlToText(const QString &html, HtmlReading reading = HtmlReading::Declared);

// True when a text read in GIFT's default format would not come back as it
// is: it holds a tag of HTML's own or a character reference.
bool readsAsHtml(const QString &text);
