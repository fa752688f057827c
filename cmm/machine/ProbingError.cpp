#include "ProbingError.h"

#include <cmath>
#include <numbers>

namespace cmm {

ProbingError::ProbingError()
{
    setSeed(m_seed);
}

void ProbingError::setSeed(quint32 seed)
{
    m_seed = seed;
    m_engine.seed(seed);
    m_hasSpare = false;
}

double ProbingError::gaussian()
{
    if (m_hasSpare) {
        m_hasSpare = false;
        return m_spare;
    }
    // Two uniform numbers in (0, 1] from the top 53 bits, so that the logarithm never sees 0.
    const auto uniform = [this] { return (double(m_engine() >> 11) + 1.0) * 0x1.0p-53; };
    const double u1 = uniform();
    const double u2 = uniform();
    const double magnitude = std::sqrt(-2.0 * std::log(u1));
    const double angle = 2.0 * std::numbers::pi * u2;
    m_spare = magnitude * std::sin(angle);
    m_hasSpare = true;
    return magnitude * std::cos(angle);
}

double ProbingError::next(const Eigen::Vector3d &approach)
{
    double error = 0.0;
    // No scatter asked for draws no number, so that turning it off leaves the points exact.
    if (m_noise > 0)
        error += m_noise * gaussian();
    const double across = std::hypot(approach.x(), approach.y());
    const double length = approach.norm();
    if (m_lobing != 0 && across > 0 && length > 0)
        error += m_lobing * (across / length) * std::cos(3.0 * std::atan2(approach.y(), approach.x()));
    return error;
}

} // namespace cmm
