/*
 * Builds a dialog that lists configuration changes in a four-column tree, with buttons that close
 * it with their own result. In Compare mode each row has a checkbox, all ticked at first, and the
 * write button is enabled only while one or more rows are ticked. ChosenRows maps the ticked rows
 * back to change names through rowNames_, which is filled in row order.
 */
#include "app/TDifferencesDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indices of the tree; only the parameter column carries the checkbox.
enum : int { ColumnParameter, ColumnFile, ColumnOther, ColumnUnit };

} // namespace

TDifferencesDialog::TDifferencesDialog(QWidget* parent, TPurpose purpose, const QString& heading,
                                       const QString& fileColumn, const QString& otherColumn,
                                       const QString& writeText, const std::vector<TConfigurationChange>& changes)
    : QDialog(parent), differences_(new QTreeWidget(this))
{
    const bool compare = purpose == TPurpose::Compare;
    setObjectName(compare ? QStringLiteral("CompareDialog") : QStringLiteral("ConnectDifferencesDialog"));
    setWindowTitle(compare ? QStringLiteral("Compare with file") : QStringLiteral("The ECU holds other values"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(heading, this);
    label->setObjectName(QStringLiteral("Heading"));
    label->setWordWrap(true);
    layout->addWidget(label);

    differences_->setObjectName(QStringLiteral("Differences"));
    differences_->setRootIsDecorated(false);
    differences_->setHeaderLabels({QStringLiteral("Parameter"), fileColumn, otherColumn, QStringLiteral("Unit")});
    // Rows follow the order of changes, so row i matches rowNames_[i]. Two changes with the same
    // name give two rows but one entry in ChosenRows.
    for (const TConfigurationChange& change : changes) {
        auto* item = new QTreeWidgetItem(differences_, {QString::fromStdString(change.name),
                                                        QString::fromStdString(change.loaded),
                                                        QString::fromStdString(change.current),
                                                        QString::fromStdString(change.unit)});
        if (compare) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(ColumnParameter, Qt::Checked);
        }
        rowNames_.push_back(change.name);
    }
    differences_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The first row becomes current so keyboard navigation starts there; an empty list has no
    // current row.
    if (differences_->topLevelItemCount() > 0)
        differences_->setCurrentItem(differences_->topLevelItem(0));
    layout->addWidget(differences_, 1);

    auto* buttons = new QDialogButtonBox(this);
    layout->addWidget(buttons);
    write_ = AddButton(writeText, "WriteButton", WriteFile);
    // Not AcceptRole: the box would make its first such button the default,
    // and Enter would write.
    buttons->addButton(write_, QDialogButtonBox::ActionRole);
    if (compare) {
        buttons->addButton(AddButton(QStringLiteral("Close"), "CloseButton", Cancelled), QDialogButtonBox::RejectRole);
        // Ticking or unticking emits itemChanged, and the write button is then re-checked. Connect
        // mode never disables the button.
        connect(differences_, &QTreeWidget::itemChanged, this, &TDifferencesDialog::UpdateWriteButton);
    } else {
        buttons->addButton(AddButton(QStringLiteral("Keep the ECU's values"), "KeepEcuButton", KeepEcu),
                           QDialogButtonBox::DestructiveRole);
        buttons->addButton(AddButton(QStringLiteral("Cancel"), "CancelButton", Cancelled),
                           QDialogButtonBox::RejectRole);
    }
    // The answer is a choice: Enter picks none of them.
    differences_->setFocus();
    resize(720, 420);
}

QPushButton* TDifferencesDialog::AddButton(const QString& text, const char* name, int result)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    // Without auto-default, a focused button does not become the default, so Enter answers
    // nothing.
    button->setAutoDefault(false);
    // Each button ends the dialog with its own result: for example, Keep the ECU's values makes
    // exec return 2 (KeepEcu).
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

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
