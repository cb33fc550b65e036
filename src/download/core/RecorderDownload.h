#pragma once

#include "download/core/SampleOrder.h"

#include <QString>
#include <array>
#include <functional>

class RetrievalView;
class SerialLine;
class UserInterface;

// Reads the one test a recorder holds and stores it as a new data set. The
// program drives the line: one request byte for every reply byte.
class RecorderDownload
{
public:
    static constexpr quint8 kProbeByte = 0x3F;
    static constexpr quint8 kAcknowledgeByte = 0x06;
    static constexpr quint8 kNextByte = 0x55;
    static constexpr quint8 kEndOfTransfer = 0x05;
    static constexpr int kReadFailureNr = 17070;
    static inline const QString kLineSettings = QStringLiteral("19200,N,8,1");
    static inline const QString kSource = QStringLiteral("Korvalis");

    // Pauses for the given milliseconds; tests replace it to count instead of wait.
    using PauseFunction = std::function<void(int milliseconds)>;

    RecorderDownload(SerialLine &line, RetrievalView &view, UserInterface &ui, PauseFunction pause = {});

    // The Download command: checks the choices, then up to two attempts 1000 ms apart.
    bool startRetrieval();
    // One attempt. basePath is the new set's path without extension.
    bool retrieveTest(const QString &basePath, bool showHelp);

    // The reply to one request; raises the read failure when none comes in time.
    quint8 requestByte(quint8 request);
    bool tryRequestByte(quint8 request, quint8 &reply);

    // Time order, as last read; kept between attempts.
    const std::array<qint16, kRecorderSamples> &samples() const { return m_samples; }

private:
    bool openRecorderPort();
    void closeRecorderPort();
    void sendEndOfTransfer();
    void showNotFoundHelp();
    void enableRetrieval(bool enable);
    bool readTest(const QString &basePath, bool showHelp);

    SerialLine &m_line;
    RetrievalView &m_view;
    UserInterface &m_ui;
    PauseFunction m_pause;
    std::array<qint16, kRecorderSamples> m_samples{};
    // Empty polls since last set to 0; spans attempts so a sick line gives up sooner.
    qint32 m_lCumulativeWaits = 0;
};

// A new data set's name: letters, digits and underscores only.
bool isValidNewName(const QString &name);
