// The simulated machine's part: loading the demo part, and first contacts of the probe with it
// along random approach lines aimed at its features (touches per second, one core).
#include "cmm/part/PartModel.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

using cmm::part::PartModel;
using Eigen::Vector3d;

namespace {

QString demoPath()
{
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    return QString::fromStdString((program.parent_path() / "parts" / "demo.step").string());
}

std::shared_ptr<const PartModel> loadDemo()
{
    QString error;
    auto model = PartModel::load(demoPath(), &error);
    if (!model)
        throw std::runtime_error(error.toStdString());
    return model;
}

struct Approach
{
    Vector3d start;
    Vector3d direction;
    double distance;
};

// A point on one of the demo part's features with its outward normal, and how far from it a probe
// can start without being in the way of something else.
struct Target
{
    Vector3d point;
    Vector3d normal;
    double standoff;
};

Target randomTarget(std::mt19937 &random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double angle = 2 * M_PI * unit(random);
    const Vector3d radial(std::cos(angle), std::sin(angle), 0);
    switch (random() % 8) {
    case 0: // top face, left of the boss
        return {{5 + 10 * unit(random), 35 + 60 * unit(random), 0}, {0, 0, 1}, 20};
    case 1: // boss side
        return {Vector3d(35, 65, 2 + 11 * unit(random)) + 15 * radial, radial, 15};
    case 2: // bore wall, from inside the bore
        return {Vector3d(85, 65, -25 + 20 * unit(random)) + 10 * radial, -radial, 6};
    case 3: { // dome
        const double tilt = std::acos(0.6 + 0.4 * unit(random));
        const Vector3d normal = std::sin(tilt) * radial + Vector3d(0, 0, std::cos(tilt));
        return {Vector3d(130, 65, -10) + 25 * normal, normal, 20};
    }
    case 4: { // countersink cone, from inside the hole
        const double z = -4 + 3 * unit(random);
        return {Vector3d(115, 22, z) + (z + 10) * radial, (Vector3d(0, 0, 1) - radial).normalized(), 3};
    }
    case 5: // slot floor
        return {{25 + 40 * unit(random), 18 + 8 * unit(random), -8}, {0, 0, 1}, 15};
    case 6: { // the wavy front
        const double x = 5 + 150 * unit(random);
        const double slope = 4 * 2 * M_PI / 80 * std::cos(2 * M_PI * x / 80);
        return {{x, 4 * std::sin(2 * M_PI * x / 80), -25 + 20 * unit(random)},
                Vector3d(slope, -1, 0).normalized(),
                20};
    }
    default: // boss top
        return {Vector3d(35, 65, 15) + 12 * unit(random) * radial, {0, 0, 1}, 20};
    }
}

std::vector<Approach> approaches(int count)
{
    std::mt19937 random(18);
    std::normal_distribution<double> noise(0.0, 0.25);
    std::vector<Approach> lines;
    for (int i = 0; i < count; ++i) {
        const Target target = randomTarget(random);
        Vector3d tilted =
            (target.normal + Vector3d(noise(random), noise(random), noise(random))).normalized();
        if (tilted.dot(target.normal) < 0.7)
            tilted = target.normal;
        lines.push_back({target.point + target.standoff * tilted, -tilted, target.standoff + 5});
    }
    return lines;
}

void BM_LoadDemoStep(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(loadDemo());
}
BENCHMARK(BM_LoadDemoStep)->Unit(benchmark::kMillisecond);

void BM_FirstContact(benchmark::State &state)
{
    const auto model = loadDemo();
    const std::vector<Approach> lines = approaches(4096);
    const double probeRadius = 1.5;
    std::size_t next = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const Approach &line = lines[next++ % lines.size()];
        const PartModel::Contact contact =
            model->firstContact(line.start, line.direction, line.distance, probeRadius);
        hits += contact.hit;
        benchmark::DoNotOptimize(contact);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_FirstContact);

} // namespace

BENCHMARK_MAIN();
