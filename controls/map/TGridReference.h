// One header of the map grid: the header row (column breakpoints) or the
// header column (row breakpoints), shown from a vector or from fixed texts.
#pragma once

#include "controls/TChildLabel.h"
#include "controls/TParameterLink.h"

#include <QString>
#include <QStringList>

#include <string>

class TQorGrid;
class TQorVector;

enum TGridRefType { rtNone, rtData, rtStrings };
enum TRefSortType { stNone, stAscent, stDescent };

class TGridReference {
public:
    TGridReference(TQorGrid* grid, QString name);

    const QString& Name() const { return name_; }
    TGridRefType Type() const { return type_; }
    void SetType(TGridRefType type);
    TQorVector* Data() const;
    // Moves the header between the vectors' observer lists.
    void SetData(TQorVector* vector);
    const QStringList& Descriptions() const { return descriptions_; }
    void SetDescriptions(const QStringList& lines);
    const std::string& DataFormat() const { return dataFormat_; }
    void SetDataFormat(const std::string& picture);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    TRefSortType SortType() const { return sortType_; }
    void SetSortType(TRefSortType sort) { sortType_ = sort; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // The breakpoint dialog's texts, name=value.
    const QStringList& MsgStrings() const { return msgStrings_; }
    void SetMsgStrings(const QStringList& lines) { msgStrings_ = lines; }
    QString Msg(const QString& name) const;

    // A vector of breakpoints that the grid can work with.
    bool HasBreakpoints() const { return type_ == rtData && Data(); }

private:
    TQorGrid* grid_;
    QString name_;
    TParameterLink link_;
    TGridRefType type_ = rtData;
    QStringList descriptions_;
    std::string dataFormat_;
    bool visible_ = true;
    TRefSortType sortType_ = stNone;
    TAlignment alignment_ = taCenter;
    QStringList msgStrings_;
};
