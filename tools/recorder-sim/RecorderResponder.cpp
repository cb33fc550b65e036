#include "RecorderResponder.h"

RecorderResponder::RecorderResponder(const RecorderTrace &trace, int stopAddress, int referenceWord,
                                     const RecorderFaults &faults)
    : m_stopAddress(stopAddress), m_referenceWord(referenceWord), m_faults(faults)
{
    // The last sample recorded sits at the stop address, the oldest just after it.
    for (int i = 0; i < kTraceSamples; ++i)
        m_memory[(stopAddress + 1 + i) % kTraceSamples] = trace[i];
}

QByteArray RecorderResponder::reply(quint8 request)
{
    const bool fault = faulty();
    if (fault && m_faults.silent)
        return {};

    QByteArray reply;
    if (request == kProbe) {
        m_nextByte = 1;
        if (fault && m_faults.noAcknowledge)
            return {};
        reply.append(char(fault && m_faults.wrongProbeReply ? 0x15 : kAcknowledge));
    } else if (request == kNext) {
        const int number = m_nextByte++;
        if (fault && m_faults.stallAtByte > 0 && number >= m_faults.stallAtByte)
            return {};
        reply.append(char(number <= kStreamBytes ? streamByte(number) : 0));
    } else {
        return {}; // end of transfer and anything unknown get no answer
    }
    if (fault && m_faults.junkBytes > 0)
        reply.prepend(QByteArray(m_faults.junkBytes, char(~quint8(reply.back()))));
    return reply;
}

// Bits the host must ignore carry a pattern, so a host that fails to mask them shows it.
quint8 RecorderResponder::streamByte(int number) const
{
    const bool triggered = !(faulty() && m_faults.notTriggered);
    switch (number) {
    case 1:
        return quint8((triggered ? 0x80 : 0) | 0x54 | (m_stopAddress >> 8));
    case 2:
        return quint8(m_stopAddress & 0xFF);
    case 3:
        return quint8(m_referenceWord >> 2);
    case 4:
        return quint8(((m_referenceWord & 3) << 6) | 0x2A);
    default:
        break;
    }
    const int index = number - 5;
    const int sample = index / 2 + 1; // as sent, from 1
    const quint16 code = m_memory[sample - 1];
    if (index % 2 == 0)
        return quint8(code >> 2);
    int toggle = sample & 1;
    if (faulty() && sample == m_faults.repeatToggleAt && sample > 1)
        toggle = (sample - 1) & 1;
    return quint8(((code & 3) << 6) | ((sample * 5) & 0x3E) | toggle);
}
