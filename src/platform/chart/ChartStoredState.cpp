#include "platform/chart/Chart.h"

#include "platform/chart/ChartColor.h"
#include "platform/chart/ChartFile.h"
#include "common/SafeFileWriter.h"
#include "platform/chart/ChartState.h"
#include "platform/chart/Qcp.h"

#include <QDir>
#include <QFile>

namespace {

ChartTextState TextState(const QString &text, const QFont &font, const QColor &color)
{
    ChartTextState t;
    t.sText = text;
    t.sFontFamily = font.family();
    t.dPointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    t.bBold = font.bold();
    t.bItalic = font.italic();
    t.bUnderline = font.underline();
    t.lColor = ChartColor::lValueOfColor(color);
    return t;
}

QFont FontOfState(const ChartTextState &t, QFont font)
{
    if (!t.sFontFamily.isEmpty())
        font.setFamily(t.sFontFamily);
    font.setPointSizeF(t.dPointSize);
    font.setBold(t.bBold);
    font.setItalic(t.bItalic);
    font.setUnderline(t.bUnderline);
    return font;
}

} // namespace

ChartState Chart::CurrentState() const
{
    ChartState s;
    s.mainTitle = TextState(m_title->text(), m_title->font(), m_title->textColor());
    s.subtitle = TextState(m_subtitle->text(), m_subtitle->font(), m_subtitle->textColor());
    const auto axisState = [](const QCPAxis *axis) {
        ChartAxisState a;
        a.label = TextState(axis->label(), axis->labelFont(), axis->labelColor());
        a.dMin = axis->range().lower;
        a.dMax = axis->range().upper;
        return a;
    };
    s.xAxis = axisState(m_plot->xAxis);
    s.yAxis = axisState(m_plot->yAxis);
    s.zoomBox = m_zoomBox;
    s.bShowAnnotations = m_showAnnotations;
    s.annotations = m_annotations;
    const size_t n = std::min(m_x.size(), size_t(kStoredPointLimit));
    s.x.assign(m_x.begin(), m_x.begin() + qsizetype(n));
    s.y.assign(m_y.begin(), m_y.begin() + qsizetype(n));
    return s;
}

void Chart::ApplyState(const ChartState &s)
{
    const auto applyTitle = [](QCPTextElement *element, const ChartTextState &t) {
        element->setText(t.sText);
        element->setFont(FontOfState(t, element->font()));
        element->setTextColor(ChartColor::ColorOfValue(t.lColor));
    };
    applyTitle(m_title, s.mainTitle);
    applyTitle(m_subtitle, s.subtitle);
    UpdateTitleRows();
    const auto applyAxis = [](QCPAxis *axis, const ChartAxisState &a) {
        axis->setLabel(a.label.sText);
        axis->setLabelFont(FontOfState(a.label, axis->labelFont()));
        axis->setLabelColor(ChartColor::ColorOfValue(a.label.lColor));
        axis->setRange(a.dMin, a.dMax);
    };
    applyAxis(m_plot->xAxis, s.xAxis);
    applyAxis(m_plot->yAxis, s.yAxis);
    m_zoomBox = s.zoomBox;
    m_showAnnotations = s.bShowAnnotations;
    m_annotations = s.annotations;
    SetPoints(s.x, s.y, qint32(s.x.size()));
}

ChartResult Chart::SaveState(const QString &path) const
{
    return WriteWholeFile(path, ChartStateToJson(CurrentState()));
}

ChartResult Chart::LoadState(const QString &path)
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

    ChartState state;
    if (ChartResult r = ChartStateFromJson(bytes, state); !r)
        return r;
    ApplyState(state);
    Redraw();
    return ChartResult::Ok();
}
