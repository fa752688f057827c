#pragma once

#include <Eigen/Core>

#include <QtGlobal>

#include <random>

namespace cmm {

// The virtual machine's probing error: what makes a touch on the CAD part report a point a little
// off the exact contact, as every real probe does. Two terms, both along the surface normal:
// random scatter (normally distributed, standard deviation `noise`) and a systematic lobing term,
// the three-lobed pattern of a kinematic touch-trigger probe whose pre-travel depends on the
// approach direction around the probe's axis: `lobing` * cos(3 phi), phi the approach's azimuth
// about Z, weighted by how much of the approach lies across the axis (a touch straight down has none).
//
// The scatter is the standard's 64-bit Mersenne twister (its sequence is fixed by the standard)
// turned normal by our own Box-Muller transform, not by std::normal_distribution, whose numbers
// differ between library implementations: a script gives the same points wherever it runs.
// Setting the seed starts the sequence again.
class ProbingError
{
public:
    static constexpr double DefaultNoise = 0.0005; // millimetres

    ProbingError();

    double noise() const { return m_noise; }
    void setNoise(double standardDeviationMm) { m_noise = standardDeviationMm; }
    double lobing() const { return m_lobing; }
    void setLobing(double amplitudeMm) { m_lobing = amplitudeMm; }
    quint32 seed() const { return m_seed; }
    void setSeed(quint32 seed);

    // The error of one probed point along its surface normal (positive: away from the material),
    // for a probe moving along approach (from the probe toward the part; need not be unit length).
    double next(const Eigen::Vector3d &approach);

private:
    double gaussian();

    double m_noise = DefaultNoise;
    double m_lobing = 0.0;
    quint32 m_seed = 1;
    std::mt19937_64 m_engine;
    bool m_hasSpare = false;
    double m_spare = 0.0;
};

} // namespace cmm
