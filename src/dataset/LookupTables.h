#pragma once

#include "dataset/ConversionTable.h"

class RawSettingsBlock;
class SettingsFile;

// Builds each channel's table of raw code to distance (VOD channels) or to
// sensor value (scope channels) from the calibration in the settings file;
// the rules follow the recorder kind that the file's extension names.
class LookupTables
{
public:
    // Both objects must outlive this one; they are read anew by every build.
    void setup(const SettingsFile &settings, const RawSettingsBlock &rawSettings);

    // Raises 3250 (source "Set File Object") for an unknown kind, a unit
    // resistance of 0 or a calibration that divides by zero or overflows, and
    // the settings object's errors for an absent key.
    ConversionTable makeTable(int channel) const;

private:
    const SettingsFile *m_settings = nullptr;
    const RawSettingsBlock *m_rawSettings = nullptr;
};
