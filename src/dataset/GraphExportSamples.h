#pragma once

#include "dataset/GraphSampleReader.h"
#include "export/core/ExportSamples.h"

// A graph's samples as the exports walk them.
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

// One channel's samples among others read side by side: every read selects
// the channel on the raw reader first, which the readers share.
class ChannelExportSamples : public ExportSamples
{
public:
    explicit ChannelExportSamples(GraphSampleReader reader) : m_reader(std::move(reader)) {}

    bool bPointRemoved(qint32 i) override { return m_reader.bRemoved(i); }
    double dPointValue(qint32 i) override
    {
        m_reader.SelectChannel();
        return m_reader.dValue(i);
    }
    double dRecordTimeMs(qint32 i) override { return m_reader.dRecordTimeMs(i); }
    double dDisplayTime(qint32 i) override { return m_reader.dDisplayTime(i); }

private:
    GraphSampleReader m_reader;
};
