// The registry store at sizes a hand-edited or damaged file can reach: one key nested 512 deep
// (the deepest the store allows) and deeper, and 20,000 sibling keys or values. Each iteration
// reads the store file and saves it once, as the first change after starting does.

#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A store that is deeper than allowed is reported line by line; that text is not what is measured.
void quietRegistryWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!message.startsWith(QLatin1String("registry store:")))
        fprintf(stderr, "%d %s\n", int(type), qPrintable(message));
}

QByteArray deepStore(int depth)
{
    QByteArray section = "[HKEY_LOCAL_MACHINE";
    for (int i = 0; i < depth; ++i)
        section += "\\a";
    return "REGEDIT4\n\n" + section + "]\n\"Deep\"=\"yes\"\n";
}

QByteArray siblingKeysStore(int count)
{
    QByteArray content = "REGEDIT4\n\n";
    for (int i = 0; i < count; ++i)
        content += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Key" + QByteArray::number(i) + "]\n\"V\"=\"x\"\n\n";
    return content;
}

QByteArray valuesStore(int count)
{
    QByteArray content = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n";
    for (int i = 0; i < count; ++i)
        content += "\"Value" + QByteArray::number(i) + "\"=\"x\"\n";
    return content;
}

void loadAndSave(benchmark::State &state, const QByteArray &content)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.reg"));
    qputenv("TRAMIQ_REGISTRY", QFile::encodeName(path));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        state.SkipWithError("cannot write the store");
        return;
    }
    file.close();
    registry::Status status = registry::Success;
    for (auto _ : state) {
        registry::reload();
        // The first write reads the store, then saves all of it (unless it could not be read cleanly).
        status = registry::setValue(registry::LocalMachine, QStringLiteral("Bench"), "1");
    }
    registry::reload();
    state.SetLabel(status == registry::Success ? "read and saved" : "read-only, not saved");
    state.counters["bytes"] = double(content.size());
}

void BM_DeepStore(benchmark::State &state)
{
    loadAndSave(state, deepStore(int(state.range(0))));
}
BENCHMARK(BM_DeepStore)->Arg(512)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SiblingKeys(benchmark::State &state)
{
    loadAndSave(state, siblingKeysStore(int(state.range(0))));
}
BENCHMARK(BM_SiblingKeys)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_Values(benchmark::State &state)
{
    loadAndSave(state, valuesStore(int(state.range(0))));
}
BENCHMARK(BM_Values)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietRegistryWarnings);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
