#pragma once

#include "export/gui/ReportPdf.h"

class DataSet;

// A set's part of a report: every graph that has a window, its chart drawn
// by the window as it shows it (zoom, annotations, results).
ReportSetPages reportPagesOf(DataSet &dataSet);
