#pragma once

#include "dataset/GraphSampleReader.h"
#include "export/core/ExportSamples.h"

// A graph's samples as the exports walk them; several may be read side by side.
class GraphExportSamples : public ExportSamples
{
public:
    explicit GraphExportSamples(GraphSampleReader reader) : m_reader(std::move(reader)) {}

    bool pointRemoved(qint32 i) override { return m_reader.removed(i); }
    double pointValue(qint32 i) override { return m_reader.value(i); }
    double recordTimeMs(qint32 i) override { return m_reader.recordTimeMs(i); }
    double displayTime(qint32 i) override { return m_reader.displayTime(i); }

private:
    GraphSampleReader m_reader;
};
