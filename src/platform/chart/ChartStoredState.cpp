#include "platform/chart/Chart.h"

#include "platform/chart/ChartColor.h"
#include "platform/chart/ChartFile.h"
#include "common/SafeFileWriter.h"
#include "platform/chart/ChartState.h"
#include "platform/chart/Qcp.h"

#include <QDir>
#include <QFile>

namespace {

ChartTextState textState(const QString &text, const QFont &font, const QColor &color)
{
    ChartTextState t;
    t.text = text;
    t.fontFamily = font.family();
    t.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    t.bold = font.bold();
    t.italic = font.italic();
    t.underline = font.underline();
    t.color = ChartColor::valueOfColor(color);
    return t;
}

QFont fontOfState(const ChartTextState &t, QFont font)
{
    if (!t.fontFamily.isEmpty())
        font.setFamily(t.fontFamily);
    font.setPointSizeF(t.pointSize);
    font.setBold(t.bold);
    font.setItalic(t.italic);
    font.setUnderline(t.underline);
    return font;
}

} // namespace

ChartState Chart::currentState() const
{
    ChartState s;
    s.mainTitle = textState(m_title->text(), m_title->font(), m_title->textColor());
    s.subtitle = textState(m_subtitle->text(), m_subtitle->font(), m_subtitle->textColor());
    const auto axisState = [](const QCPAxis *axis) {
        ChartAxisState a;
        a.label = textState(axis->label(), axis->labelFont(), axis->labelColor());
        a.minValue = axis->range().lower;
        a.maxValue = axis->range().upper;
        return a;
    };
    s.xAxis = axisState(m_plot->xAxis);
    s.yAxis = axisState(m_plot->yAxis);
    s.zoomBox = m_zoomBox;
    s.showAnnotations = m_showAnnotations;
    s.annotations = m_annotations;
    const size_t n = std::min(m_x.size(), size_t(kStoredPointLimit));
    s.x.assign(m_x.begin(), m_x.begin() + qsizetype(n));
    s.y.assign(m_y.begin(), m_y.begin() + qsizetype(n));
    return s;
}

void Chart::applyState(const ChartState &s)
{
    applyDrawing(s);
    m_plot->xAxis->setRange(s.xAxis.minValue, s.xAxis.maxValue);
    m_plot->yAxis->setRange(s.yAxis.minValue, s.yAxis.maxValue);
    m_zoomBox = s.zoomBox;
    setPoints(s.x, s.y, qint32(s.x.size()));
}

void Chart::applyDrawing(const ChartState &s)
{
    const auto applyTitle = [](QCPTextElement *element, const ChartTextState &t) {
        element->setText(t.text);
        element->setFont(fontOfState(t, element->font()));
        element->setTextColor(ChartColor::colorOfValue(t.color));
    };
    applyTitle(m_title, s.mainTitle);
    applyTitle(m_subtitle, s.subtitle);
    updateTitleRows();
    const auto applyLabel = [](QCPAxis *axis, const ChartTextState &t) {
        axis->setLabel(t.text);
        axis->setLabelFont(fontOfState(t, axis->labelFont()));
        axis->setLabelColor(ChartColor::colorOfValue(t.color));
    };
    applyLabel(m_plot->xAxis, s.xAxis.label);
    applyLabel(m_plot->yAxis, s.yAxis.label);
    m_showAnnotations = s.showAnnotations;
    m_annotations = s.annotations;
}

ChartResult Chart::saveState(const QString &path) const
{
    return writeWholeFile(path, chartStateToJson(currentState()));
}

ChartResult Chart::readState(const QString &path, ChartState &state)
{
    QFile file;
    QString error;
    if (!openRegularFileForReading(file, path, error))
        return ChartResult::Failed(error);
    if (file.size() > ChartState::kMaxFileBytes)
        return ChartResult::Failed(
            QStringLiteral("%1 is too large to be a stored chart.").arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = file.read(ChartState::kMaxFileBytes + 1);
    if (bytes.size() > ChartState::kMaxFileBytes)
        return ChartResult::Failed(
            QStringLiteral("%1 is too large to be a stored chart.").arg(QDir::toNativeSeparators(path)));
    return chartStateFromJson(bytes, state);
}

ChartResult Chart::loadState(const QString &path)
{
    ChartState state;
    if (ChartResult r = readState(path, state); !r)
        return r;
    applyState(state);
    redraw();
    return ChartResult::ok();
}

ChartResult Chart::loadDrawing(const QString &path)
{
    ChartState state;
    if (ChartResult r = readState(path, state); !r)
        return r;
    applyDrawing(state);
    redraw();
    return ChartResult::ok();
}

ChartState Chart::drawing() const
{
    return currentState();
}

void Chart::setDrawing(const ChartState &state)
{
    applyDrawing(state);
    redraw();
}
