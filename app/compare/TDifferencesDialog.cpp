/*
 * Builds a modal dialog that lists configuration changes in a four-column tree, with buttons
 * chosen by purpose that each close it with their own result code. Each row's parameter name is
 * kept both as first-column data and in rowNames_, in row order. Only in Compare do rows carry
 * check boxes. ChosenRows reads those boxes back, and they keep the write button enabled only
 * while at least one row is ticked.
 */
#include "app/compare/TDifferencesDialog.h"

#include "app/compare/ChangeTexts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The column order matches the header labels set in the constructor.
enum : int { ColumnParameter, ColumnFile, ColumnOther, ColumnUnit };

constexpr int TextCompareTitle = 201;
constexpr int TextConnectTitle = 202;
constexpr int TextParameter = 203;
constexpr int TextUnit = 204;
constexpr int TextClose = 207;
constexpr int TextKeepEcu = 208;
constexpr int TextCancel = 209;

} // namespace

TDifferencesDialog::TDifferencesDialog(QWidget* parent, const TSerialDataModule& table, TPurpose purpose,
                                       const QString& heading, const QString& fileColumn, const QString& otherColumn,
                                       const QString& writeText, const std::vector<TConfigurationChange>& changes)
    : QDialog(parent), table_(table), differences_(new QTreeWidget(this))
{
    const bool tickable = purpose == TPurpose::Compare;
    switch (purpose) {
    case TPurpose::Connect: setObjectName(QStringLiteral("ConnectDifferencesDialog")); break;
    case TPurpose::Compare: setObjectName(QStringLiteral("CompareDialog")); break;
    case TPurpose::ConfirmWrite: setObjectName(QStringLiteral("ConfirmWriteDialog")); break;
    }
    // ConfirmWrite shares the compare title.
    setWindowTitle(Text(purpose == TPurpose::Connect ? TextConnectTitle : TextCompareTitle));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(heading, this);
    label->setObjectName(QStringLiteral("Heading"));
    label->setWordWrap(true);
    layout->addWidget(label);

    differences_->setObjectName(QStringLiteral("Differences"));
    differences_->setRootIsDecorated(false);
    differences_->setHeaderLabels({Text(TextParameter), fileColumn, otherColumn, Text(TextUnit)});
    for (const TConfigurationChange& change : changes) {
        auto* item = new QTreeWidgetItem(differences_, {ChangeTexts::Caption(table, change),
                                                        ChangeTexts::Loaded(table, change),
                                                        ChangeTexts::Value(table, change, change.current),
                                                        QString::fromStdString(change.unit)});
        item->setData(ColumnParameter, Qt::UserRole, QString::fromStdString(change.name));
        if (tickable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Every row starts ticked. Rows in the other purposes have no check state, which reads
            // as unticked, so ChosenRows is empty for them.
            item->setCheckState(ColumnParameter, Qt::Checked);
        }
        // rowNames_ must stay in step with row positions, because ChosenRows looks names up by
        // index; the tree is not sorted.
        rowNames_.push_back(change.name);
    }
    differences_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (differences_->topLevelItemCount() > 0)
        differences_->setCurrentItem(differences_->topLevelItem(0));
    layout->addWidget(differences_, 1);

    auto* buttons = new QDialogButtonBox(this);
    layout->addWidget(buttons);
    write_ = AddButton(writeText, "WriteButton", WriteFile);
    // Not AcceptRole: the box would make its first such button the default,
    // and Enter would write.
    buttons->addButton(write_, QDialogButtonBox::ActionRole);
    switch (purpose) {
    case TPurpose::Compare:
        buttons->addButton(AddButton(Text(TextClose), "CloseButton", Cancelled), QDialogButtonBox::RejectRole);
        // Only Compare tracks ticks: unticking every row disables the write button.
        connect(differences_, &QTreeWidget::itemChanged, this, &TDifferencesDialog::UpdateWriteButton);
        break;
    case TPurpose::Connect:
        // KeepEcu closes the dialog with result 2, which the connect reads apart from Accepted and
        // Rejected.
        buttons->addButton(AddButton(Text(TextKeepEcu), "KeepEcuButton", KeepEcu), QDialogButtonBox::DestructiveRole);
        buttons->addButton(AddButton(Text(TextCancel), "CancelButton", Cancelled), QDialogButtonBox::RejectRole);
        break;
    case TPurpose::ConfirmWrite:
        buttons->addButton(AddButton(Text(TextCancel), "CancelButton", Cancelled), QDialogButtonBox::RejectRole);
        break;
    }
    // The answer is a choice: Enter picks none of them.
    differences_->setFocus();
    resize(720, 420);
}

QString TDifferencesDialog::Text(int n) const
{
    return ChangeTexts::Text(table_, n);
}

// Each button ends the dialog through done(result). With autoDefault off, no button becomes the
// default on focus, so Enter presses none of them.
QPushButton* TDifferencesDialog::AddButton(const QString& text, const char* name, int result)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

// Walks the rows in order and, for each ticked row, takes the name at the same index in rowNames_.
std::set<std::string> TDifferencesDialog::ChosenRows() const
{
    std::set<std::string> chosen;
    for (int i = 0; i < differences_->topLevelItemCount(); ++i)
        if (differences_->topLevelItem(i)->checkState(ColumnParameter) == Qt::Checked)
            chosen.insert(rowNames_[static_cast<std::size_t>(i)]);
    return chosen;
}

void TDifferencesDialog::UpdateWriteButton()
{
    write_->setEnabled(!ChosenRows().empty());
}
