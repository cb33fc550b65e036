#include "platform/chart/ChartSeries.h"

#include <algorithm>
#include <numeric>

void ChartSeries::build(const std::vector<double> &x, const std::vector<double> &y)
{
    const qsizetype n = qsizetype(std::min(x.size(), y.size()));
    m_data.resize(n);
    m_indexAt.clear();
    m_positionOf.clear();
    m_sorted = true;

    // A gap keeps the key of the point before it (or after it, at the start),
    // so that the keys stay ordered and the library's searches stay valid.
    double lastKey = 0.0;
    bool haveKey = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (!isNull(x[i])) {
            lastKey = x[i];
            haveKey = true;
            break;
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        const bool xNull = isNull(x[i]);
        const double key = xNull ? lastKey : x[i];
        m_data[i].key = key;
        m_data[i].value = xNull || isNull(y[i]) ? std::numeric_limits<double>::quiet_NaN() : y[i];
        if (i > 0 && key < m_data[i - 1].key)
            m_sorted = false;
        lastKey = key;
    }
    if (m_sorted || !haveKey)
        return;

    // Points out of order in X: sort them for the library and remember where
    // each went.
    m_indexAt.resize(n);
    std::iota(m_indexAt.begin(), m_indexAt.end(), 0);
    std::stable_sort(m_indexAt.begin(), m_indexAt.end(),
                     [this](qint32 a, qint32 b) { return m_data[a].key < m_data[b].key; });
    QVector<QCPGraphData> sorted(n);
    m_positionOf.resize(n);
    for (qsizetype p = 0; p < n; ++p) {
        sorted[p] = m_data[m_indexAt[p]];
        m_positionOf[m_indexAt[p]] = qint32(p);
    }
    m_data = std::move(sorted);
    m_sorted = false;
}
