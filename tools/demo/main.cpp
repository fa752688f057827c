// A small window with one button for each message-box style the system uses, so a person can see
// and try every variant. The label shows the code the last box returned.

#include "support/modMessageBox.h"
#include "support/modStringRes.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>

namespace {

struct Sample
{
    qint16 style;
    std::function<QString()> prompt;
    std::optional<qint32> titleId; // none: the box's default title, the program's name
};

// What the system shows in each style, with texts from the string tables.
QList<Sample> samples()
{
    using modStringRes::FormatText;
    using modStringRes::LoadText;
    const auto scanError = [] {
        return FormatText(113092, QStringLiteral("5000: \"%1\"").arg(LoadText(113021)), 3);
    };
    return {
        {0, [] { return LoadText(121060); }, 121049},
        {1, [] { return LoadText(121061); }, 121049},
        {2, scanError, std::nullopt},
        {3, [] { return FormatText(121058, LoadText(110047)); }, 121049},
        {4, [] { return FormatText(121058, LoadText(110045)); }, 121049},
        {5, [] { return LoadText(124231); }, 124230},
        {16, [] { return LoadText(113030); }, std::nullopt},
        {17, [] { return LoadText(113025); }, std::nullopt},
        {36, [] { return LoadText(113090); }, 113091},
        {48, [] { return LoadText(118078); }, std::nullopt},
        {64, [] { return LoadText(113102); }, std::nullopt},
        {3 + 0x200, [] { return FormatText(121058, LoadText(110053)); }, 121049},
    };
}

QString styleCaption(qint16 style)
{
    const int defaultButton = style & 0x0300;
    const int rest = style & ~0x0300;
    return defaultButton ? QStringLiteral("%1 + 0x%2").arg(rest).arg(defaultButton, 0, 16)
                         : QString::number(style);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    modStringRes::MarkStringsReady();
    qint32 language = 1033;
    modStringRes::SetLanguage(language);

    QWidget window;
    window.setObjectName(QStringLiteral("frmDemo"));
    window.setWindowTitle(QCoreApplication::applicationName());
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    auto *result = new QLabel(&window);
    result->setObjectName(QStringLiteral("lblResult"));
    result->setAlignment(Qt::AlignCenter);
    layout->addWidget(result);

    const QList<Sample> all = samples();
    for (int i = 0; i < all.size(); ++i) {
        const Sample sample = all.at(i);
        auto *button = new QPushButton(styleCaption(sample.style), &window);
        button->setObjectName(QStringLiteral("cmdStyle(%1)").arg(i));
        grid->addWidget(button, i / 4, i % 4);
        QObject::connect(button, &QPushButton::clicked, result, [sample, result] {
            std::optional<QString> title;
            if (sample.titleId)
                title = modStringRes::LoadText(*sample.titleId);
            const qint16 code = modMessageBox::ShowMessageBox(sample.prompt(), sample.style, title);
            result->setText(QString::number(code));
        });
    }

    window.show();
    return app.exec();
}
