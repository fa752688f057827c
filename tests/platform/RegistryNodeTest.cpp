#include "platform/registry/RegistryNode.h"

#include <gtest/gtest.h>

using registry::detail::RegistryNode;
using registry::detail::RegistryValue;
using registry::detail::ValueType;

namespace {

// Deep enough that releasing the keys one inside the other overflows the stack.
constexpr int kChainDepth = 200000;

RegistryNode *buildChain(RegistryNode *top, int depth)
{
    RegistryNode *node = top;
    for (int i = 0; i < depth; ++i)
        node = node->addChild(QStringLiteral("a"));
    return node;
}

TEST(RegistryNodeTest, FreesAVeryDeepTreeWithoutRecursion)
{
    auto hive = std::make_shared<RegistryNode>(QStringLiteral("HKEY_LOCAL_MACHINE"), true);
    std::weak_ptr<RegistryNode> leaf = buildChain(hive.get(), kChainDepth)->shared_from_this();
    ASSERT_FALSE(leaf.expired());
    EXPECT_EQ(leaf.lock()->depth(), kChainDepth);

    hive.reset();
    EXPECT_TRUE(leaf.expired());
}

TEST(RegistryNodeTest, AKeyStillHeldOutlivesItsFreedParentsDetached)
{
    auto hive = std::make_shared<RegistryNode>(QStringLiteral("HKEY_LOCAL_MACHINE"), true);
    RegistryNode *middle = buildChain(hive.get(), kChainDepth / 2);
    std::weak_ptr<RegistryNode> leaf = buildChain(middle, kChainDepth / 2)->shared_from_this();
    std::shared_ptr<RegistryNode> held = middle->shared_from_this(); // as an open handle holds it

    hive.reset();
    ASSERT_FALSE(leaf.expired());
    EXPECT_EQ(held->parent(), nullptr);
    EXPECT_FALSE(held->isAttached());
    EXPECT_FALSE(leaf.lock()->isAttached());

    held.reset();
    EXPECT_TRUE(leaf.expired());
}

// Short lists are searched, long ones indexed: lookups stay right as a list grows past that
// point and shrinks below it again, with entries taken from and put back into the middle.
TEST(RegistryNodeTest, FindsNamesWithoutRegardToCaseAsListsGrowAndShrink)
{
    RegistryNode node(QStringLiteral("Key"));
    QStringList names; // expected order of the subkeys and of the values alike
    const auto expectLookups = [&](const QString &when) {
        for (qsizetype i = 0; i < names.size(); ++i) {
            EXPECT_EQ(node.indexOfChild(names.at(i).toUpper()), i) << qPrintable(when);
            EXPECT_EQ(node.indexOfValue(names.at(i).toLower()), i) << qPrintable(when);
            EXPECT_EQ(node.childAt(i)->name(), names.at(i)) << qPrintable(when);
            EXPECT_EQ(node.values().at(i).name, names.at(i)) << qPrintable(when);
        }
        EXPECT_EQ(node.childCount(), names.size()) << qPrintable(when);
        EXPECT_EQ(node.values().size(), names.size()) << qPrintable(when);
    };

    constexpr int kCount = 40;
    for (int i = 0; i < kCount; ++i) {
        names.append(QStringLiteral("Name%1").arg(i));
        node.addChild(names.last());
        node.setValue(RegistryValue{names.last(), ValueType::Text, QByteArray::number(i)});
        expectLookups(QStringLiteral("after adding %1").arg(i));
    }
    for (int step = 0; !names.isEmpty(); ++step) {
        const qsizetype at = step * 7 % names.size();
        const QString name = names.takeAt(at);
        std::shared_ptr<RegistryNode> child = node.takeChild(at);
        const RegistryValue value = node.takeValueAt(at);
        EXPECT_EQ(child->name(), name);
        EXPECT_EQ(value.name, name);
        EXPECT_EQ(node.indexOfChild(name), -1);
        EXPECT_EQ(node.indexOfValue(name), -1);
        expectLookups(QStringLiteral("after taking %1").arg(name));
        // Every third entry taken is put back where it was, as a failed save undoes a delete.
        if (step % 3 == 0 && step < 30) {
            names.insert(at, name);
            node.insertChild(at, child);
            node.insertValue(at, value);
            expectLookups(QStringLiteral("after putting back %1").arg(name));
        }
    }
}

} // namespace
