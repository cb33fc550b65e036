#pragma once

#include "dataset/GraphSampleReader.h"
#include "export/core/ExportSamples.h"

// A graph's samples as the exports walk them; several may be read side by side.
class GraphExportSamples : public ExportSamples
{
public:
    explicit GraphExportSamples(GraphSampleReader reader) : m_reader(std::move(reader)) {}

    bool bPointRemoved(qint32 i) override { return m_reader.bRemoved(i); }
    double dPointValue(qint32 i) override { return m_reader.dValue(i); }
    double dRecordTimeMs(qint32 i) override { return m_reader.dRecordTimeMs(i); }
    double dDisplayTime(qint32 i) override { return m_reader.dDisplayTime(i); }

private:
    GraphSampleReader m_reader;
};
