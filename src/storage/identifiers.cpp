#include "storage/identifiers.h"

#include "storage/error.h"
#include "storage/workspace.h"

namespace kvartix {

int largestPlusOne(const Connection &required, DataSet &dataSet, const char *key)
{
    if (!required.isConnected())
        throw NotConnectedError();
    const QString field = QString::fromLatin1(key);
    double largest = 0;
    for (int row = 1; row <= dataSet.recordCount(); ++row) {
        dataSet.setRecNo(row);
        largest = std::max(largest, dataSet.value(field).toDouble());
    }
    return int(largest) + 1;
}

int nextYritysID(Workspace &ws)
{
    return largestPlusOne(ws.mainFDConnection, ws.mainFDQuery, "YritysID");
}

int nextKausiID(Workspace &ws)
{
    return largestPlusOne(ws.mainFDConnection, ws.kausiFDQuery, "KausiID");
}

int nextAsiakasID(Workspace &ws)
{
    return largestPlusOne(ws.yritysFDConnection, ws.asiakasFDQuery, "AsiakasID");
}

int nextTuoteID(Workspace &ws)
{
    return largestPlusOne(ws.yritysFDConnection, ws.tuoteFDQuery, "TuoteID");
}

} // namespace kvartix
