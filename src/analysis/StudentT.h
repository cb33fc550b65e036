#pragma once

#include <QtGlobal>

// The 97.5 % quantile of Student's t distribution with that many degrees of
// freedom (at least 1): the factor of a two-sided 95 % confidence interval.
double studentT975(qint64 degreesOfFreedom);
