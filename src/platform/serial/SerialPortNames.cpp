/*
 * Lists the serial ports QSerialPortInfo reports, each with a tooltip text joined from its
 * description, manufacturer and native path. Ports with a vendor identifier or a description sort
 * first, then the others, each group in numeric-aware name order.
 */
#include "platform/serial/SerialPortNames.h"

#include <QCollator>
#include <QDir>
#include <QSerialPortInfo>
#include <algorithm>

std::vector<SerialPortName> availableSerialPorts()
{
    struct Found
    {
        SerialPortName port;
        bool knownDevice = false;
    };
    std::vector<Found> found;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        QStringList about;
        if (!info.description().isEmpty())
            about << info.description();
        // The manufacturer is added only when it says something the description did not.
        if (!info.manufacturer().isEmpty() && info.manufacturer() != info.description())
            about << info.manufacturer();
        about << QDir::toNativeSeparators(info.systemLocation());
        found.push_back({{info.portName(), about.join(QStringLiteral(", "))},
                         info.hasVendorIdentifier() || !info.description().isEmpty()});
    }
    QCollator natural;
    natural.setNumericMode(true);
    // Known devices sort before unknown ones; within a group, numeric collation puts "ttyS2"
    // before "ttyS10".
    std::stable_sort(found.begin(), found.end(), [&natural](const Found &a, const Found &b) {
        if (a.knownDevice != b.knownDevice)
            return a.knownDevice;
        return natural.compare(a.port.name, b.port.name) < 0;
    });
    std::vector<SerialPortName> ports;
    for (const Found &f : found)
        ports.push_back(f.port);
    return ports;
}
