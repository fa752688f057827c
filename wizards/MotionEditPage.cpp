#include "MotionEditPage.h"

#include "CommandListModel.h"
#include "MotionEditImages.h"
#include "MotionEditPageNames.h"
#include "MotionEditVariant.h"
#include "ToolbarFocus.h"
#include "WizardAgent.h"
#include "WizardPageHost.h"
#include "WizardVariant.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/modStringRes.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

namespace names = MotionEditPageNames;
using modStringRes::LoadText;
using LineIcon = CommandListModel::LineIcon;

namespace {

struct ButtonDesign
{
    QLatin1String key;
    qint32 tooltipId;
    const char *designTooltip;
};

// Left to right, in the order of the page's Button enumeration.
const ButtonDesign ButtonDesigns[] = {
    {names::keyRestart, 113031, "[Restart]"},
    {names::keyStepBack, 113032, "[Step Back]"},
    {names::keyStart, 113033, "[Start]"},
    {names::keyStep, 113034, "[Step]"},
    {names::keyPause, 113035, "[Pause]"},
    {names::keyStop, 113036, "[Stop]"},
    {names::keyRecord, 113037, "[Record Using RCU]"},
    {names::keyInsert, 113038, "[Insert Command]"},
    {names::keyDelete, 113039, "[Delete Command]"},
    {names::keyUndelete, 113040, "[Undelete Command]"},
};

constexpr qint32 HeadingGenerated = 113075;
constexpr qint32 HeadingTaught = 113109;
constexpr qint32 ColumnTitle = 124299;

// The errors the list raises for a key it does not hold, and for a key it holds already.
constexpr qint32 ErrElementNotFound = 35601;
constexpr qint32 ErrKeyNotUnique = 35602;

// A run moves the current line after every command, hundreds of times a second. Painting the list
// each time would cost more than the run itself, and no eye follows that fast: while the line
// moves quickly the view catches up at this interval, and a single move shows at once.
constexpr int FollowIntervalMs = 40;

// Room after the longest command, so that it is never cut off: 5 mm in twips.
constexpr int ColumnMarginTwips = 283;

QString listKey(const QString &key)
{
    return names::keyPrefix + key;
}

} // namespace

MotionEditPage::MotionEditPage(WizardPageHost &host, int pageIndex, QWidget *parent)
    : WizardPage(host, pageIndex, parent)
    , m_variant(motionEditVariant(host.variant().kind))
{
    static_assert(std::size(ButtonDesigns) == ButtonCount);

    m_lblHeading = new QLabel(QStringLiteral("[This is the list of commands generated to measure this "
                                             "feature. Please make any changes as needed.]"),
                              this);
    m_lblHeading->setObjectName(ControlName(names::lblHeading, names::headingIndex));
    m_lblHeading->setWordWrap(true);
    m_lblHeading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::placeInTwips(m_lblHeading, 240, 120, 7725, 600);

    createToolbar();
    ui::placeInTwips(m_tlbMotionEdit, 240, 780, 7725, 480);

    m_model = new CommandListModel(this);
    m_model->setColumnTitle(QStringLiteral("[Command]"));
    m_lvwCommands = new QTreeView(this);
    m_lvwCommands->setObjectName(names::lvwCommands);
    m_lvwCommands->setRootIsDecorated(false);
    m_lvwCommands->setItemsExpandable(false);
    // Every line is one line of text: the view then lays out a long list without measuring it.
    m_lvwCommands->setUniformRowHeights(true);
    m_lvwCommands->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvwCommands->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvwCommands->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvwCommands->setAllColumnsShowFocus(true);
    m_lvwCommands->header()->setStretchLastSection(false);
    m_lvwCommands->setModel(m_model);
    ui::placeInTwips(m_lvwCommands, 240, 1320, 7725, 4875);
    connect(m_lvwCommands, &QAbstractItemView::clicked, this, &MotionEditPage::lvwCommandsClicked);

    m_followTimer = new QTimer(this);
    m_followTimer->setSingleShot(true);
    connect(m_followTimer, &QTimer::timeout, this, &MotionEditPage::showCurrentLine);
}

MotionEditPage::~MotionEditPage() = default;

void MotionEditPage::createToolbar()
{
    m_tlbMotionEdit = new QToolBar(this);
    m_tlbMotionEdit->setObjectName(names::tlbMotionEdit);
    m_tlbMotionEdit->setIconSize(QSize(ui::toPixelsX(300), ui::toPixelsY(300)));
    m_tlbMotionEdit->setMovable(false);
    m_tlbMotionEdit->setFloatable(false);
    for (int i = 0; i < ButtonCount; ++i) {
        const ButtonDesign &design = ButtonDesigns[i];
        QAction *action = m_tlbMotionEdit->addAction(QString(design.key));
        action->setObjectName(design.key);
        action->setToolTip(QString::fromLatin1(design.designTooltip));
        m_buttons[size_t(i)] = action;
    }
    makeToolbarTabReachable(m_tlbMotionEdit);
    connect(m_tlbMotionEdit, &QToolBar::actionTriggered, this, [this](QAction *action) {
        const QString key = action->objectName();
        HandlerErrors::Run([this, &key] { MEButtonClick(key); });
    });
}

// ---- The form's steps -----------------------------------------------------------------------

void MotionEditPage::formLoaded()
{
    m_toolbarImagesPending = true;
}

void MotionEditPage::loadCaptions()
{
    m_lblHeading->setText(LoadText(host().agent().TeachMode() ? HeadingTaught : HeadingGenerated));
    m_model->setColumnTitle(LoadText(ColumnTitle));
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[size_t(i)]->setToolTip(LoadText(ButtonDesigns[i].tooltipId));
}

QWidget *MotionEditPage::prepare(qint16 iStep)
{
    Q_UNUSED(iStep)
    if (m_toolbarImagesPending) {
        m_model->setIcons({MotionEditImages::image(names::iconBlank),
                           MotionEditImages::image(names::iconCurrent),
                           MotionEditImages::image(names::iconDeleted)});
    }

    // The list is rebuilt from the agent's records on every visit: nothing the operator chose on
    // an earlier visit may point into it.
    m_historyLocked = false;
    m_currentKey.clear();
    m_insertKey.clear();
    m_solveKey.clear();
    m_lastButtonKey.clear();
    m_rcuActive = false;

    host().agent().MELoadCommandList();
    return m_lvwCommands;
}

void MotionEditPage::loadToolbarImages()
{
    if (!m_toolbarImagesPending)
        return;
    for (QAction *button : m_buttons)
        button->setIcon(MotionEditImages::image(button->objectName()));
    m_toolbarImagesPending = false;
}

// ---- Operations of the agent ----------------------------------------------------------------

void MotionEditPage::MEClearList()
{
    m_model->clear();
    m_currentKey.clear();
    m_markedRow = -1;
}

void MotionEditPage::MEAddItem(const QString &sKey, const QString &sValue, const QString &vTag,
                               const std::optional<QString> &vInsertKey)
{
    CommandListModel::Line line;
    line.key = listKey(sKey);
    line.text = sValue;
    line.tag = vTag;
    if (line.tag == names::tagDeleted) {
        line.icon = LineIcon::Deleted;
        // A line deleted before the list was loaded looks like one deleted on the page.
        line.deletedLook = true;
    }
    if (m_model->rowOfKey(line.key) >= 0)
        throw automation::AutomationError(ErrKeyNotUnique, errorSource(),
                                          QStringLiteral("Key is not unique in collection"));

    const int position = MEIndexOfKey(vInsertKey ? *vInsertKey : m_insertKey);
    m_model->insertLine(position < 0 ? m_model->rowCount() : position - 1, std::move(line));
}

void MotionEditPage::MEDeleteItem(const QString &sKey, bool bDelete)
{
    const int row = rowOfKey(sKey);
    if (bDelete)
        m_model->setLineState(row, LineIcon::Deleted, names::tagDeleted, true);
    else
        m_model->setLineState(row, LineIcon::Blank, QString(), false);
    clearSelection();
}

void MotionEditPage::MESetCurrent(const QString &sKey)
{
    const int count = m_model->rowCount();
    m_currentKey = sKey.isEmpty() ? QString(names::endKey) : sKey;

    ClearCurrentMark();

    const int row = rowOfKey(m_currentKey);
    const QModelIndex index = m_model->index(row);
    if (m_variant.selectsCurrentLine)
        m_lvwCommands->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    m_model->setIcon(row, LineIcon::Current);
    m_markedRow = row;
    followCurrentLine();

    // While the operator records, the recording decides the buttons.
    if (m_rcuActive)
        return;
    setButtonsForPosition(row + 1, count);
    clearSelection();
}

void MotionEditPage::ClearCurrentMark()
{
    // The line marked last is looked at first; only when lines were inserted above it since then
    // is the mark searched for.
    if (m_markedRow >= 0 && m_markedRow < m_model->rowCount() &&
        m_model->line(m_markedRow).icon == LineIcon::Current) {
        m_model->setIcon(m_markedRow, LineIcon::Blank);
        return;
    }
    const int marked = m_model->firstCurrentRow();
    if (marked >= 0)
        m_model->setIcon(marked, LineIcon::Blank);
}

void MotionEditPage::followCurrentLine()
{
    if (m_followTimer->isActive())
        return;
    const qint64 sinceLast = m_lastFollow.isValid() ? m_lastFollow.elapsed() : FollowIntervalMs;
    if (sinceLast >= FollowIntervalMs) {
        showCurrentLine();
        return;
    }
    // The list keeps its model current; only its painting waits for the timer.
    m_lvwCommands->setUpdatesEnabled(false);
    m_followTimer->start(int(FollowIntervalMs - sinceLast));
}

void MotionEditPage::showCurrentLine()
{
    m_followTimer->stop();
    m_lvwCommands->setUpdatesEnabled(true);
    const int row = m_model->firstCurrentRow();
    if (row >= 0)
        m_lvwCommands->scrollTo(m_model->index(row));
    m_lastFollow.restart();
}

void MotionEditPage::setButtonsForPosition(int position, int count)
{
    const bool running = m_lastButtonKey == names::keyStart;
    if (position == count) {
        // The last line, which is also the only one of a list holding just the closing line.
        enable(Restart, count > 1);
        enable(StepBack, count > 1);
        enable(Start, false);
        enable(Step, false);
        enable(Pause, false);
        enable(Record, machineOnline());
        enable(Stop, false);
    } else if (position == 1) {
        enable(Restart, false);
        enable(StepBack, false);
        enable(Start, !running);
        enable(Step, !running);
        enable(Pause, running);
        enable(Record, m_variant.recordOnFirstLine && !running && machineOnline());
        // A single step from the first line can still be stopped.
        enable(Stop, m_lastButtonKey == names::keyStart || m_lastButtonKey == names::keyStep);
    } else {
        enable(Restart, !running);
        enable(StepBack, m_variant.stepBackBetween && !running);
        enable(Start, !running);
        enable(Step, !running);
        enable(Pause, running);
        enable(Record, m_variant.recordBetween && !running && machineOnline());
        enable(Stop, running);
    }
    enable(Insert, !running);
    // Deleting needs a line chosen by the operator; a click on a line decides.
    enable(Delete, false);
    enable(Undelete, false);
}

void MotionEditPage::MEButtonClick(const QString &sKey)
{
    if (sKey.trimmed().isEmpty())
        return;

    const QString key = sKey.toUpper();
    if (key == QLatin1String("RESTART")) {
        enable(Restart, false);
        enable(StepBack, false);
        enable(Start, true);
        enable(Step, true);
        enable(Stop, false);
        enable(Pause, false);
        enable(Record, machineOnline());
        enable(Insert, false);
        enable(Delete, false);
        enable(Undelete, false);
    } else if (key == QLatin1String("START") || key == QLatin1String("PLAY") ||
               key == QLatin1String("STEP")) {
        for (Button button : {Restart, StepBack, Start, Step, Record, Insert, Delete, Undelete})
            enable(button, false);
        enable(Stop, true);
        // A single step ends by itself; only a run can be paused.
        enable(Pause, key != QLatin1String("STEP"));
    } else if (key == QLatin1String("RECORD")) {
        for (Button button : {Restart, StepBack, Start, Step, Pause, Record, Insert, Delete, Undelete})
            enable(button, false);
        enable(Stop, true);
    } else if (key == QLatin1String("INSERT")) {
        enable(Delete, false);
        enable(Undelete, false);
    } else if (key == QLatin1String("PAUSE")) {
        enable(Pause, false);
    } else if (key == QLatin1String("DELETE")) {
        enable(Delete, false);
    } else if (key == QLatin1String("UNDELETE")) {
        enable(Undelete, false);
    } else if (key == QLatin1String("STOP")) {
        enable(Stop, false);
    }

    m_lastButtonKey = sKey;
    host().agent().MESetCommand(sKey);
}

void MotionEditPage::setMECurrentKey(const QString &sValue)
{
    m_currentKey = sValue.isEmpty() ? QString(names::endKey) : sValue;
}

bool MotionEditPage::MEEnd() const
{
    return m_currentKey == names::endKey;
}

QString MotionEditPage::MESelectedKey() const
{
    const QModelIndexList selected = m_lvwCommands->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return m_currentKey;
    return selected.first().data(CommandListModel::KeyRole).toString().mid(names::keyPrefix.size());
}

void MotionEditPage::SetListColumnWidth(const QString &longestText)
{
    const QFontMetrics metrics(m_lvwCommands->font());
    // The line's icon sits in the same column, in front of the text: the column holds both,
    // with the margins the style puts round them.
    const QStyle *style = m_lvwCommands->style();
    const int iconWidth = m_lvwCommands->iconSize().isValid()
                              ? m_lvwCommands->iconSize().width()
                              : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_lvwCommands);
    const int margins = 3 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_lvwCommands) + 1);
    const int width =
        metrics.horizontalAdvance(longestText) + iconWidth + margins + ui::toPixelsX(ColumnMarginTwips);
    m_lvwCommands->setColumnWidth(0, width);
}

// ---- The operator's clicks ------------------------------------------------------------------

void MotionEditPage::lvwCommandsClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    HandlerErrors::Run([this, row = index.row()] {
        // Once the operator has looked back at lines already run, deleting stays off: those
        // records have been sent and deleting them would not undo them.
        const int currentRow = m_currentKey.isEmpty() ? -1 : m_model->rowOfKey(listKey(m_currentKey));
        if (currentRow >= 0 && row < currentRow) {
            m_historyLocked = true;
            enable(Delete, false);
        }
        if (m_historyLocked)
            return;

        const QString tag = m_model->line(row).tag;
        if (tag == names::tagDeleted) {
            enable(Delete, false);
            enable(Undelete, true);
        } else if (tag == names::tagEnd) {
            enable(Delete, false);
            enable(Undelete, false);
        } else {
            enable(Delete, true);
            enable(Undelete, false);
        }
        enable(Record, machineOnline());
    });
}

// ---- Helpers --------------------------------------------------------------------------------

int MotionEditPage::MEIndexOfKey(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    return rowOfKey(key) + 1;
}

int MotionEditPage::rowOfKey(const QString &key) const
{
    const int row = m_model->rowOfKey(listKey(key));
    if (row < 0)
        throw automation::AutomationError(ErrElementNotFound, errorSource(),
                                          QStringLiteral("Element not found"));
    return row;
}

void MotionEditPage::enable(Button button, bool enabled)
{
    m_buttons[size_t(button)]->setEnabled(enabled);
}

bool MotionEditPage::machineOnline()
{
    return host().MLB().get(QStringLiteral("MpOnLine")).toBool();
}

void MotionEditPage::clearSelection()
{
    m_lvwCommands->selectionModel()->clearSelection();
}

QString MotionEditPage::errorSource() const
{
    return QString(host().variant().formName);
}
