#pragma once

#include "download/core/SerialLine.h"

#include <functional>
#include <utility>

// A serial line whose far end is a function: each written byte may bring a
// reply, which shows up only after a set number of empty polls.
class ScriptedLine : public SerialLine
{
public:
    std::function<QByteArray(quint8 request)> answer;
    int emptyPolls = 0;
    bool canOpen = true;

    QByteArray written;
    int openAttempts = 0;

    void selectPort(const QString &) override {}
    bool open() override
    {
        ++openAttempts;
        m_open = canOpen;
        return m_open;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool applySettings(const QString &) override { return true; }
    bool Write(quint8 byte) override
    {
        written.append(char(byte));
        m_pending = answer ? answer(byte) : QByteArray();
        m_pollsLeft = emptyPolls;
        return true;
    }
    qint64 bytesWaiting() override
    {
        if (m_pending.isEmpty())
            return 0;
        if (m_pollsLeft > 0) {
            --m_pollsLeft;
            return 0;
        }
        return m_pending.size();
    }
    QByteArray readAll() override { return std::exchange(m_pending, QByteArray()); }

private:
    bool m_open = false;
    QByteArray m_pending;
    int m_pollsLeft = 0;
};
