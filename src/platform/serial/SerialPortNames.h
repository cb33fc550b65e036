#pragma once

#include <QString>
#include <vector>

// A serial port the system reports, as a person chooses it.
struct SerialPortName
{
    QString name;        // what the port is opened by ("ttyUSB0", "COM3")
    QString description; // the device behind it and where it lies, for a tooltip
};

// The system's serial ports: those with a known device (USB adapters) first,
// then the others, each group in natural order (ttyS2 before ttyS10).
std::vector<SerialPortName> availableSerialPorts();
