#include "registers/picklist.h"

#include "storage/workspace.h"
#include "ui/tformselect.h"

#include <QTableWidget>

namespace kvartix {

QString pickListCaption(const Workspace &workspace, const QString &suffix)
{
    // Without an active company the caption starts with the suffix alone.
    const DataSet &companies = workspace.mainFDQuery;
    const QString name =
        companies.recNo() > 0 ? companies.text(QStringLiteral("NimiA")) : QString();
    return name + suffix;
}

int pickListFontSize(const TformSelect &formSelect)
{
    const int size = formSelect.sgSelect->font().pointSize();
    // A font given in pixels has no point size; the grid's design size stands in.
    return size > 0 ? size : 10;
}

} // namespace kvartix
