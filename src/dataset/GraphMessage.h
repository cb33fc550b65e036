#pragma once

#include <QtGlobal>

// What a graph window is told to do. 1 to 10 are the toolbar's buttons in the
// order their keys are numbered; the numbers stay as they are.
enum class GraphMessage : qint32 {
    // A key that is no toolbar button.
    None = 0,
    NormalMouse = 1,
    Zoom = 2,
    ShowDataValue = 3,
    DrawArrow = 4,
    Unzoom = 5,
    DrawLine = 6,
    Print = 7,
    DrawText = 8,
    CalcVod = 9,
    ShowDelay = 10,
    // Relabels the Y axis after the units changed.
    RelabelYAxis = 43,
    // Brings a minimised window back.
    Restore = 44,
    Focus = 45,
    // Measurements between the two picked points.
    VodTwoPoints = 61,
    VodLinearRegression = 62,
    DeltaT = 63,
    DeltaY = 64,
};
