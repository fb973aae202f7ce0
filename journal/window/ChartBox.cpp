/*
 * Keeps a chart's builder, not only the finished chart, so that the screen and the PNG file each
 * get a chart of their own. The first setBuilder gets the graphics module and puts the chart view
 * in the label's place; later calls only change the chart. Until the module is there, no builder
 * is stored, the save button stays disabled and savePng answers with a reason.
 */
#include "ChartBox.h"

#include "ExportPlace.h"
#include "FileDialog.h"
#include "GraphicsModule.h"
#include "JournalGraphics.h"
#include "MessageBox.h"
#include "OutputFile.h"

#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChartBox::ChartBox(const QString &fileName, QWidget *parent) : QWidget(parent), m_fileName(fileName)
{
    LabelNoChart = new QLabel(this);
    LabelNoChart->setObjectName(QStringLiteral("LabelNoChart"));
    LabelNoChart->setAlignment(Qt::AlignCenter);
    LabelNoChart->setWordWrap(true);
    LabelNoChart->setMinimumSize(420, 260);
    ButtonSave = new QPushButton(QStringLiteral("Сохранить как PNG…"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setEnabled(false);
    connect(ButtonSave, &QPushButton::clicked, this, &ChartBox::ButtonSaveClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonSave);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LabelNoChart, 1);
    layout->addLayout(buttons);
}

void ChartBox::setBuilder(Builder build)
{
    // After a failure m_graphics stays null, so the next call tries again. The builder passed to a
    // failed call is dropped, which keeps saving disabled.
    if (!m_graphics) {
        m_graphics = GraphicsModule::get(this, GraphicsModule::Tell::Once);
        if (!m_graphics) {
            LabelNoChart->setText(QStringLiteral("Диаграмма не показана: модуль диаграмм и печати не загружен (%1).")
                                      .arg(GraphicsModule::failure()));
            return;
        }
        ChartView = m_graphics->newChartView(this);
        // The view takes over the label's minimum size, so the box does not shrink or jump at the
        // swap.
        ChartView->setMinimumSize(LabelNoChart->minimumSize());
        delete layout()->replaceWidget(LabelNoChart, ChartView); // the label's layout item, now ours
        LabelNoChart->hide();
        ChartView->show(); // now, not with the next turn of the event loop
    }
    m_build = std::move(build);
    // An empty std::function must not be called, as it would throw; a null chart is passed in its
    // stead.
    m_graphics->setChart(ChartView, m_build ? m_build(*m_graphics) : nullptr);
    ButtonSave->setEnabled(bool(m_build));
}

QChart *ChartBox::chart() const
{
    // The view is made only once m_graphics is set, so this one check covers both.
    return ChartView ? m_graphics->chartOf(ChartView) : nullptr;
}

QString ChartBox::savePng(const QString &path) const
{
    if (!m_build || !m_graphics)
        return QStringLiteral("диаграммы нет");
    const QImage image = m_graphics->chartImage(m_build(*m_graphics), QSize(1000, 600));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded in memory first: if drawing or encoding fails, nothing has been
    // written to the chosen path.
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return QStringLiteral("рисунок не получился");
    return journal::writeOutputFile(path, png);
}

void ChartBox::ButtonSaveClick()
{
    const QString path = ExportPlace::choose(this, QStringLiteral("Сохранить диаграмму"), m_fileName,
                                             QStringLiteral("Рисунок PNG"), QStringLiteral("*.png"),
                                             QStringLiteral("png"));
    if (path.isEmpty())
        return;
    // An empty reason means the file was written; only then is its place remembered.
    const QString why = savePng(path);
    if (!why.isEmpty()) {
        MessageBox::error(this, QStringLiteral("Диаграмма не сохранена в %1: %2.")
                                    .arg(QDir::toNativeSeparators(path), why));
        return;
    }
    ExportPlace::remember(path);
}
