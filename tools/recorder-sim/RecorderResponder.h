#pragma once

#include "RecorderTrace.h"

#include <QByteArray>

// Ways a recorder or its cable can misbehave.
struct RecorderFaults
{
    bool notTriggered = false;
    bool silent = false;          // answers nothing at all
    bool noAcknowledge = false;   // ignores the presence probe
    bool wrongProbeReply = false; // answers the probe with another byte
    int repeatToggleAt = 0;       // sample (from 1, as sent) whose toggle bit equals the one before
    int stallAtByte = 0;          // reply byte (from 1, after the probe) from which nothing comes
    int junkBytes = 0;            // noise sent just before every reply
    int faultyAttempts = -1;      // the faults hold for this many attempts; -1 for all
};

// The recorder's side of the line: one reply for every request byte.
class RecorderResponder
{
public:
    static constexpr quint8 kProbe = 0x3F;
    static constexpr quint8 kAcknowledge = 0x06;
    static constexpr quint8 kNext = 0x55;
    static constexpr quint8 kEnd = 0x05;
    static constexpr int kStreamBytes = 4 + 2 * kTraceSamples;

    RecorderResponder(const RecorderTrace &trace, int stopAddress, int referenceWord, const RecorderFaults &faults);

    // A new attempt begins: the host came back after a pause.
    void startAttempt() { ++m_attempt; }
    // The bytes to send back for one request byte (often none).
    QByteArray reply(quint8 request);
    int attempt() const { return m_attempt; }

private:
    bool faulty() const { return m_faults.faultyAttempts < 0 || m_attempt <= m_faults.faultyAttempts; }
    quint8 streamByte(int number) const;

    std::array<quint16, kTraceSamples> m_memory{}; // by address, as the recorder's circular buffer holds it
    int m_stopAddress;
    int m_referenceWord;
    RecorderFaults m_faults;
    int m_attempt = 0;
    int m_nextByte = 1; // the stream byte the next 0x55 gets
};
