/*
 * Unpacks single parts of a workbook with a child unzip process and scans each as a stream of XML.
 * Constructing the book loads the shared strings, the styles and the sheet names once; each
 * request for a sheet then unpacks and parses that sheet anew. Cells keep only a style number,
 * which the book's own lookups turn into a number format or boldness, so a cell is to be judged
 * with the book it came from.
 */
#pragma once

// Reads back what an .xlsx holds, rather than trusting its writer: the file is
// a zip of XML, unpacked here with Debian's unzip.

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct XlsxCell {
    QString type;  // "s" for a shared string, "" for a number
    int style = 0;
    QString value; // the shared string's text, or the number as written
};

struct XlsxSheet {
    QHash<QString, XlsxCell> cells; // by reference: "A1"
    QString frozenPane;             // the pane's state and split: "frozen 1"
    QString autoFilter;             // its range: "A1:M3"
};

class XlsxBook {
public:
    explicit XlsxBook(const QString &path) : m_path(path)
    {
        // Must come before any sheet is read, since cells of type "s" are resolved against this
        // list.
        readStrings();
        readStyles();
        QXmlStreamReader xml(member(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
                sheetNames.append(xml.attributes().value(QLatin1String("name")).toString());
        }
    }

    // Gives the part's bytes from unzip's standard output. A part that yields nothing leaves the
    // callers' loops with nothing to collect, so they end with empty lists instead of an error.
    QByteArray member(const QString &name) const
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), m_path, name});
        unzip.waitForFinished(30000);
        return unzip.readAllStandardOutput();
    }

    // Sheet n, 1 first.
    XlsxSheet sheet(int n) const
    {
        XlsxSheet s;
        QXmlStreamReader xml(member(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n)));
        QString ref;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("pane")) {
                s.frozenPane = a.value(QLatin1String("state")).toString() + QLatin1Char(' ')
                               + a.value(QLatin1String("ySplit")).toString();
            } else if (xml.name() == QLatin1String("autoFilter")) {
                s.autoFilter = a.value(QLatin1String("ref")).toString();
            } else if (xml.name() == QLatin1String("c")) {
                ref = a.value(QLatin1String("r")).toString();
                s.cells[ref] = {a.value(QLatin1String("t")).toString(), a.value(QLatin1String("s")).toInt(), {}};
            } else if (xml.name() == QLatin1String("v")) {
                // The value element lies inside its cell element, so ref still names the cell
                // stored just before. For example, r="B2" t="s" s="3" with value 5 gives B2 style
                // 3 and the text strings[5].
                XlsxCell &c = s.cells[ref];
                c.value = xml.readElementText();
                if (c.type == QLatin1String("s"))
                    c.value = strings.value(c.value.toInt());
            }
        }
        return s;
    }

    // The number format of a cell style: "dd.mm.yyyy", or "" for the general one.
    QString numberFormat(int style) const { return m_formats.value(m_xfFormat.value(style)); }
    bool isBold(int style) const { return m_boldFonts.contains(m_xfFont.value(style)); }

    QStringList sheetNames;
    // In file order, as a cell's value is an index into it, from 0.
    QStringList strings;

private:
    void readStrings()
    {
        QXmlStreamReader xml(member(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            // Numbers the strings by text element, which matches the cells' indexes as long as
            // each shared item holds one such element.
            if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                strings.append(xml.readElementText());
        }
    }

    void readStyles()
    {
        QXmlStreamReader xml(member(QStringLiteral("xl/styles.xml")));
        // The xf elements also occur in cellStyleXfs, which cells do not index; only those within
        // cellXfs may be counted.
        bool inCellXfs = false;
        // The first font element makes this 0, matching the zero-based fontId.
        int font = -1;
        while (!xml.atEnd()) {
            xml.readNext();
            // Has to precede the check below, which skips everything but start elements.
            if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            if (!xml.isStartElement())
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt"))
                m_formats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("font"))
                ++font;
            else if (xml.name() == QLatin1String("b"))
                m_boldFonts.append(font);
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                m_xfFormat.append(a.value(QLatin1String("numFmtId")).toInt());
                m_xfFont.append(a.value(QLatin1String("fontId")).toInt());
            }
        }
    }

    QString m_path;
    // Holds only formats the file declares itself; a built-in id is not found and gives "".
    QHash<int, QString> m_formats;
    QList<int> m_boldFonts;
    // This list and the next grow together, one entry for each xf, so a cell's style number
    // indexes both.
    QList<int> m_xfFormat;
    QList<int> m_xfFont;
};
