/*
 * Gives the t factor of a two-sided 95 % interval through Boost's quantile function.
 */
#include "analysis/StudentT.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>

double studentT975(qint64 degreesOfFreedom)
{
    // Fewer than one degree of freedom, zero or negative, is raised to one.
    const boost::math::students_t distribution(double(std::max<qint64>(degreesOfFreedom, 1)));
    return boost::math::quantile(distribution, 0.975);
}
