/*
 * Builds the load preview window, top to bottom: a wrapping heading, a four-column list with one
 * row per change, and OK and Cancel buttons tied to accept and reject. The table's text list
 * supplies the captions of three columns, and the caller gives the third. ChangeTexts forms each
 * row's cells from the change and the table.
 */
#include "app/compare/TLoadPreviewDialog.h"

#include "app/compare/ChangeTexts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Indices into the table's text list. ChangeTexts::Text uses them for the fixed column captions.
constexpr int TextParameter = 203;
constexpr int TextUnit = 204;
constexpr int TextEcuNow = 228;

} // namespace

TLoadPreviewDialog::TLoadPreviewDialog(QWidget* parent, const TSerialDataModule& table, const QString& title,
                                       const QString& heading, const QString& loadedColumn,
                                       const std::vector<TConfigurationChange>& changes)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(heading, this);
    label->setObjectName(QStringLiteral("Heading"));
    label->setWordWrap(true);
    layout->addWidget(label);

    auto* list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("Changes"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({ChangeTexts::Text(table, TextParameter), ChangeTexts::Text(table, TextEcuNow),
                               loadedColumn, ChangeTexts::Text(table, TextUnit)});
    for (const TConfigurationChange& change : changes) {
        auto* item = new QTreeWidgetItem(list, {ChangeTexts::Caption(table, change),
                                                    ChangeTexts::Value(table, change, change.current),
                                                    ChangeTexts::Loaded(table, change),
                                                    QString::fromStdString(change.unit)});
        // Kept under Qt::UserRole so a row can be matched to its parameter by name, whatever
        // caption it shows.
        item->setData(0, Qt::UserRole, QString::fromStdString(change.name));
    }
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With no changes, the list is hidden and only the heading and the buttons remain.
    list->setVisible(!changes.empty());
    layout->addWidget(list, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 400);
}
