#pragma once

#include "platform/chart/ChartTypes.h"

#include <QByteArray>

// Writes a file whole or not at all: a failed write leaves what was there.
ChartResult writeWholeFile(const QString &path, const QByteArray &bytes);
