/*
 * Keeps one header's settings and repaints the grid whenever one of them changes. Visibility calls
 * Refresh instead of repainting, because it changes the grid's number of fixed rows or columns.
 * The header follows its breakpoint vector through a TParameterLink whose callback repaints the
 * grid on WM_DATACHANGED. Its dialog texts start as the default name=value lines.
 */
#include "controls/map/TGridReference.h"

#include "controls/map/MsgStrings.h"
#include "controls/map/TQorGrid.h"
#include "params/TQorVector.h"

TGridReference::TGridReference(TQorGrid* grid, QString name)
    : grid_(grid), name_(std::move(name)), link_([grid](unsigned msg, WPARAM, LPARAM) {
          // Every other message from the vector is ignored.
          if (msg == WM_DATACHANGED)
              grid->update();
      }),
      msgStrings_{QStringLiteral("Caption=Modifica riferimenti"),
                  QStringLiteral("ButtonOk=&OK"),
                  QStringLiteral("ButtonCancel=&Annulla"),
                  QStringLiteral("RefLabel=Riferimento"),
                  QStringLiteral("RefTitle=Riferimenti"),
                  QStringLiteral("SortError=I riferimenti devono essere oridinati!"),
                  QStringLiteral("WriteError=I riferimenti non sono stati scritti nella centralina.")}
{
}

void TGridReference::SetType(TGridRefType type)
{
    type_ = type;
    grid_->update();
}

TQorVector* TGridReference::Data() const
{
    return static_cast<TQorVector*>(link_.Target());
}

void TGridReference::SetData(TQorVector* vector)
{
    link_.SetTarget(vector);
    grid_->update();
}

void TGridReference::SetDescriptions(const QStringList& lines)
{
    descriptions_ = lines;
    grid_->update();
}

void TGridReference::SetDataFormat(const std::string& picture)
{
    dataFormat_ = picture;
    grid_->update();
}

void TGridReference::SetVisible(bool visible)
{
    visible_ = visible;
    // Refresh recounts the fixed columns and rows from the headers' visibility.
    grid_->Refresh();
}

void TGridReference::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    grid_->update();
}

QString TGridReference::Msg(const QString& name) const
{
    // A name that is absent gives an empty string.
    return MsgValue(msgStrings_, name);
}
