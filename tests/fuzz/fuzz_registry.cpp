// The registry store file: a hand-edited or damaged store must be read as far as it can be, and
// what the store then saves must read back without a problem into the same tree.
#include "FuzzInput.h"

#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryNode.h"

#include <memory>

using registry::detail::RegistryFile;
using registry::detail::RegistryNode;

namespace {

struct Hives
{
    std::shared_ptr<RegistryNode> localMachine =
        std::make_shared<RegistryNode>(QStringLiteral("HKEY_LOCAL_MACHINE"), true);
    std::shared_ptr<RegistryNode> classesRoot =
        std::make_shared<RegistryNode>(QStringLiteral("HKEY_CLASSES_ROOT"), true);

    QList<RegistryNode *> forReading() const { return {localMachine.get(), classesRoot.get()}; }
    QList<const RegistryNode *> forWriting() const { return {localMachine.get(), classesRoot.get()}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Hives read;
    RegistryFile::read(fuzz::bytesOf(data, size), QStringLiteral("fuzz.reg"), read.forReading());
    const QByteArray saved = RegistryFile::write(read.forWriting());

    Hives again;
    const QStringList problems = RegistryFile::read(saved, QStringLiteral("saved.reg"), again.forReading());
    fuzz::require(problems.isEmpty(),
                  "a saved store reads back with problems:", problems.join(QLatin1Char('\n')));
    fuzz::require(RegistryFile::write(again.forWriting()) == saved,
                  "a saved store reads back as another tree");
    return 0;
}
